// The tool bar and its menus as a user meets them, in both languages: every
// entry's place, object name, texts, icon, shortcut and whether it is
// enabled, compared with the tree kept beside this test (menu_tree.txt). The
// tree is built from the hub registry; a change to the registry that moves,
// renames or re-icons an entry shows here as a changed line.
//
// After an intended change the file is written anew by running the test with
// FERRO_WRITE_MENU_TREE=1 (the comparison is then skipped, saying so).

#include "dialogdevicemanage.h"
#include "englishui.h"
#include "mainwindow.h"
#include "testenv.h"

#include <QAction>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QSaveFile>
#include <QToolBar>
#include <QtTest>

#include <memory>

namespace {

// A key of what the icon shows: a digest of its 24 x 24 picture.
QString iconKey(const QIcon &icon)
{
    if (icon.isNull())
        return QStringLiteral("none");
    const QImage image = icon.pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
    QCryptographicHash hash(QCryptographicHash::Md5);
    for (int y = 0; y < image.height(); ++y)
        hash.addData(reinterpret_cast<const char *>(image.constScanLine(y)), image.width() * 4);
    return QString::fromLatin1(hash.result().toHex().left(12));
}

struct Line
{
    QString place;  // path of entry indexes, e.g. "4.0.2"
    QString fields; // everything but the text
    QString text;
};

void walk(const QList<QAction *> &actions, const QString &prefix, QList<Line> &out)
{
    int index = 0;
    for (QAction *a : actions) {
        const QString place = prefix.isEmpty() ? QString::number(index) : prefix + QLatin1Char('.') + QString::number(index);
        ++index;
        if (a->isSeparator()) {
            out << Line{place, QStringLiteral("-"), QString()};
            continue;
        }
        QMenu *menu = a->menu();
        const QString fields = QStringList{
            menu ? QStringLiteral("menu") : QStringLiteral("entry"),
            QStringLiteral("name=") + (menu ? menu->objectName() : a->objectName()) + QLatin1Char('/') + a->objectName(),
            QStringLiteral("icon=") + iconKey(a->icon()),
            QStringLiteral("data=") + a->data().toString(),
            QStringLiteral("key=") + a->shortcut().toString(QKeySequence::PortableText),
            a->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"),
            a->isCheckable() ? QStringLiteral("checkable") : QStringLiteral("plain"),
        }.join(QLatin1Char('|'));
        out << Line{place, fields, a->text()};
        if (menu)
            walk(menu->actions(), place, out);
    }
}

QList<Line> treeOf(MainWindow &w)
{
    QList<Line> lines;
    walk(w.findChild<QToolBar *>(QStringLiteral("mainToolBar"))->actions(), QString(), lines);
    return lines;
}

QList<Line> treeInLanguage(bool english)
{
    if (english && !EnglishUi::install())
        return {};
    auto w = std::make_unique<MainWindow>();
    QObject::disconnect(w->deviceManager(), nullptr, w.get(), nullptr);
    const QList<Line> lines = treeOf(*w);
    w.reset();
    if (english)
        EnglishUi::uninstall();
    return lines;
}

} // namespace

class TestMenuTree : public QObject
{
    Q_OBJECT

private slots:
    void sameTreeInBothLanguages();
};

void TestMenuTree::sameTreeInBothLanguages()
{
    const QList<Line> zh = treeInLanguage(false);
    const QList<Line> en = treeInLanguage(true);
    QVERIFY2(!en.isEmpty(), "the English catalogue did not load");
    QCOMPARE(en.size(), zh.size());

    QStringList dump;
    for (int i = 0; i < zh.size(); ++i) {
        // Places and everything but the texts are the same in both languages.
        QCOMPARE(en.at(i).place, zh.at(i).place);
        QCOMPARE(en.at(i).fields, zh.at(i).fields);
        dump << QStringList{zh.at(i).place, zh.at(i).fields, zh.at(i).text, en.at(i).text}.join(QLatin1Char('\t'));
    }
    const QByteArray bytes = dump.join(QLatin1Char('\n')).toUtf8() + '\n';

    if (qEnvironmentVariableIsSet("FERRO_WRITE_MENU_TREE")) {
        QSaveFile file(QStringLiteral(FERRO_MENU_TREE));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        QVERIFY(file.commit());
        QSKIP("FERRO_WRITE_MENU_TREE is set: the tree was written, not compared");
    }

    QFile file(QStringLiteral(FERRO_MENU_TREE));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QStringList expected = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Line by line, so that a difference names the entry.
    for (int i = 0; i < qMin(expected.size(), dump.size()); ++i)
        QCOMPARE(dump.at(i), expected.at(i));
    QCOMPARE(dump.size(), expected.size());
}

FERRO_TEST_MAIN(TestMenuTree)
#include "tst_menu_tree.moc"
