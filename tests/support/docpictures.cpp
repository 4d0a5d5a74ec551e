#include "docpictures.h"

#include "layoutcheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDebug>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QSaveFile>
#include <QSet>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>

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

namespace {

// A text of the program's own (a caption, a button, a title) as opposed to
// data: data holds digits (counts, times, channels), a caption ends in ":".
bool ownText(const QString &text)
{
    static const QRegularExpression digit(QStringLiteral("\\d"));
    return !text.trimmed().isEmpty() && !text.contains(digit);
}

QString oneLine(QString text)
{
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return text.trimmed();
}

QString textsPath(const QString &name)
{
    return QStringLiteral(FERRO_TESTSUPPORT_DIR "/../../docs/") + QString(name).replace(QLatin1String(".png"), QLatin1String(".texts"));
}

} // namespace

QStringList shownTexts(const QList<QWidget *> &widgets)
{
    QSet<QString> texts;
    const auto add = [&texts](const QString &t) {
        const QString line = oneLine(t);
        if (ownText(line))
            texts.insert(line);
    };
    for (QWidget *root : widgets) {
        if (!root)
            continue;
        QList<QWidget *> all = root->findChildren<QWidget *>();
        all.prepend(root);
        for (QWidget *w : qAsConst(all)) {
            if (w != root && !w->isVisibleTo(root))
                continue;
            if (auto *l = qobject_cast<QLabel *>(w)) {
                const QString t = l->text().trimmed();
                if (l->textFormat() != Qt::RichText && (t.endsWith(QLatin1Char(':')) || t.endsWith(QChar(0xFF1A))))
                    add(t);
            } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
                add(b->text());
            } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
                add(g->title());
            } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
                for (int i = 0; i < tabs->count(); ++i)
                    add(tabs->tabText(i));
            } else if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
                QAbstractItemModel *m = view->model();
                QHeaderView *h = nullptr;
                if (auto *table = qobject_cast<QTableView *>(view))
                    h = table->horizontalHeader();
                else if (auto *tree = qobject_cast<QTreeView *>(view))
                    h = tree->header();
                for (int c = 0; m && h && h->isVisibleTo(root) && c < m->columnCount(); ++c)
                    if (!h->isSectionHidden(c))
                        add(m->headerData(c, Qt::Horizontal).toString());
            }
        }
    }
    QStringList sorted(texts.begin(), texts.end());
    sorted.sort();
    return sorted;
}

bool textsAsDrawn(const QList<QWidget *> &widgets, const QString &name)
{
    const QStringList now = shownTexts(widgets);
    const QString path = textsPath(name);
    if (wanted()) {
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        out.write((now.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        return out.commit();
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        tell(QStringLiteral("%1: no texts beside the picture (%2): draw it with tools/screenshots.sh").arg(name, path));
        failures() << name;
        return false;
    }
    QStringList drawn = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    drawn.sort();
    if (drawn == now)
        return true;
    for (const QString &t : now)
        if (!drawn.contains(t))
            tell(QStringLiteral("%1: shows \"%2\" now, the picture does not: draw it again with tools/screenshots.sh").arg(name, t));
    for (const QString &t : qAsConst(drawn))
        if (!now.contains(t))
            tell(QStringLiteral("%1: the picture shows \"%2\", the program no longer does: draw it again with tools/screenshots.sh").arg(name, t));
    failures() << name;
    return false;
}

} // namespace DocPictures
