// The main window closed with windows and their work open, with every
// start at once, and the language switch's restart.

#include "tst_closing.h"

void TestClosing::closeTheMainWindow_data()
{
    QTest::addColumn<QString>("entry");
    for (const HubWindows::Entry &e : HubWindows::entries()) {
        // A modal window blocks the main window until it is closed.
        if (!e.isModal())
            QTest::newRow(qPrintable(e.name)) << e.name;
    }
}

// The work the adapters ran as a device closed after `sinceUs` that is not
// in `before`, by device close.
static QStringList workAtCloses(const QList<AdapterWork> &before, long long sinceUs)
{
    QSet<QString> old;
    for (const AdapterWork &b : before)
        old << b.text;
    QStringList found;
    for (const podsim::DeviceCloseRecord &close : podsim::deviceCloses()) {
        if (close.timeUs < sinceUs)
            continue;
        QStringList left;
        for (const podsim::RunningWorkEntry &w : close.work) {
            const QString text = QString::fromStdString(podsim::describeWork(w));
            if (!old.contains(text) || w.sinceUs >= sinceUs)
                left << text;
        }
        if (!left.isEmpty())
            found << QStringLiteral("%1 of %2: %3")
                         .arg(QString::fromStdString(close.function))
                         .arg(close.handle, 8, 16, QLatin1Char('0'))
                         .arg(left.join(QStringLiteral(", ")));
    }
    return found;
}

void TestClosing::closeTheMainWindow()
{
    QFETCH(QString, entry);
    m_shared.reset(); // one main window at a time
    g_channelUses.clear();
    HubWindows::Session session;
    QVERIFY2(session.ready(), "the device dock did not list the scenario's adapters");
    const HubWindows::Entry e = HubWindows::entry(entry);
    const Work *work = workOf(e.name);
    if (work && work->prepare) {
        QString problem;
        QVERIFY2(work->prepare(session.main(), &problem), qPrintable(problem));
    }
    podsim::clearCallLog();
    const QMap<int, QString> threadsBefore = processThreads();
    const QList<AdapterWork> workBefore = adapterWork();
    const long long openedUs = podsim::nowUs();
    QPointer<QWidget> window;
    bool sent = false;
    bool reported = false;
    QString title;
    QString problem;
    const bool ok = HubWindows::open(session.main(), e, [&](const HubWindows::Window &w) {
        window = w.widget;
        startWork(w, work);
        sent = !sendsSince(openedUs).isEmpty();
        reported = reportsRunningWork(w.widget);
        title = w.widget->windowTitle();
        // A window on the program's running-work mechanism reports the
        // work it runs on an adapter: the end asks for it and stops it (a
        // status poll is no such work).
        if (work && hasWorkToEnd(w.widget) && workRunning(*work, w.widget)
            && (!workSince(workBefore, openedUs).isEmpty() || sending()))
            QVERIFY2(reported, qPrintable(QStringLiteral("%1 runs its work without reporting it").arg(e.name)));
    }, &problem);
    QVERIFY2(ok, qPrintable(problem));
    if (QTest::currentTestFailed())
        return;
    prompter->clear();
    const long long closedUs = podsim::nowUs();
    // With work running the close asks once for all of it, stops it and
    // closes once it has ended; without, it closes at once.
    const bool closedAtOnce = session.main().close();
    const int asked = prompter->prompts().size();
    // Nothing is left on the screen: the program ends with its last window.
    QTRY_VERIFY2_WITH_TIMEOUT(shownWindows().isEmpty(), qPrintable(shownWindows().join(QStringLiteral(", "))), 15000);
    // Nothing the window started ran as its devices closed, or runs now.
    const QStringList atCloses = workAtCloses(workBefore, openedUs);
    QVERIFY2(atCloses.isEmpty(), qPrintable(QStringLiteral("still running as the device closed: ") + atCloses.join(QStringLiteral("; "))));
    checkAdapterEnded(e.name, workBefore, openedUs);
    checkEnded(closedUs, work || sent, threadsBefore);
    QCOMPARE(closedAtOnce, !reported);
    QCOMPARE(asked, reported ? 1 : 0);
    QCOMPARE(prompter->prompts().size(), reported ? 1 : 0);
    // The question says what runs: the window by its title.
    if (reported)
        QVERIFY2(prompter->texts().first().contains(title),
                 qPrintable(prompter->texts().first() + QStringLiteral(" does not name ") + title));
    if (work && window)
        QVERIFY2(!workRunning(*work, window), "the work still runs after the main window closed");
    session.end();
}

void TestClosing::closeWithEveryStart()
{
    // Every start that can run beside the others, at once; then the main
    // window's close. It asks once, and every adapter has stopped all of it
    // by the time its device closes: nothing runs then, or after.
    m_shared.reset();
    g_channelUses.clear();
    HubWindows::Session session;
    QVERIFY2(session.ready(), "the device dock did not list the scenario's adapters");
    MainWindow &main = session.main();
    const QMap<int, QString> threadsBefore = processThreads();
    const QList<AdapterWork> idle = adapterWork();
    const long long startedUs = podsim::nowUs();
    QSet<QString> held;
    QStringList started;
    for (const Work &work : works()) {
        const HubWindows::Entry e = HubWindows::entry(QLatin1String(work.entry));
        if (e.isModal() || (work.holds && held.contains(QLatin1String(work.holds))))
            continue;
        if (work.prepare) {
            QString problem;
            QVERIFY2(work.prepare(main, &problem), qPrintable(e.name + QStringLiteral(": ") + problem));
        }
        QString problem;
        QVERIFY2(HubWindows::open(main, e, [&](const HubWindows::Window &w) { startWork(w, &work); }, &problem),
                 qPrintable(e.name + QStringLiteral(": ") + problem));
        if (QTest::currentTestFailed())
            return;
        if (work.holds)
            held << QLatin1String(work.holds);
        started << e.name;
    }
    qInfo().noquote() << "running at once:" << started.join(QStringLiteral(", "));
    qInfo().noquote() << "the adapters run:" << describe(adapterWork());
    if (!idle.isEmpty())
        qInfo().noquote() << "before any window opened:" << describe(idle);
    prompter->clear();
    podsim::clearCallLog();
    const long long closedUs = podsim::nowUs();
    const bool reported = !RunningWork::running().isEmpty();
    const bool closedAtOnce = main.close();
    QTRY_VERIFY2_WITH_TIMEOUT(shownWindows().isEmpty(), qPrintable(shownWindows().join(QStringLiteral(", "))), 30000);
    // Work left over from earlier rows on the serial adapter (a process of
    // its own) is not this row's.
    const QStringList atCloses = workAtCloses(idle, startedUs);
    QVERIFY2(atCloses.isEmpty(), qPrintable(QStringLiteral("still running as the device closed: ") + atCloses.join(QStringLiteral("; "))));
    checkAdapterEnded(QStringLiteral("the windows"), idle, startedUs);
    checkEnded(closedUs, true, threadsBefore);
    QCOMPARE(closedAtOnce, !reported);
    QVERIFY2(prompter->prompts().size() == (reported ? 1 : 0), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
    session.end();
}

void TestClosing::languageRestartAsksOnceAndStops_data()
{
    QTest::addColumn<bool>("restart");
    // The restart ends the event loops (QCoreApplication::exit): no modal
    // dialog runs in this process after it, so it comes last.
    QTest::newRow("refused") << false;
    QTest::newRow("restart") << true;
}

void TestClosing::languageRestartAsksOnceAndStops()
{
    // The PWM list output runs; the language button asks one question that
    // names the running work. "Yes" stops the work before the restart and
    // closes the windows; "No" keeps everything running.
    QFETCH(bool, restart);
    m_shared.reset();
    HubWindows::Session session;
    QVERIFY(session.ready());
    const HubWindows::Entry e = HubWindows::entry(QStringLiteral("PWMListOutLAct_triggered"));
    const Work *work = workOf(e.name);
    QVERIFY(work);
    QString problem;
    QVERIFY2(work->prepare(session.main(), &problem), qPrintable(problem));
    QPointer<QWidget> window;
    QVERIFY(HubWindows::open(session.main(), e, [&](const HubWindows::Window &w) {
        window = w.widget;
        startWork(w, work);
    }));
    QVERIFY(window && reportsRunningWork(window));

    prompter->clear();
    prompter->setDefaultAnswer(restart ? QMessageBox::Yes : QMessageBox::No);
    const long long askedUs = podsim::nowUs();
    session.main().on_LangSwitch();
    prompter->setDefaultAnswer(QMessageBox::Yes);
    QCOMPARE(prompter->prompts().size(), 1);
    QVERIFY2(prompter->texts().first().contains(QStringLiteral("有任务正在运行")), qPrintable(prompter->texts().first()));
    if (!restart) {
        expectQuietFor(); // nothing stops, nothing restarts
        QVERIFY(window && window->isVisible());
        QVERIFY(workRunning(*work, window));
        QVERIFY(session.main().isEnabled());
        const long long since = podsim::nowUs();
        QTRY_VERIFY2(!sendsSince(since).isEmpty(), "the refused restart stopped the list");
        QCOMPARE(prompter->prompts().size(), 1);
        return;
    }
    // The work ends, then the windows close; no second question.
    QTRY_VERIFY2_WITH_TIMEOUT(!window || !window->isVisible(), "the window is still shown", 15000);
    QVERIFY(!window || !workRunning(*work, window));
    QCOMPARE(prompter->prompts().size(), 1);
    checkQuiet(askedUs, true);
    session.end();
}
