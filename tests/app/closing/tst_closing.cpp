// Every window the main window opens (the hub registry's view kinds and
// tools), closed by each way a user closes it: the close button (a view's
// dock ×), Esc, and the main window's close. Where the window has main work
// that a test can start on the default scenario, it is started first. The
// judge is the adapter: after the close the simulated adapters run nothing
// the window started (their own report of running work, before the open
// against after the close), they hear no more sends within a second, the
// window's threads have ended, a closed view has left the main window, and
// after the main window's close no window is left (the program would exit).
// A window that makes the adapter run work and has no start here fails, so
// no window's work goes unwatched.
//
// The ways are a table by the registry's entries, so a window added to the
// registry is opened and closed every way without editing this test; the
// work it starts is one row of the table of starts below. One more row
// starts every start that can run beside the others and closes the main
// window: nothing may run on any adapter as its devices close, or after.
//
// On the way, for every window: opened and not started, no window reports
// running work (the program's end would ask for nothing that runs); while
// the work of a window on the running-work mechanism runs, its boxes that
// choose where it runs (device and channel, port, schedule table) are
// locked, and it reports that work; the main window's question names it;
// Esc reaches the window from its focused field, dialog or not.


#include "tst_closing.h"

void TestClosing::initTestCase()
{
    // Every question is answered as a user who wants the window gone
    // ("停止并关闭", "是"); no file is chosen.
    prompter = std::make_unique<ScriptedPrompter>(QMessageBox::Yes);
    files = std::make_unique<ScriptedFileDialog>();
    g_files = files.get();
}

void TestClosing::cleanup()
{
    // A failed row may leave its window open and its work running: the next
    // row starts on a fresh main window and scenario.
    if (QTest::currentTestFailed())
        m_shared.reset();
}

void TestClosing::cleanupTestCase()
{
    m_shared.reset();
    g_serialAdapter.reset();
    g_serialState.clear();
    g_files = nullptr;
    files.reset();
    prompter.reset();
}

HubWindows::Session &TestClosing::shared()
{
    if (!m_shared) {
        g_channelUses.clear();
        m_shared = std::make_unique<HubWindows::Session>();
        m_shared->ready();
    }
    return *m_shared;
}

void TestClosing::everyWorkIsAnEntry()
{
    // A start (or a reason for none) for a window the registry no longer
    // has would walk nothing.
    for (const Work &w : works()) {
        QVERIFY2(!HubWindows::entry(QLatin1String(w.entry)).name.isEmpty(), w.entry);
        QVERIFY2(!noStartOf(QLatin1String(w.entry)), w.entry);
    }
    for (const NoStart &n : noStarts())
        QVERIFY2(!HubWindows::entry(QLatin1String(n.entry)).name.isEmpty(), n.entry);
    for (const OtherWorkBox &o : otherWorkBoxes())
        QVERIFY2(workOf(QLatin1String(o.entry)), o.entry);
    // A box switch runs on a window's start.
    for (const Switch &sw : switches())
        QVERIFY2(workOf(QLatin1String(sw.entry)), sw.entry);
}

FERRO_TEST_MAIN(TestClosing)
