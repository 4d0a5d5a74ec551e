#include "docpictures.h"

#include "layoutcheck.h"

#include <QDebug>

#include <cstdio>
#include <QRegularExpression>

namespace DocPictures {

namespace {

// Printed past the test log's limit of warnings (a walkthrough logs much).
void tell(const QString &line)
{
    std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fflush(stderr);
}

QStringList &failures()
{
    static QStringList names;
    return names;
}

// The states known to show cut, as the check prints them (measures as "#").
const QSet<QString> &knownCut(QSet<QString> *onData = nullptr)
{
    static QSet<QString> dependOnData;
    static const QSet<QString> known =
        Layout::readKnown(QStringLiteral(FERRO_TESTSUPPORT_DIR "/cut-states.txt"), &dependOnData);
    if (onData)
        *onData = dependOnData;
    return known;
}

} // namespace

void sizeForPicture(const QList<QWidget *> &widgets)
{
    for (QWidget *w : widgets) {
        if (w && w->isWindow() && !w->isMaximized()) {
            QSize hint = w->sizeHint();
            // A window whose contents were put into a scroll area asks for
            // the area's size, not for the contents'.
            auto *scroll = w->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
            if (scroll && scroll->widget())
                hint = scroll->widget()->sizeHint() + (w->size() - scroll->viewport()->size());
            const QSize wanted = hint.expandedTo(w->size()).boundedTo(QSize(1560, 1000));
            if (wanted != w->size())
                w->resize(wanted);
        }
    }
}

bool judge(const QList<QWidget *> &widgets, const QString &name)
{
    LayoutCheck check(name, LayoutCheck::English);
    for (QWidget *w : widgets) {
        if (!w)
            return false;
        // What is not shown cannot be judged (nor would a picture show it).
        if (!w->isVisible()) {
            tell(QStringLiteral("%1: not shown: %2 %3").arg(name, QLatin1String(w->metaObject()->className()), w->objectName()));
            failures() << name;
            return false;
        }
        LayoutCheck::settle();
        check.window(w);
    }
    QSet<QString> onData;
    const QSet<QString> &known = knownCut(&onData);
    QStringList fresh;
    QSet<QString> keys;
    for (const QString &f : qAsConst(check.found)) {
        const QString key = Layout::findingKey(f);
        keys.insert(key);
        tell((known.contains(key) ? QStringLiteral("known cut: ") : QStringLiteral("cut: ")) + f);
        if (!known.contains(key))
            fresh << f;
    }
    QStringList gone;
    for (const QString &k : known) {
        if (k.startsWith(name + QLatin1Char(':')) && !keys.contains(k) && !onData.contains(k))
            gone << k;
    }
    for (const QString &g : qAsConst(gone))
        tell(QStringLiteral("known cut not seen, take it out of tests/support/cut-states.txt: ") + g);
    if (fresh.isEmpty() && gone.isEmpty())
        return true;
    failures() << name;
    return false;
}

namespace {
bool g_dockedWhole = true;
} // namespace

void noteDocked(bool whole)
{
    g_dockedWhole = g_dockedWhole && whole;
}

bool takeDockedVerdict()
{
    const bool whole = g_dockedWhole;
    g_dockedWhole = true;
    return whole;
}

QStringList takeFailed()
{
    QStringList names;
    names.swap(failures());
    return names;
}

} // namespace DocPictures
