// Every window of the registry opened, started and closed by its close
// button and by Esc; switching a locked box keeps the stop.

#include "tst_closing.h"

void TestClosing::closeEveryWindow_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("way");
    for (const HubWindows::Entry &e : HubWindows::entries()) {
        QTest::newRow(qPrintable(e.name + QStringLiteral(" by close button"))) << e.name << int(Way::CloseButton);
        // A view is a dock of the main window: Esc is no way of closing it.
        if (!e.isView())
            QTest::newRow(qPrintable(e.name + QStringLiteral(" by Esc"))) << e.name << int(Way::Esc);
    }
}

void TestClosing::closeEveryWindow()
{
    QFETCH(QString, entry);
    QFETCH(int, way);
    HubWindows::Session &session = shared();
    QVERIFY2(session.ready(), "the device dock did not list the scenario's adapters");
    const HubWindows::Entry e = HubWindows::entry(entry);
    bool opened = false;
    openStartClose(session.main(), e, Way(way), &opened);
    QVERIFY(opened);
}

void TestClosing::startWork(const HubWindows::Window &w, const Work *work)
{
    if (!work) {
        QVERIFY2(!hasWorkToEnd(w.widget) || noStartOf(w.entry.name),
                 qPrintable(QStringLiteral("%1 (%2) has work of its own and no start in this test")
                                .arg(w.entry.name, QString::fromLatin1(w.widget->metaObject()->className()))));
        return;
    }
    g_startUs = podsim::nowUs();
    work->start(w.widget);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY2_WITH_TIMEOUT(workRunning(*work, w.widget),
                              qPrintable(QStringLiteral("the work of %1 did not start").arg(w.entry.name)), 10000);
    // A step of it after the start: the adapter is called again (or the
    // serial adapter answers).
    const long long runningUs = podsim::nowUs();
    const int replies = g_serialReplies;
    (void)QTest::qWaitFor([&] {
        const std::vector<podsim::CallRecord> log = podsim::callLog();
        return (!log.empty() && log.back().timeUs > runningUs) || g_serialReplies > replies;
    }, 1000);
}

// Where the call that started running work came from, for the message:
// its arguments from the call log and when it came.
static QString origin(const AdapterWork &w, long long openedUs)
{
    if (w.sinceUs == 0)
        return w.text;
    QString call;
    for (const podsim::CallRecord &c : podsim::callLog(w.startedBy)) {
        if (c.handle == w.handle && c.timeUs == w.sinceUs)
            call = QStringLiteral(" [%1(%2, %3%4)]")
                       .arg(QString::fromStdString(c.function))
                       .arg(c.handle, 8, 16, QLatin1Char('0'))
                       .arg(c.channel)
                       .arg(c.args.empty() ? QString() : QStringLiteral(", ") + QString::fromStdString(c.args));
    }
    return QStringLiteral("%1%2, started %3 ms after the window opened").arg(w.text, call).arg((w.sinceUs - openedUs) / 1000);
}

static QString origins(const QList<AdapterWork> &work, long long openedUs)
{
    QStringList texts;
    for (const AdapterWork &w : work)
        texts << origin(w, openedUs);
    return texts.join(QStringLiteral("; "));
}

void TestClosing::checkAdapterEnded(const QString &window, const QList<AdapterWork> &before, long long openedUs)
{
    // What the window started on the adapters ends with it (a stop may take
    // a moment to reach the adapter).
    QTRY_VERIFY2_WITH_TIMEOUT(workSince(before, openedUs).isEmpty(),
                              qPrintable(QStringLiteral("the adapter still runs what %1 started: %2")
                                             .arg(window, origins(workSince(before, openedUs), openedUs))),
                              3000);
}

void TestClosing::openStartClose(MainWindow &main, const HubWindows::Entry &e, Way way, bool *opened)
{
    const Work *work = workOf(e.name);
    if (work && work->prepare) {
        QString problem;
        QVERIFY2(work->prepare(main, &problem), qPrintable(problem));
    }
    prompter->clear();
    podsim::clearCallLog();
    const QMap<int, QString> threadsBefore = processThreads();
    // What the adapters run before the window opens.
    const QList<AdapterWork> workBefore = adapterWork();
    const long long openedUs = podsim::nowUs();
    QString problem;
    const bool ok = HubWindows::open(main, e, [&](const HubWindows::Window &w) {
        QPointer<QWidget> window = w.widget;
        QPointer<QDockWidget> dock = w.dock;
        // Opened, nothing started: no window reports running work (the
        // program's end would ask for nothing that runs).
        QVERIFY2(RunningWork::running().isEmpty(),
                 qPrintable(QStringLiteral("running work reported before any start: ")
                            + RunningWork::runningNames().join(QStringLiteral(", "))));
        // A window of send pages is on the one send-window frame, which
        // closes it on Esc, reports its pages' work and keeps their tabs.
        QPointer<SendPageWindow> frame = qobject_cast<SendPageWindow *>(window.data());
        QVERIFY2(frame || window->findChildren<SendPage *>().isEmpty(),
                 qPrintable(QStringLiteral("%1 (%2) holds send pages beside the send-window frame")
                                .arg(e.name, QString::fromLatin1(window->metaObject()->className()))));
        const int tabs = frame ? frame->tabWidget()->count() : 0;
        QList<QPointer<QWidget>> openBoxes;
        for (QWidget *box : choiceBoxes(window))
            if (box->isEnabled())
                openBoxes << box;
        startWork(w, work);
        if (QTest::currentTestFailed())
            return;
        if (frame && work && workRunning(*work, window)) {
            QVERIFY2(frame->hasRunningWork(), qPrintable(e.name + QStringLiteral(": the frame reports no running work")));
            QVERIFY(RunningWork::running().contains(static_cast<RunningWork *>(frame.data())));
        }
        // While the work it ends or reports runs on an adapter, what it
        // runs on cannot be switched (a window that only shows, such as a
        // status poll, follows its box).
        if (work && hasWorkToEnd(window) && workRunning(*work, window)
            && (reportsRunningWork(window) || !workSince(workBefore, openedUs).isEmpty() || sending())) {
            const QStringList unlocked = unlockedChoices(e.name, window);
            QVERIFY2(unlocked.isEmpty(), qPrintable(QStringLiteral("%1: boxes open while the work runs: %2")
                                                        .arg(e.name, unlocked.join(QStringLiteral(", ")))));
            // Locked through the one lock, which follows every start and end.
            const QStringList byHand = lockedBesideTheSharedLock(window, openBoxes);
            QVERIFY2(byHand.isEmpty(), qPrintable(QStringLiteral("%1: boxes locked beside the shared lock: %2")
                                                      .arg(e.name, byHand.join(QStringLiteral(", ")))));
        }
        // A window that makes an adapter run work has a start here (or a
        // reason for none), so that its close is judged by that work.
        const QList<AdapterWork> started = workSince(workBefore, openedUs);
        QVERIFY2(work || noStartOf(e.name) || started.isEmpty(),
                 qPrintable(QStringLiteral("%1 (%2) makes the adapter run work and has no start in this test: %3")
                                .arg(e.name, QString::fromLatin1(w.widget->metaObject()->className()),
                                     origins(started, openedUs))));
        const bool sent = !sendsSince(openedUs).isEmpty();
        const long long closedUs = podsim::nowUs();
        if (way == Way::CloseButton) {
            if (dock)
                dock->close();
            else
                window->close();
        } else {
            // The key goes where a user's key goes: to the window's focused
            // field, and from there up to the window.
            QWidget *focus = window->focusWidget();
            QTest::keyClick(focus ? focus : window.data(), Qt::Key_Escape);
        }
        // Gone or hidden; a window that ends a running job first closes
        // once it has.
        QTRY_VERIFY2_WITH_TIMEOUT(!window || !window->isVisible(), "the window is still shown", 5000);
        if (w.entry.isView()) {
            QTRY_VERIFY2(!dock, "the view's dock is still there");
            QVERIFY2(!window || !main.views(w.entry.view).contains(window.data()), "the closed view is still listed");
            QVERIFY(!main.dockList().contains(dock.data()));
        }
        checkAdapterEnded(e.name, workBefore, openedUs);
        // A stop may end a moment later (a send thread finishes its slot).
        if (work)
            QTRY_VERIFY2_WITH_TIMEOUT(!window || !workRunning(*work, window), "the work still runs in the closed window",
                                      5000);
        checkEnded(closedUs, work || sent, threadsBefore);
        if (frame)
            checkFrameKept(main, e, frame, tabs);
        if (w.entry.mode == Hub::ToolMode::PerTrigger && !w.entry.isView()) {
            // A window opened per click is gone once closed; the next click
            // opens a fresh one.
            QTRY_VERIFY2_WITH_TIMEOUT(!window, "the closed window is kept hidden", 10000);
        }
    }, &problem);
    QVERIFY2(ok, qPrintable(problem));
    *opened = ok;
    // The close stops what the window's own stop path stops: no question
    // beyond the window's own (a software relay or a measurement asks none).
    if (work)
        QVERIFY2(prompter->prompts().size() <= 1, qPrintable(prompter->texts().join(QLatin1Char('\n'))));
}

void TestClosing::checkFrameKept(MainWindow &main, const HubWindows::Entry &e, QPointer<SendPageWindow> frame, int tabs)
{
    // A closed send window only hides: no page of it runs or is reported,
    // and its menu entry shows the same window with the same tabs again.
    QVERIFY2(frame, qPrintable(e.name + QStringLiteral(": the closed send window is gone")));
    QVERIFY(!frame->isVisible());
    QVERIFY(!frame->hasRunningWork());
    QVERIFY(!RunningWork::running().contains(static_cast<RunningWork *>(frame.data())));
    for (SendPage *page : frame->findChildren<SendPage *>())
        QVERIFY2(!page->workRuns(), qPrintable(e.name + QStringLiteral(": a page of the closed window runs")));
    QCOMPARE(frame->tabWidget()->count(), tabs);
    main.openTool(e.tool);
    QTRY_VERIFY(frame && frame->isVisible());
    QCOMPARE(main.heldWindow(e.tool), frame.data());
    QCOMPARE(frame->tabWidget()->count(), tabs);
    QTest::keyClick(frame.data(), Qt::Key_Escape);
    QTRY_VERIFY(!frame || !frame->isVisible());
}

void TestClosing::checkEnded(long long closedUs, bool hadWork, const QMap<int, QString> &threadsBefore)
{
    checkQuiet(closedUs, hadWork);
    if (QTest::currentTestFailed())
        return;
    // Every thread started since the window opened has ended, whoever
    // owns it.
    QTRY_VERIFY2_WITH_TIMEOUT(threadsSince(threadsBefore).isEmpty(),
                              qPrintable(QStringLiteral("threads left: ") + threadsSince(threadsBefore).join(QLatin1Char(' '))),
                              10000);
}

void TestClosing::checkQuiet(long long closedUs, bool hadWork)
{
    // A window that sent while open may go on sending for a second after
    // its close, and not after; once it has been quiet for 300 ms, the next
    // 300 ms are quiet too. One that sent nothing sends nothing in the
    // 300 ms after its close.
    constexpr long long quietUs = 300000;
    const long long graceEndUs = closedUs + (hadWork ? 1000000 : 0);
    const auto sends = [](long long sinceUs) {
        return QStringLiteral("sends after the close: ") + sendsSince(sinceUs).mid(0, 10).join(QLatin1Char(' '));
    };
    const auto quiet = [&] {
        const long long now = podsim::nowUs();
        return now >= closedUs + quietUs && sendsSince(now - quietUs).isEmpty();
    };
    const int waitMs = int(qMax(0LL, graceEndUs + quietUs - podsim::nowUs()) / 1000) + 50;
    QTRY_VERIFY2_WITH_TIMEOUT(quiet(), qPrintable(sends(graceEndUs)), waitMs);
    QVERIFY2(sendsSince(graceEndUs).isEmpty(), qPrintable(sends(graceEndUs)));
    if (!hadWork)
        return;
    const long long quietFromUs = podsim::nowUs();
    QTest::qWait(int(quietUs / 1000));
    QVERIFY2(sendsSince(quietFromUs).isEmpty(), qPrintable(sends(quietFromUs)));
}

void TestClosing::switchingTheBoxKeepsTheStop_data()
{
    QTest::addColumn<QString>("entry");
    for (const Switch &sw : switches())
        QTest::newRow(sw.entry) << QString::fromLatin1(sw.entry);
}

void TestClosing::switchingTheBoxKeepsTheStop()
{
    QFETCH(QString, entry);
    HubWindows::Session &session = shared();
    QVERIFY2(session.ready(), "the device dock did not list the scenario's adapters");
    MainWindow &main = session.main();
    const HubWindows::Entry e = HubWindows::entry(entry);
    const Work *work = workOf(entry);
    const Switch *sw = nullptr;
    for (const Switch &s : switches())
        sw = QLatin1String(s.entry) == entry ? &s : sw;
    QVERIFY(work && sw);
    QString problem;
    QVERIFY2(!work->prepare || work->prepare(main, &problem), qPrintable(problem));
    QVERIFY2(sw->prepareOther(main, &problem), qPrintable(problem));
    prompter->clear();
    podsim::clearCallLog();
    const QList<AdapterWork> workBefore = adapterWork();
    const long long openedUs = podsim::nowUs();
    QVERIFY2(HubWindows::open(main, e, [&](const HubWindows::Window &w) {
        QPointer<QWidget> window = w.widget;
        startWork(w, work);
        if (QTest::currentTestFailed())
            return;
        const QList<AdapterWork> started = workSince(workBefore, openedUs);
        // The box while the run goes on: locked, or switched as a user would.
        auto *box = child<QComboBox>(firstPage<QWidget>(window), "comboBoxDevAndChannel");
        QVERIFY(box);
        const QString other = QLatin1String(sw->otherEntry);
        if (box->isEnabled()) {
            QTRY_VERIFY2(chooseChannel(box, other), qPrintable(other + QStringLiteral(" not in: ") + itemsOf(box)));
        }
        const QString shown = box->currentText();
        const long long stoppedUs = podsim::nowUs();
        sw->press(window);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY2_WITH_TIMEOUT(workSince(workBefore, openedUs).isEmpty(),
                                  qPrintable(QStringLiteral("ran %1; the stop with the box on %2 left: %3")
                                                 .arg(origins(started, openedUs), shown,
                                                      origins(workSince(workBefore, openedUs), openedUs))),
                                  3000);
        checkQuiet(stoppedUs, true);
        if (window)
            window->close();
        QTRY_VERIFY2_WITH_TIMEOUT(!window || !window->isVisible(), "the window is still shown", 5000);
        checkAdapterEnded(e.name, workBefore, openedUs);
    }, &problem), qPrintable(problem));
}
