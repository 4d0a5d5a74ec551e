// Work a channel dialog starts (the bit-rate detections) ends with it.

#include "tst_closing.h"

// The windows with work of their own that the channel dialogs of the
// device dock open (they are no entry of the registry): the button of the
// channel dialog that opens one, the button that starts its work there,
// and the adapter calls that work makes.
struct ChannelDialogWork
{
    const char *name;
    quint32 handle;
    DockWalk::Port port;
    int protocol;
    const char *opener;
    const char *start;
    QStringList calls;
    // The call (function and arguments) that sets the probed channel back
    // after the close: the one call of `calls` that may come after it, as
    // the last. Empty when the set-back is none of `calls`.
    QString setBack;
};

static const QList<ChannelDialogWork> &channelDialogWorks()
{
    static const QList<ChannelDialogWork> list = {
        {"LIN bit-rate sweep", kDemo, DockWalk::Port::LIN, BUS_LIN, "pushButtonAutoBaudRate", "pushButtonStart",
         {"LIN_EX_Init", "LIN_EX_SendBreak", "LIN_EX_MasterRead", "UART_Init", "UART_Read"},
         // Nobody started the channel: it is left a slave at its rate.
         QStringLiteral("LIN_EX_Init(19200, 0)")},
        {"CAN bit-timing detection", kDemo, DockWalk::Port::CAN, BUS_CAN, "pushButtonDetectBaud", "pushButtonFastDetect",
         {"CAN_InitChannel", "CANFD_InitChannel", "CAN_SendMsg", "CANFD_SendMsg", "CAN_GetMsgWithSize", "CANFD_GetMsg"},
         QString()}, // stopped: its stop call is none of them
    };
    return list;
}

void TestClosing::channelDialogWorkEndsWithIt_data()
{
    QTest::addColumn<int>("work");
    QTest::addColumn<int>("way");
    for (int i = 0; i < channelDialogWorks().size(); ++i) {
        const QString name = QLatin1String(channelDialogWorks().at(i).name);
        QTest::newRow(qPrintable(name + QStringLiteral(" by close button"))) << i << int(Way::CloseButton);
        QTest::newRow(qPrintable(name + QStringLiteral(" by Esc"))) << i << int(Way::Esc);
    }
}

void TestClosing::channelDialogWorkEndsWithIt()
{
    // The channel dialog of a dock row opens the window, which starts its
    // work on the adapter and is closed while it runs: the work ends with
    // it, the adapter hears none of its calls afterwards, no thread of it
    // is left, and the closed window is gone; the channel dialog is then
    // cancelled.
    QFETCH(int, work);
    QFETCH(int, way);
    const ChannelDialogWork &w = channelDialogWorks().at(work);
    m_shared.reset(); // the row's channel not started by an earlier row
    HubWindows::Session &session = shared();
    QVERIFY(session.ready());
    DialogDeviceManage *dock = session.main().deviceManager();
    QTreeWidgetItem *row = DockWalk::channelRow(dock, w.handle, w.port, 0);
    QVERIFY(row);
    auto *tree = dock->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    auto *startChannel = qobject_cast<QPushButton *>(tree->itemWidget(row, 1));
    QVERIFY(startChannel && startChannel->isEnabled());

    // The calls of the work since a moment; the set-back, as the last of
    // them, is left out when `setBackAllowed`.
    const auto sweepCallsSince = [&w](long long sinceUs, bool setBackAllowed = false) {
        QStringList calls;
        QStringList texts;
        for (const podsim::CallRecord &c : podsim::callLog()) {
            if (c.startUs >= sinceUs && quint32(c.handle) == w.handle && w.calls.contains(QString::fromStdString(c.function))) {
                calls << QStringLiteral("%1(%2) at +%3 ms")
                             .arg(QString::fromStdString(c.function))
                             .arg(c.channel)
                             .arg((c.startUs - sinceUs) / 1000);
                texts << QStringLiteral("%1(%2)").arg(QString::fromStdString(c.function), QString::fromStdString(c.args));
            }
        }
        if (setBackAllowed && !texts.isEmpty() && !w.setBack.isEmpty() && texts.last() == w.setBack)
            calls.removeLast();
        return calls;
    };

    prompter->clear();
    podsim::clearCallLog();
    const QMap<int, QString> threadsBefore = processThreads();
    const QList<AdapterWork> workBefore = adapterWork();
    const long long openedUs = podsim::nowUs();
    QStringList problems;
    QPointer<QDialog> channelDialog;
    QPointer<QDialog> workWindow;
    bool visited = false;
    bool cancelled = false;
    // The dialogs run their own event loops: each step acts from a timer
    // once its dialog is the active modal window.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!modal)
            return;
        if (!channelDialog) {
            channelDialog = modal;
            if (auto *radio = modal->findChild<QRadioButton *>(DockWalk::radioButtonName(w.protocol))) {
                if (!radio->isChecked())
                    radio->click();
            }
            auto *opener = modal->findChild<QPushButton *>(QLatin1String(w.opener));
            if (!opener || !opener->isEnabled()) {
                problems << QStringLiteral("the channel dialog \"%1\" offers no %2").arg(modal->windowTitle(), w.opener);
                visited = true;
                return;
            }
            QTimer::singleShot(0, opener, &QPushButton::click);
            return;
        }
        if (modal == channelDialog) {
            if (visited && !cancelled) {
                // Back in the channel dialog: the closed window has gone.
                if (workWindow)
                    problems << QStringLiteral("%1 (%2) is left behind after its close")
                                    .arg(w.name, QString::fromLatin1(workWindow->metaObject()->className()));
                cancelled = true;
                channelDialog->reject();
            }
            return;
        }
        if (workWindow || visited)
            return;
        // The window of the work, opened by the channel dialog.
        workWindow = modal;
        poll.stop();
        visited = true;
        auto *work = dynamic_cast<RunningWork *>(modal);
        if (!work || !qobject_cast<WorkDialog *>(modal)) {
            problems << QStringLiteral("%1 (%2) is no window of the running-work mechanism")
                            .arg(w.name, QString::fromLatin1(modal->metaObject()->className()));
        }
        if (!RunningWork::running().isEmpty())
            problems << QStringLiteral("running work reported before the start: ") + RunningWork::runningNames().join(QStringLiteral(", "));
        // The shortest listening period: a sweep that outlived its window
        // would call the adapter many times within the watch below.
        if (auto *delay = modal->findChild<QComboBox *>(QStringLiteral("comboBoxCheckDelay")))
            delay->setCurrentIndex(0);
        auto *start = modal->findChild<QPushButton *>(QLatin1String(w.start));
        if (!start || !start->isEnabled()) {
            problems << QStringLiteral("%1: no enabled %2").arg(w.name, w.start);
        } else {
            const long long startUs = podsim::nowUs();
            start->click();
            if (!QTest::qWaitFor([&] { return !sweepCallsSince(startUs).isEmpty(); }, 10000))
                problems << QStringLiteral("%1 made no call on the adapter").arg(w.name);
            if (!work || !RunningWork::running().contains(work))
                problems << QStringLiteral("%1 does not report its work while it runs").arg(w.name);
        }
        const long long closedUs = podsim::nowUs();
        if (Way(way) == Way::CloseButton) {
            modal->close();
        } else {
            QWidget *focus = modal->focusWidget();
            QTest::keyClick(focus ? focus : modal, Qt::Key_Escape);
        }
        if (!QTest::qWaitFor([&] { return !workWindow || !workWindow->isVisible(); }, 5000))
            problems << QStringLiteral("%1 is still shown").arg(w.name);
        // Ended by the close: once it is hidden the adapter hears no call of
        // its work, and the work it left (its worker setting the channel back)
        // is reported only until that has ended.
        const long long hiddenUs = podsim::nowUs();
        if (!QTest::qWaitFor([] { return RunningWork::running().isEmpty(); }, 5000))
            problems << QStringLiteral("still reported after the close: ") + RunningWork::runningNames().join(QStringLiteral(", "));
        expectQuietFor();
        const QStringList late = sweepCallsSince(hiddenUs, true);
        if (!late.isEmpty())
            problems << QStringLiteral("%1 called the adapter after its close (%2 ms after the close began): %3")
                            .arg(w.name)
                            .arg((hiddenUs - closedUs) / 1000)
                            .arg(late.join(QStringLiteral(", ")));
        poll.start();
    });
    poll.start();
    startChannel->click(); // returns when the channel dialog has ended
    poll.stop();
    for (const QString &p : qAsConst(problems))
        qWarning().noquote() << p;
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QVERIFY2(visited, "the window of the work did not open");
    QVERIFY(cancelled);
    // The channel stayed stopped, and the adapter has it as nobody started
    // it: a CAN channel stopped, a LIN channel neither master nor UART.
    QVERIFY(!channelStarted(session.main(), w.handle, w.port, 0));
    const bool can = w.port == DockWalk::Port::CAN;
    const podsim::ChannelState state = podsim::channelState(can ? podsim::BusKind::Can : podsim::BusKind::Lin, w.handle, 0);
    if (can)
        QVERIFY(!state.initialised && !state.receiving);
    else
        QVERIFY(!state.master && !state.uart);
    checkAdapterEnded(QLatin1String(w.name), workBefore, openedUs);
    QTRY_VERIFY2_WITH_TIMEOUT(threadsSince(threadsBefore).isEmpty(),
                              qPrintable(threadsSince(threadsBefore).join(QStringLiteral(", "))), 5000);
    QVERIFY(RunningWork::running().isEmpty());
}
