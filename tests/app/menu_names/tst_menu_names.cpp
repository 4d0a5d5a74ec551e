// The names walk: every entry of the main window's menus, from the hub
// registry, opened as a user opens it, against the title of the window it
// opens, in both languages. A menu entry names its window: the entry's text
// (without the "New" of the view menu and a qualifier in brackets; for
// "Normal Send" and the other page kinds of a send window, the text of its
// submenu) is part of the window's title, so that a user finds by the title
// the entry that opened it. The channel picker of every window it opens is
// labelled alike.

#include "englishui.h"
#include "hubwindows.h"
#include "mainwindow.h"
#include "scriptedprompter.h"
#include "sendpagewindow.h"
#include "testenv.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace {

struct MenuEntry
{
    QString slot;    // the opener the entry triggers
    QString text;    // as shown (one ampersand for two)
    QString submenu; // the title of the menu that holds it
};

QString shown(QString text)
{
    return text.replace(QLatin1String("&&"), QLatin1String("&"));
}

void collect(QMenu *menu, QList<MenuEntry> *out)
{
    for (QAction *a : menu->actions()) {
        if (a->menu()) {
            collect(a->menu(), out);
            continue;
        }
        if (a->isSeparator() || a->objectName().isEmpty())
            continue;
        out->append({a->objectName(), shown(a->text()), shown(menu->title())});
    }
}

QString mainText(const char *source)
{
    return QCoreApplication::translate("MainWindow", source);
}

// The name an entry gives its window.
QString nameOf(const MenuEntry &m)
{
    if (m.text == mainText("普通发送"))
        return m.submenu;
    QString name = m.text;
    const QString chineseNew = QStringLiteral("新增");
    const QString englishNew = QStringLiteral("New ");
    if (name.startsWith(chineseNew))
        name.remove(0, chineseNew.size());
    else if (name.startsWith(englishNew))
        name.remove(0, englishNew.size());
    return name;
}

// Whether the entry names the window it opened, titled `title` (`pages`:
// a send window of pages, one kind per entry of its submenu).
bool namesWindow(const MenuEntry &m, const QString &title, bool pages)
{
    const QString name = nameOf(m);
    if (title.contains(name))
        return true;
    // A qualifier in brackets tells two entries of one menu apart
    // ("CAN Firmware Update (Custom Protocol)" beside "CAN UDS Firmware
    // Update"); the window is named by what comes before it.
    static const QRegularExpression qualifier(QStringLiteral("\\s*[(（][^()（）]*[)）]$"));
    const QString bare = QString(name).remove(qualifier);
    if (bare != name && !bare.isEmpty() && title.contains(bare))
        return true;
    // An entry that opens its page kind in the send window of its submenu
    // ("Send CAN Data" → "DBC Send"): the window bears the submenu's name.
    return pages && title == m.submenu;
}

// A channel picker's label, in either language, with a CAN or LIN before it.
const QRegularExpression kPicker(QStringLiteral("^(?:CAN|LIN)?\\s*((?:设备.{0,2}通道.{0,2})|(?:device\\s*(?:and\\s*)?channel\\w*))\\s*[:：]$"),
                                 QRegularExpression::CaseInsensitiveOption);

} // namespace

class TestMenuNames : public QObject
{
    Q_OBJECT

private slots:
    void everyEntryNamesItsWindow_data()
    {
        QTest::addColumn<bool>("english");
        QTest::newRow("Chinese") << false;
        QTest::newRow("English") << true;
    }

    void everyEntryNamesItsWindow()
    {
        QFETCH(bool, english);
        if (english)
            QVERIFY(EnglishUi::install());
        else
            EnglishUi::uninstall();
        ScriptedPrompter prompter(QMessageBox::No);
        HubWindows::Session session;
        QVERIFY2(session.ready(), "the device dock did not list the scenario's adapters");

        QList<MenuEntry> menuEntries;
        for (QMenu *menu : session.main().findChildren<QMenu *>()) {
            // The tool bar's menus; their submenus are walked from them.
            if (qobject_cast<QMenu *>(menu->menuAction()->associatedWidgets().value(0)))
                continue;
            collect(menu, &menuEntries);
        }
        QSet<QString> walked;
        // The channel picker's label, without its CAN or LIN: the windows that show it.
        QMap<QString, QStringList> pickers;
        QStringList wrong;
        for (const HubWindows::Entry &e : HubWindows::entries()) {
            QList<MenuEntry> mine;
            for (const MenuEntry &m : qAsConst(menuEntries)) {
                if (m.slot == e.name)
                    mine << m;
            }
            for (const MenuEntry &m : qAsConst(mine)) {
                walked.insert(m.slot);
                QString title;
                bool pages = false;
                QString problem;
                const bool opened = HubWindows::open(session.main(), e, [&](const HubWindows::Window &w) {
                    title = w.dock ? w.dock->windowTitle() : w.widget->windowTitle();
                    pages = qobject_cast<SendPageWindow *>(w.widget) != nullptr;
                    for (QLabel *label : w.widget->findChildren<QLabel *>()) {
                        const QRegularExpressionMatch picker = kPicker.match(label->text());
                        if (picker.hasMatch())
                            pickers[picker.captured(1).toLower()] << e.name;
                    }
                    if (!w.modal && !w.dock)
                        w.widget->close();
                }, &problem);
                QVERIFY2(opened, qPrintable(problem));
                if (!namesWindow(m, title, pages))
                    wrong << QStringLiteral("%1: \"%2\" → \"%3\" opens \"%4\"%5")
                                 .arg(e.name, m.submenu, m.text, title,
                                      pages ? QStringLiteral(" (a send window of pages)") : QString());
            }
        }
        // Every entry of the menus was walked: none triggers a window the
        // registry does not know.
        for (const MenuEntry &m : qAsConst(menuEntries))
            QVERIFY2(walked.contains(m.slot), qPrintable(m.slot + QStringLiteral(": no registry entry")));
        QVERIFY(menuEntries.size() > 50);
        QVERIFY2(pickers.size() == 1, qPrintable(QStringList(pickers.keys()).join(QStringLiteral(" | "))));
        for (const QString &w : qAsConst(wrong))
            qWarning().noquote() << w;
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 entries name another window").arg(wrong.size())));
    }

    void cleanupTestCase() { EnglishUi::uninstall(); }
};

FERRO_TEST_MAIN(TestMenuNames)

#include "tst_menu_names.moc"
