// The walk over every window the main window opens: each view kind and tool
// of the hub registry opens through its opener on the default scenario and
// is shown (modal tools while their exec() runs); windows that run work
// have no default button, so Return in a field presses nothing. A view a
// channel start opens is the one in front.

#include "hubwindows.h"
#include "mainwindow.h"
#include "devstate.h"
#include "sendpagewindow.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QAbstractSpinBox>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QPushButton>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

class TestHubWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyEntryIsWalked();
    void opensAndShows_data();
    void opensAndShows();
    void returnInPwmOutputFields();
    void sendTabsShowACloseButtonOnlyWhereTheyClose();
    void aStartShowsTheViewItOpened_data();
    void aStartShowsTheViewItOpened();

private:
    std::unique_ptr<HubWindows::Session> session;
    std::unique_ptr<ScriptedPrompter> prompter;
};

void TestHubWindows::initTestCase()
{
    prompter = std::make_unique<ScriptedPrompter>(QMessageBox::No);
    session = std::make_unique<HubWindows::Session>();
    QVERIFY2(session->ready(), "the device dock did not list the scenario's adapters");
}

void TestHubWindows::cleanupTestCase()
{
    session.reset();
    prompter.reset();
}

void TestHubWindows::everyEntryIsWalked()
{
    // Every view kind and tool with a factory is an entry, under its opener's name.
    const QList<HubWindows::Entry> list = HubWindows::entries();
    int views = 0;
    int tools = 0;
    for (Hub::ViewKind kind : Hub::allViewKinds())
        views += Hub::viewKind(kind).create ? 1 : 0;
    for (int i = 0; i < Hub::kToolCount; ++i)
        tools += Hub::toolInfo(Hub::Tool(i)).create ? 1 : 0;
    QCOMPARE(list.size(), views + tools);
    QCOMPARE(HubWindows::entry(QStringLiteral("CANRelayAct_triggered")).tool, Hub::Tool::CANRelay);
    QVERIFY(HubWindows::entry(QStringLiteral("NewKWPView_triggered")).isView());
    QVERIFY(HubWindows::entry(QStringLiteral("no such opener")).name.isEmpty());
}

void TestHubWindows::opensAndShows_data()
{
    HubWindows::addRows();
}

void TestHubWindows::opensAndShows()
{
    QFETCH(QString, entry);
    const HubWindows::Entry e = HubWindows::entry(entry);
    bool shown = false;
    QPointer<QWidget> window;
    QString problem;
    const bool opened = HubWindows::open(session->main(), e, [&](const HubWindows::Window &w) {
        window = w.widget;
        shown = w.widget->isVisible();
        QCOMPARE(w.modal, e.isModal());
        if (e.isView()) {
            QVERIFY(w.dock);
            QVERIFY(w.dock->isVisible());
        }
        // Views and tools that run work: Return in a field presses no button.
        if (!e.isModal()) {
            for (QPushButton *b : w.widget->findChildren<QPushButton *>()) {
                if (!b->isVisible() || qobject_cast<QDialogButtonBox *>(b->parentWidget()))
                    continue;
                QVERIFY2(!b->isDefault() && !b->autoDefault(),
                         qPrintable(QStringLiteral("%1: %2 \"%3\"").arg(entry, b->objectName(), b->text())));
            }
        }
    }, &problem);
    QVERIFY2(opened, qPrintable(problem));
    QVERIFY(shown);
    if (e.isModal())
        QVERIFY(!window || !window->isVisible());
    else if (window)
        window->close();
}

// Return typed in each field of the PWM output window: no button pressed,
// the output not started.
void TestHubWindows::returnInPwmOutputFields()
{
    const HubWindows::Entry e = HubWindows::entry(QStringLiteral("PWMOutAct_triggered"));
    QString problem;
    int fields = 0;
    const bool opened = HubWindows::open(session->main(), e, [&](const HubWindows::Window &w) {
        QVERIFY(QTest::qWaitForWindowActive(w.widget));
        int presses = 0;
        for (QPushButton *b : w.widget->findChildren<QPushButton *>())
            connect(b, &QPushButton::pressed, this, [&presses] { ++presses; });
        auto *start = w.widget->findChild<QPushButton *>(QStringLiteral("pushButtonStart"));
        QVERIFY(start);
        const QString idle = start->text();
        for (QAbstractSpinBox *box : w.widget->findChildren<QAbstractSpinBox *>()) {
            if (!box->isVisible() || !box->isEnabled())
                continue;
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
            QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
            ++fields;
        }
        QCOMPARE(presses, 0);
        QCOMPARE(start->text(), idle);
        QVERIFY(w.widget->isVisible());
        w.widget->close();
    }, &problem);
    QVERIFY2(opened, qPrintable(problem));
    QVERIFY(fields >= 3);
}

void TestHubWindows::aStartShowsTheViewItOpened_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<int>("kind");
    QTest::newRow("LIN") << int(BUS_LIN) << int(Hub::ViewKind::LIN);
    QTest::newRow("SENT") << int(BUS_SENT) << int(Hub::ViewKind::SENT);
}

// A CAN view open, then LIN1 of the multi-protocol adapter started in the
// dock as LIN or SENT: the view that start opens is the one shown, in front
// of the CAN view it shares its place with.
void TestHubWindows::aStartShowsTheViewItOpened()
{
    QFETCH(int, protocol);
    QFETCH(int, kind);
    session.reset(); // a main window without views
    session = std::make_unique<HubWindows::Session>();
    QVERIFY(session->ready());
    MainWindow &main = session->main();
    DockWalk::Start can;
    can.handle = 0x53010203;
    can.port = DockWalk::Port::CAN;
    can.protocol = BUS_CAN;
    QString problem;
    QVERIFY2(session->startChannel(can, &problem), qPrintable(problem));
    QTRY_COMPARE(main.views(Hub::ViewKind::CAN).size(), 1);
    QPointer<QWidget> canView = main.views(Hub::ViewKind::CAN).first();
    QTRY_VERIFY(canView->isVisible());

    DockWalk::Start start;
    start.handle = 0x55020301;
    start.port = DockWalk::Port::LIN;
    start.protocol = protocol;
    QVERIFY2(session->startChannel(start, &problem), qPrintable(problem));
    QTRY_COMPARE(main.views(Hub::ViewKind(kind)).size(), 1);
    QPointer<QWidget> view = main.views(Hub::ViewKind(kind)).first();
    // In front: shown and not covered; the CAN view is the tab behind it.
    QTRY_VERIFY(view->isVisible() && !view->visibleRegion().isEmpty());
    QTRY_VERIFY(!canView->isVisible() || canView->visibleRegion().isEmpty());
    session.reset();
}

namespace {

// The close buttons a user sees on the tab at `index`.
QList<QWidget *> shownCloseButtons(QTabBar *bar, int index)
{
    QList<QWidget *> shown;
    for (QTabBar::ButtonPosition side : {QTabBar::LeftSide, QTabBar::RightSide}) {
        QWidget *b = bar->tabButton(index, side);
        if (b && b->isVisible())
            shown << b;
    }
    return shown;
}

} // namespace

// Every send window of the registry, with a second tab added: the first tab,
// which is never closed, shows no close button; the second one's closes it.
void TestHubWindows::sendTabsShowACloseButtonOnlyWhereTheyClose()
{
    QStringList walked;
    for (const HubWindows::Entry &e : HubWindows::entries()) {
        if (e.isView() || e.isModal())
            continue;
        QString problem;
        const bool opened = HubWindows::open(session->main(), e, [&](const HubWindows::Window &w) {
            QPointer<SendPageWindow> window = qobject_cast<SendPageWindow *>(w.widget);
            if (!window) {
                w.widget->close();
                return;
            }
            QTabWidget *tabs = window->tabWidget();
            QTabBar *bar = tabs->tabBar();
            QVERIFY2(tabs->count() >= 1, qPrintable(e.name + QStringLiteral(": no first tab")));
            window->addButton()->click();
            QCOMPARE(tabs->count(), 2);
            QTRY_VERIFY2(!shownCloseButtons(bar, 1).isEmpty(),
                         qPrintable(e.name + QStringLiteral(": the second tab shows no close button")));
            QVERIFY2(shownCloseButtons(bar, 0).isEmpty(),
                     qPrintable(e.name + QStringLiteral(": the first tab shows a close button that does nothing")));
            QWidget *second = tabs->widget(1);
            QTest::mouseClick(shownCloseButtons(bar, 1).first(), Qt::LeftButton);
            QTRY_COMPARE(tabs->count(), 1);
            QVERIFY(tabs->widget(0) != second);
            QVERIFY(shownCloseButtons(bar, 0).isEmpty());
            walked << e.name;
            window->close();
        }, &problem);
        QVERIFY2(opened, qPrintable(e.name + QStringLiteral(": ") + problem));
        if (QTest::currentTestFailed())
            return;
    }
    // The CAN and LIN windows and those of the other buses are among them.
    for (const char *name : {"SendCANDataNormal_triggered", "SendLINDataNormal_triggered", "SendKWPDataNormal_triggered"})
        QVERIFY2(walked.contains(QLatin1String(name)), qPrintable(walked.join(QLatin1Char(' '))));
}

FERRO_TEST_MAIN(TestHubWindows)
#include "tst_hubwindows.moc"
