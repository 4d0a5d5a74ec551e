// The walk over every window the main window opens: each view kind and tool
// of the hub registry opens through its opener on the default scenario and
// is shown (modal tools while their exec() runs).

#include "hubwindows.h"
#include "mainwindow.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QDockWidget>
#include <QPointer>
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
    }, &problem);
    QVERIFY2(opened, qPrintable(problem));
    QVERIFY(shown);
    if (e.isModal())
        QVERIFY(!window || !window->isVisible());
    else if (window)
        window->close();
}

FERRO_TEST_MAIN(TestHubWindows)
#include "tst_hubwindows.moc"
