// The closing walk's starts: for each window with work, how a user starts
// it on the default scenario (channels through the dock, files, buttons).

#include "closingwalk.h"

namespace ClosingWalk {

// Reads the state afresh from the main window's device list on each call, so it can be polled
// while a start or stop is still in progress. channel is a zero-based index into the started
// arrays and must be valid for the port. A port other than CAN reads the LIN array. An adapter
// that is not in the list counts as not started.
bool channelStarted(MainWindow &main, quint32 handle, DockWalk::Port port, int channel)
{
    for (const DEV_STATE &dev : main.devStateList()) {
        // DevHandle is cast so that the comparison is between two unsigned 32-bit values.
        if (quint32(dev.DevHandle) == handle)
            return port == DockWalk::Port::CAN ? dev.CANChStarted[channel] : dev.LINChStarted[channel];
    }
    return false;
}

// Remembers what each channel was last started for, keyed by channelName and holding the use text
// given to ensureChannel. An entry is written after a successful start and is not removed by
// stopChannel, so it says something about a channel only while channelStarted reports that channel
// running.
QMap<QString, QString> g_channelUses;

// Gives the name used both in problem texts and as the key of g_channelUses. The handle is printed
// as eight hex digits with leading zeros and the zero-based channel counts from one: handle
// 0x55020301, port LIN, channel 2 gives "55020301 LIN3". The name leaves out the protocol, so one
// physical channel has one key whatever it is started as.
QString channelName(const DockWalk::Start &s)
{
    return QStringLiteral("%1 %2%3")
        .arg(s.handle, 8, 16, QLatin1Char('0'))
        .arg(s.port == DockWalk::Port::CAN ? QStringLiteral("CAN") : QStringLiteral("LIN"))
        .arg(s.channel + 1);
}

// Stops a channel as a user does, by pressing the button in its dock row, and then waits until the
// device list shows it stopped. Call it for a running channel: it presses the button without
// looking at the state first. problem must point to a string and is written only on failure.
bool stopChannel(MainWindow &main, const DockWalk::Start &s, QString *problem)
{
    DialogDeviceManage *dock = main.deviceManager();
    QTreeWidgetItem *row = DockWalk::channelRow(dock, s.handle, s.port, s.channel);
    auto *tree = dock->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    // A missing row, a missing tree and a cell that holds no push button all end as a null
    // pointer, so the single test below covers them. The disabled state is tested too, because
    // click() does nothing on a disabled button and the wait would then run its full time for no
    // reason.
    auto *button = row && tree ? qobject_cast<QPushButton *>(tree->itemWidget(row, 2)) : nullptr;
    if (!button || !button->isEnabled()) {
        *problem = QStringLiteral("the dock offers no stop for %1").arg(channelName(s));
        return false;
    }
    button->click();
    // The click need not have taken effect when it returns. qWaitFor keeps the event loop running
    // while it polls, so the program can process the stop, and gives up after five seconds.
    if (!QTest::qWaitFor([&] { return !channelStarted(main, s.handle, s.port, s.channel); }, 5000)) {
        *problem = QStringLiteral("%1 did not stop").arg(channelName(s));
        return false;
    }
    return true;
}

// Brings a channel into the wanted use and does nothing if it is there already. A stopped channel
// is started, a running one with the same use text is kept, and a running one with another use is
// stopped and started anew. For example, LIN index 3 of kMulti serves "PWM capture" and "K-line",
// so going from one to the other restarts it, while asking for "K-line" twice does not.
bool ensureChannel(MainWindow &main, const DockWalk::Start &s, const QString &use, QString *problem)
{
    // Tested first, so that an absent adapter is reported as such and not as a channel that could
    // not be stopped or started.
    if (!DockWalk::waitForDevice(main.deviceManager(), s.handle)) {
        *problem = QStringLiteral("adapter %1 is not listed").arg(s.handle, 8, 16, QLatin1Char('0'));
        return false;
    }
    const QString name = channelName(s);
    if (channelStarted(main, s.handle, s.port, s.channel)) {
        // The started flag alone does not tell how the channel was set up, hence the comparison of
        // use texts. A channel that runs but has no entry in the map yields a null string, which
        // differs from the texts passed in here, so it is restarted with the wanted settings.
        if (g_channelUses.value(name) == use)
            return true;
        if (!stopChannel(main, s, problem))
            return false;
    }
    if (!DockWalk::startChannel(main.deviceManager(), s, problem))
        return false;
    // Recorded only once the start has succeeded. If the start fails after a stop, the old text
    // stays in the map, but the channel is no longer reported as started, so the next call tries
    // the start again instead of trusting that text.
    g_channelUses.insert(name, use);
    return true;
}

// Derives the use text from the protocol number, for starts that need no further description. Two
// starts that differ only in what fill sets in the dialog would look the same here and the second
// would keep the running channel, so such starts must pass their own use text to the other
// overload.
bool ensureChannel(MainWindow &main, const DockWalk::Start &s, QString *problem)
{
    return ensureChannel(main, s, QStringLiteral("protocol %1").arg(s.protocol), problem);
}

// Describes a PWM start on a LIN port of the multi-protocol adapter without starting anything;
// ensureChannel does that. The lambda holds its own copy of mode, because it runs later, when the
// start dialog is there to be filled and the caller's string may be gone.
DockWalk::Start pwmStart(int channel, const QString &mode)
{
    DockWalk::Start s;
    s.handle = kMulti;
    s.port = DockWalk::Port::LIN;
    s.channel = channel;
    s.protocol = BUS_PWM;
    s.fill = [mode](QDialog *d) {
        // findText returns -1 for an unknown text, and setting that index would clear the
        // selection. qMax turns it into 0, so an unknown mode selects the first entry. A dialog
        // without this box is left as it is.
        if (auto *box = d->findChild<QComboBox *>(QStringLiteral("comboBoxPWMMode")))
            box->setCurrentIndex(qMax(0, box->findText(mode)));
    };
    return s;
}

// The PWM list window and the PWM output window both start through here with the same use text, so
// the second of them finds the channel running and keeps it. The mode text must match an entry of
// the dialog's box exactly, or the first entry is taken.
bool startPwmChannel(MainWindow &main, QString *problem)
{
    // LIN3 of the multi-protocol adapter as PWM output, as the walkthrough does.
    return ensureChannel(main, pwmStart(2, QStringLiteral("输出")), QStringLiteral("PWM output"), problem);
}

// Differs from startPwmChannel in channel index, mode and use text. The channel is shared with
// startKwp, and the distinct use text is what makes ensureChannel restart it when the walk goes
// from one to the other.
bool startCaptureChannel(MainWindow &main, QString *problem)
{
    // LIN4 of the multi-protocol adapter as PWM capture.
    return ensureChannel(main, pwmStart(3, QStringLiteral("探测")), QStringLiteral("PWM capture"), problem);
}

// Many of the works below start here. Since the use text stays the same, the first call starts the
// channel and later calls return at once for as long as it keeps running.
bool startDemoCan(MainWindow &main, QString *problem)
{
    // CAN1 of the demo adapter with the demo DBC, where the demo ECU and the
    // key module answer.
    DockWalk::Start s;
    s.handle = kDemo;
    s.port = DockWalk::Port::CAN;
    s.channel = 0;
    s.protocol = BUS_CAN;
    s.fill = [](QDialog *d) {
        // The path is built by joining adjacent string literals, so FERRO_EXAMPLES must be defined
        // as a quoted literal and cannot be a run-time value.
        if (auto *dbc = d->findChild<QLineEdit *>(QStringLiteral("lineEditDBCFileName")))
            dbc->setText(QStringLiteral(FERRO_EXAMPLES "/demo.dbc"));
    };
    return ensureChannel(main, s, QStringLiteral("CAN, demo.dbc"), problem);
}

// Selects an entry of a named combo box in a start dialog. Nothing is reported back: an absent box
// is skipped and an unknown text falls back to the first entry. A misspelt name or text therefore
// shows up only later, as a channel started in the wrong mode.
void chooseIn(QDialog *d, const char *box, const QString &text)
{
    if (auto *b = d->findChild<QComboBox *>(QLatin1String(box)))
        b->setCurrentIndex(qMax(0, b->findText(text)));
}

// Packs its arguments into a Start and hands it to ensureChannel, so a channel already running for
// the same use is kept and fill does not come into play. fill may be empty, as startKwp shows. use
// has to tell apart all settings that fill can vary on one channel.
bool startOn(MainWindow &main, quint32 handle, DockWalk::Port port, int channel, int protocol, const QString &use,
             std::function<void(QDialog *)> fill, QString *problem)
{
    DockWalk::Start s;
    s.handle = handle;
    s.port = port;
    s.channel = channel;
    s.protocol = protocol;
    s.fill = std::move(fill);
    return ensureChannel(main, s, use, problem);
}

// Starts the first LIN channel of the given adapter as master with the demo LDF. The use text is
// the same for each adapter, but the handle is part of the key in g_channelUses, so the demo and
// the classic adapter are tracked separately.
bool startLinMaster(MainWindow &main, quint32 handle, QString *problem)
{
    return startOn(main, handle, DockWalk::Port::LIN, 0, BUS_LIN, QStringLiteral("LIN master, demo.ldf"),
                   [](QDialog *d) {
                       chooseIn(d, "comboBoxMasterMode", QStringLiteral("主机"));
                       if (auto *ldf = d->findChild<QLineEdit *>(QStringLiteral("lineEditLDFFileName")))
                           ldf->setText(QStringLiteral(FERRO_EXAMPLES "/demo.ldf"));
                   },
                   problem);
}

bool startDemoLin(MainWindow &main, QString *problem)
{
    // LIN1 of the demo adapter, its slaves (and the LIN UDS slave) on LIN2.
    return startLinMaster(main, kDemo, problem);
}

bool startClassicLin(MainWindow &main, QString *problem)
{
    // LIN1 of the classic adapter, its slaves on LIN2.
    return startLinMaster(main, kClassic, problem);
}

// SENT runs on a LIN port of the adapter. Index 0 is the channel that the send page lists as
// SENT1, which is the name the work below looks for.
bool startSentMaster(MainWindow &main, QString *problem)
{
    return startOn(main, kMulti, DockWalk::Port::LIN, 0, BUS_SENT, QStringLiteral("SENT master"),
                   [](QDialog *d) { chooseIn(d, "comboBoxMasterMode", QStringLiteral("SENT-主机")); }, problem);
}

// The mode box of this dialog is named comboBoxMode, not comboBoxMasterMode as for SENT and LIN.
// chooseIn ignores a box it cannot find, so the wrong name would leave the dialog's own
// preselection in place without any message.
bool startSifMaster(MainWindow &main, QString *problem)
{
    return startOn(main, kMulti, DockWalk::Port::LIN, 1, BUS_SIF, QStringLiteral("SIF master"),
                   [](QDialog *d) { chooseIn(d, "comboBoxMode", QStringLiteral("主机")); }, problem);
}

// Takes the same physical channel as startCaptureChannel, LIN index 3, so whichever of the two
// comes later stops the other's use first. The send page lists the channel as KWP4.
bool startKwp(MainWindow &main, QString *problem)
{
    return startOn(main, kMulti, DockWalk::Port::LIN, 3, BUS_KWP, QStringLiteral("K-line"), {}, problem);
}

// Common start for the protocols that run as master on a CAN port. The master mode is chosen first
// and more runs after it, so more finds the mode already set and may override it. more may be
// empty, which the lambda tests, because calling an empty std::function throws. It is captured by
// copy since the lambda outlives this call.
bool startMaster(MainWindow &main, quint32 handle, int channel, int protocol, const QString &use, QString *problem,
                 std::function<void(QDialog *)> more)
{
    return startOn(main, handle, DockWalk::Port::CAN, channel, protocol, use,
                   [more](QDialog *d) {
                       chooseIn(d, "comboBoxMasterMode", QStringLiteral("主机"));
                       if (more)
                           more(d);
                   },
                   problem);
}

// Shares CAN index 1 of the adapter with startEucan, so these two displace each other and
// ensureChannel restarts the channel when the use changes.
bool startLumibus(MainWindow &main, QString *problem)
{
    return startMaster(main, kMulti, 1, BUS_LUMIBUS, QStringLiteral("LUMIBUS master"), problem);
}

// Needs the bus protocol as well as the master mode, which is what the extra function passed to
// startMaster selects.
bool startEucan(MainWindow &main, QString *problem)
{
    return startMaster(main, kMulti, 1, BUS_EUCAN, QStringLiteral("EUCAN master"), problem,
                       [](QDialog *d) { chooseIn(d, "comboBoxBusProtocol", QStringLiteral("ELMOS")); });
}

// Uses the same channel as startUcan, index 0 of kNet. The differing use texts make ensureChannel
// restart it when the walk goes from one to the other.
bool startNcan(MainWindow &main, QString *problem)
{
    return startMaster(main, kNet, 0, BUS_NCAN, QStringLiteral("NCAN master"), problem);
}

bool startUcan(MainWindow &main, QString *problem)
{
    return startMaster(main, kNet, 0, BUS_UARTCAN, QStringLiteral("UART-CAN master"), problem);
}

bool startMelibu(MainWindow &main, QString *problem)
{
    return startMaster(main, kNet, 1, BUS_MELIBU, QStringLiteral("MeLiBu master"), problem,
                       [](QDialog *d) { chooseIn(d, "comboBoxBusVer", QStringLiteral("V2.0")); });
}

// Starts CAN first and leaves LIN alone if that fails, so problem keeps the reason of the first
// failure. CAN stays running if only LIN fails.
bool startDemoCanAndLin(MainWindow &main, QString *problem)
{
    return startDemoCan(main, problem) && startDemoLin(main, problem);
}

bool startRelayChannels(MainWindow &main, QString *problem)
{
    // CAN1 (with the demo ECU) and CAN2 of the relay bench.
    for (int ch = 0; ch < 2; ++ch) {
        DockWalk::Start s;
        s.handle = kRelay;
        s.port = DockWalk::Port::CAN;
        s.channel = ch;
        s.protocol = BUS_CAN;
        // Uses the overload that names the use after the protocol, since no dialog field is filled
        // here. The first failure ends the loop, so CAN1 may be left running when CAN2 does not
        // start.
        if (!ensureChannel(main, s, problem))
            return false;
    }
    return true;
}

// Selects the first entry that contains the text and returns false, leaving the box unchanged, if
// there is none. That makes it fit for QTRY_VERIFY, which repeats it until the box has been
// filled. A text such as "53010203][CAN1]" spans the bracket between handle and channel, so both
// must match, and the closing bracket keeps CAN1 from matching CAN10. A handle alone takes the
// adapter's first entry. box must not be null.
bool chooseChannel(QComboBox *box, const QString &handleText)
{
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i).contains(handleText)) {
            box->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

// Lists the entries of a box for failure messages, so that a missing channel can be told from an
// empty box. A null box gives an empty text, as the loop tests the pointer before each count.
QString itemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; box && i < box->count(); ++i)
        items << box->itemText(i);
    return items.join(QStringLiteral(", "));
}

// Waits for the channel to appear in the box, selects it and presses the button. QVERIFY returns
// only from the function it stands in, so after a failure here the caller carries on with its next
// statement. The same holds for the other void helpers here that use these macros, and code placed
// after such a call must allow for it.
void selectAndClick(QWidget *window, const char *box, const QString &channel, const char *button)
{
    auto *b = child<QComboBox>(window, box);
    QVERIFY(b);
    QTRY_VERIFY2(chooseChannel(b, channel), qPrintable(channel));
    auto *p = child<QPushButton>(window, button);
    QVERIFY(p);
    p->click();
}

// Writes a CAN trace in ASC form with one frame per millisecond and returns path, or an empty
// string if the file cannot be opened. 60000 frames run from 0 to 59.999 s, that is one minute.
// With frames at 0 only the header and the end line are written. The file is closed when f goes
// out of scope, so the data is complete for a reader once the function has returned.
QString writeTrace(const QString &path, int frames)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    QByteArray text = "date Wed Dec 16 04:58:04.250 am 2026\r\nbase hex timestamps absolute\r\n"
                      "Begin TriggerBlock Wed Dec 16 04:58:04.250 am 2026\r\n";
    // The two identifiers 300 and 301 alternate. Frame 1 becomes "0.001000 1 301 Rx d 2 01 02".
    // The identifier is printed in hex to agree with the "base hex" line of the header.
    for (int i = 0; i < frames; ++i)
        text += QByteArray::number(0.001 * i, 'f', 6) + " 1 " + QByteArray::number(0x300 + i % 2, 16)
                + " Rx d 2 01 02\r\n";
    text += "End TriggerBlock\r\n";
    f.write(text);
    return path;
}

// The LIN counterpart of writeTrace, with one frame every 20 ms: 3000 frames end at 59.98 s. An
// empty result means the file could not be opened, which playTrace checks.
QString writeLinTrace(const QString &path, int frames)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    QByteArray text = "date Thu Dec 17 07:00:00.000 am 2026\nbase hex  timestamps absolute\n";
    // The identifiers go round through 20, 21 and 22 hex. Frame 4 has 4 % 3 = 1 and becomes
    // "0.080000 L1 21 Rx 2 01 02".
    for (int i = 0; i < frames; ++i)
        text += QByteArray::number(0.02 * i, 'f', 6) + " L1 " + QByteArray::number(0x20 + i % 3, 16) + " Rx 2 01 02\n";
    f.write(text);
    return path;
}

// Shared by the LIN and ELINS playback windows. The trace is written while the arguments are
// evaluated, so a failed write arrives here as an empty path and is caught before the window is
// touched. The channel is selected before the file is added, and the row's button is pressed only
// when exactly one row exists.
void playTrace(QWidget *window, const QString &channel, const QString &trace)
{
    auto *w = qobject_cast<PlaybackDialog *>(window);
    QVERIFY(w);
    QVERIFY(!trace.isEmpty());
    QTRY_VERIFY(chooseChannel(child<QComboBox>(window, "comboBoxDevAndChannel"), channel));
    // The spy must exist before convertFiles is called. A signal emitted before the spy is
    // connected would be lost, and the wait below would then run its full 30 seconds and fail.
    ThreadSignalSpy added(w, &PlaybackDialog::filesAdded);
    w->convertFiles({trace});
    QVERIFY(added.wait(30000));
    QCOMPARE(w->rowCount(), 1);
    w->pressRowButton(0);
}

// Starts any of the button test benches listed at the end of works(). It first makes sure that a
// panel works on the demo adapter, since that is where the key module answers; without it the
// bench could start and yet test nothing there. A bench whose engine already runs is left alone
// and its start button is not pressed.
void startButtonBench(QWidget *window)
{
    auto *bench = qobject_cast<ButtonBench::ButtonBenchDialog *>(window);
    QVERIFY(bench);
    bool onDemo = false;
    // The panel pointer is tested before it is used, so an absent panel counts as not on the demo
    // adapter. The results are gathered with |=, so one match among the six is enough. DevHandle
    // is compared as int, hence the cast of kDemo.
    for (int i = 0; i < 6; ++i)
        onDemo |= bench->panel(i) && bench->panel(i)->engine()->devState().DevHandle == int(kDemo);
    QVERIFY2(onDemo, "no panel on the demo adapter");
    auto *start = child<QPushButton>(window, "pushButtonStart");
    QVERIFY(start);
    if (!bench->engine()->running())
        start->click();
}

bool startElinsChannel(MainWindow &main, QString *problem)
{
    // CAN1 of the multi-protocol adapter as ELINS master.
    return startMaster(main, kMulti, 0, BUS_ELINS, QStringLiteral("ELINS master"), problem);
}

// Writes a comma separated ELINS trace with one S_WRITE every 20 ms, so 3000 rows last one minute.
// Like the other trace writers it returns an empty string if the file cannot be opened.
QString writeElinsTrace(const QString &path, int frames)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    // The text opens with the UTF-8 byte order mark. A hex escape in C++ takes in all hex digits
    // that follow it, so the word directly after the mark must not begin with one of 0-9 or A-F;
    // the L of "Line" ends the escape.
    QByteArray text = "\xEF\xBB\xBFLine Num,Command,Device ID(Hex),Address (hex),Length,Data(Hex),Checksum(Hex),"
                      "Acknowledge (hex),Timestamp,Direction,Channel,Event\r\n";
    // Each row has twelve fields like the header, the last one empty, which is why the line ends
    // in a comma. Row 1 reads "2,S_WRITE,0A,010,2,01 02,0000,00,0.020000,Send,0,": the line number
    // counts from one, the time from zero.
    for (int i = 0; i < frames; ++i)
        text += QByteArray::number(i + 1) + ",S_WRITE,0A,010,2,01 02,0000,00," + QByteArray::number(0.02 * i, 'f', 6)
                + ",Send,0,\r\n";
    f.write(text);
    return path;
}

// Runs "Program All" of a chip station for a single row. It finds the row by the bench adapter and
// the LIN index in run, switches all other rows off, fills in the example files, sets speed and
// count, and starts. The start comes last because the batch is to run with all of these settings.
void startStation(QWidget *window, const StationRun &run)
{
    auto *station = qobject_cast<ChipStation *>(window);
    QVERIFY(station);
    ChipChannelForm *row = nullptr;
    // The lambda is called again on each try and its result is stored in row, so row is set as
    // soon as the condition holds. The search is repeated for up to ten seconds because the forms
    // need not be there, or bound to the adapter, when the window opens.
    QTRY_VERIFY_WITH_TIMEOUT((row = [&]() -> ChipChannelForm * {
                                 for (ChipChannelForm *f : station->forms())
                                     if (quint32(f->devHandle()) == kBench && f->linIndex() == run.channel)
                                         return f;
                                 return nullptr;
                             }()) != nullptr,
                             10000);
    // Needed because the start below acts on all rows. Only the row found above stays enabled, so
    // the other channels of the bench are not programmed.
    for (ChipChannelForm *f : station->forms())
        f->setChannelEnabled(f == row);
    // This loader takes three files through accessors of its own. The other stations are handled
    // by widget name in the else branch.
    if (auto *mlx = qobject_cast<DialogMLXFlashLoader *>(window)) {
        mlx->loaderFileEdit()->setText(QStringLiteral(FERRO_EXAMPLES "/mlx_loader.hex"));
        mlx->appFileEdit()->setText(QStringLiteral(FERRO_EXAMPLES "/mlx_app.hex"));
        mlx->nvramFileEdit()->setText(QStringLiteral(FERRO_EXAMPLES "/mlx_nvram.hex"));
    } else {
        // Derives the example file from the window's class name, so that the stations need no
        // table of files. A class DialogAbcFlashLoader gives "abc" and thus abc_app.hex. A renamed
        // class or a new station needs a matching file among the examples.
        const QString family = QString::fromLatin1(window->metaObject()->className())
                                   .remove(QStringLiteral("Dialog"))
                                   .remove(QStringLiteral("FlashLoader"))
                                   .toLower();
        child<QLineEdit>(window, "lineEditAppFileName")->setText(QStringLiteral(FERRO_EXAMPLES "/%1_app.hex").arg(family));
        if (run.eeprom)
            child<QLineEdit>(window, "lineEditEEPROMFileName")->setText(QStringLiteral(FERRO_EXAMPLES "/elmos_eeprom.hex"));
    }
    // A null speed keeps whatever the window has preselected. A given speed must be an entry of
    // the box; if it is not, the check fails with the speed as its message instead of going on at
    // another rate.
    if (run.speed) {
        auto *speed = child<QComboBox>(window, "comboBoxFastSpeed");
        QVERIFY(speed);
        const int at = speed->findText(QLatin1String(run.speed));
        QVERIFY2(at >= 0, run.speed);
        speed->setCurrentIndex(at);
    }
    child<QSpinBox>(window, "spinBoxPrgCnt")->setValue(1);
    // The slot is called directly, so the run is started whether or not the button is enabled at
    // this moment.
    station->on_pushButtonStartAll_clicked();
}

// Owns the simulated serial adapter from its first successful start. A non-null pointer also
// serves as the sign that it is already running, and the serial test reads the name of its port
// from here.
std::unique_ptr<PtyPair> g_serialAdapter;

// Starts the simulated adapter once and keeps it for later calls. The main window is not needed,
// as no dock channel is involved; the parameter is there to fit the signature of the other starts.
bool startSerialAdapter(MainWindow &, QString *problem)
{
    if (g_serialAdapter)
        return true;
    if (!PtyPair::haveSocat()) {
        *problem = QStringLiteral("socat is not installed");
        return false;
    }
    auto pty = std::make_unique<PtyPair>();
    // The state file lies in the pair's own directory. The path is taken before pty is moved away
    // below.
    const QString state = pty->dir.filePath(QStringLiteral("running"));
    if (!pty->start(QStringLiteral(FERRO_SERIALDEVICE),
                    {QStringLiteral("--capture"), QStringLiteral("300,100"), QStringLiteral("--state"), state})) {
        *problem = QStringLiteral("the simulated serial adapter did not start: ") + QString::fromLocal8Bit(pty->output);
        return false;
    }
    // The globals are set only after a successful start. On failure the local pointer destroys the
    // pair on return and g_serialAdapter stays null, so a later call makes a fresh attempt.
    g_serialAdapter = std::move(pty);
    g_serialState = state;
    return true;
}

// Sends the frame that the editor already holds, without adding it to a list. A count of -1 asks
// these pages to send until stopped. QSpinBox limits a value to its range, so this relies on the
// box allowing -1. The channel is selected first, and if it is missing the failure message lists
// the entries that were offered.
void sendUntilStopped(QWidget *window, const QString &channel)
{
    auto *page = firstPage<ListSendPage>(window);
    QVERIFY(page);
    QTRY_VERIFY2(chooseChannel(page->devChannelBox(), channel),
                 qPrintable(channel + QStringLiteral(" not in: ") + itemsOf(page->devChannelBox())));
    page->sendTimesBox()->setValue(-1);
    page->sendButton()->click();
}

// Writes a diagnostic flow in which each step is a session request followed by a delay. The
// argument counts these pairs, so 100 steps give 200 items. Returns an empty string if the file
// cannot be opened.
QString writeFlow(const QString &path, int steps)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    QByteArray text = "<?xml version = \"1.0\" encoding = \"utf-8\"?>\n<flow>\n";
    for (int i = 0; i < steps; ++i) {
        text += " <item type=\"general\">\n  <desc>Extended session</desc>\n  <functionaddr>false</functionaddr>\n"
                "  <is_crc_cmd>false</is_crc_cmd>\n  <sid>10</sid>\n  <sub_sid>03 - extendedSession</sub_sid>\n"
                "  <data>03</data>\n  <suppress_response>false</suppress_response>\n"
                "  <need_ckeck_resp>false</need_ckeck_resp>\n  <expect_resp_data></expect_resp_data>\n </item>\n"
                " <item type=\"delay\">\n  <desc>Wait</desc>\n  <value>100</value>\n </item>\n";
    }
    text += "</flow>\n";
    f.write(text);
    return path;
}

// Searches column 0 depth first: an item is compared before its children and its children before
// its next sibling, and the first match wins. A null model or no match gives an invalid index. The
// result belongs to the model passed in, so an index found in a source model must not be given to
// a view that shows a proxy of it.
QModelIndex findItem(const QAbstractItemModel *model, const QString &text, const QModelIndex &parent)
{
    for (int r = 0; model && r < model->rowCount(parent); ++r) {
        const QModelIndex i = model->index(r, 0, parent);
        if (i.data().toString() == text)
            return i;
        const QModelIndex below = findItem(model, text, i);
        if (below.isValid())
            return below;
    }
    return QModelIndex();
}

// Serves both DBC send pages. It picks the message EngineData, puts it in the send list by a
// double click and starts the list with an endless count. The checks in works() accept a timed
// send or a schedule in the adapter as well as sending by the program, so they do not depend on
// which of them carries the frame.
void startDbcSend(QWidget *window)
{
    auto *page = firstPage<DbcSendFrame>(window);
    QVERIFY(page);
    QTRY_VERIFY2(chooseChannel(page->devChannelBox(), QStringLiteral("53010203][CAN1]")), qPrintable(itemsOf(page->devChannelBox())));
    QModelIndex engine;
    // The messages may appear only after the channel has been chosen, so the search is repeated
    // until it finds one. It runs on the proxy that the view shows, which makes the index valid
    // for the view calls below.
    QTRY_VERIFY((engine = findItem(page->messageProxy(), QStringLiteral("EngineData"))).isValid());
    page->messageView()->setCurrentIndex(engine);
    // The signal is emitted by hand in place of a mouse double click, which would need the item's
    // position on screen.
    emit page->messageView()->doubleClicked(engine);
    child<QSpinBox>(page, "spinBoxListSendTimes")->setValue(-1);
    child<QPushButton>(page, "pushButtonListSend")->click();
}

// Sets up the window to turn a CAN frame into a PWM output and then sends the matching frame from
// another node. The identifier entered in the box and the one in the frame must agree, here 0x123,
// or the frame is not taken as the control frame.
void startCanToPwm(QWidget *window)
{
    auto *w = qobject_cast<DialogCAN2PWM *>(window);
    QVERIFY(w);
    QTRY_VERIFY(chooseChannel(child<QComboBox>(window, "comboBoxDevAndChannelCAN"), QStringLiteral("53010203][CAN1]")));
    auto *pwm = child<QComboBox>(window, "comboBoxDevAndChannelPWM");
    QVERIFY(pwm);
    QTRY_VERIFY2(chooseChannel(pwm, QStringLiteral("53010509][LIN1]")), qPrintable(itemsOf(pwm)));
    child<QSpinBox>(window, "spinBoxCANID")->setValue(0x123);
    // The control frame is sent just once, so the window must be listening before it goes out; an
    // earlier frame would be missed and the output would not start.
    QTRY_VERIFY(w->ready() && w->listening());
    // The control frame comes from a node on the bus: 22 kHz at 50 %.
    CANFD_MSG frame{};
    frame.ID = 0x123;
    frame.DLC = 8;
    const uint8_t data[8] = {0x64, 0x10, 0x64, 0x10, 0x32, 0x00, 0x00, 0x00};
    // The length copied, the size of the array and the DLC all have to be 8. Changing one of them
    // means changing the others.
    std::memcpy(frame.Data, data, sizeof data);
    QVERIFY(podsim::transmitOnBus(kDemo, 0, frame) > 0);
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. An entry holds, in order, the window's slot name, the function that starts its
// channels, the steps a user takes in the window, an optional check that the work is under way,
// and an optional text. The chip stations and button benches are appended in loops after the fixed
// part.
const QList<Work> &works()
{
    static const QList<Work> list = [] {
        QList<Work> l = {
            // The relay run by the program: 0x100 heard on CAN1 is sent as 0x200 on CAN2.
            {"CANRelayAct_triggered", startRelayChannels,
             [](QWidget *window) {
                 auto *relay = qobject_cast<DialogCanRelay *>(window);
                 QVERIFY(relay);
                 auto *box = child<QComboBox>(window, "comboBoxCANDevAndChannel");
                 QVERIFY(box);
                 // The handle alone is enough here, because chooseChannel takes the first entry
                 // that contains it.
                 QTRY_VERIFY(chooseChannel(box, QStringLiteral("53010509")));
                 // Cleared first so that the new rule is the only one and sits in row 0, which the
                 // edits below address by number.
                 relay->on_pushButtonClear_clicked();
                 relay->on_pushButtonAddNew_clicked();
                 QCOMPARE(ListView::rows(relay->table()), 1);
                 QVERIFY(ListView::edit(relay->table(), 0, 1, 0x100));
                 QVERIFY(ListView::edit(relay->table(), 0, 9, 0x200));
                 // The chooser is a static of the dialog class, so it stays in force after this
                 // window is gone. It has to be set before the conversion is started below.
                 DialogCanRelay::setChooser([](unsigned char, unsigned char *type, unsigned char *tran) {
                     *type = 0x88;
                     *tran = 1;
                     return true;
                 });
                 relay->on_pushButtonConvertOnline_clicked();
             },
             [](QWidget *window) {
                 auto *relay = qobject_cast<DialogCanRelay *>(window);
                 return relay && relay->running();
             }},
            // An endless list of two steps on LIN3 as PWM output.
            {"PWMListOutLAct_triggered", startPwmChannel,
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogPWMListOut *>(window);
                 QVERIFY(w);
                 auto *box = child<QComboBox>(window, "comboBoxDevAndChannel");
                 QVERIFY(box);
                 QTRY_VERIFY(chooseChannel(box, QStringLiteral("55020301][LIN3]")));
                 PwmListFile::Row a;
                 a.frequency = 1000;
                 a.duty = 25;
                 a.time = QStringLiteral("20");
                 // b starts as a copy of a, so both steps keep the time of 20 and differ only in
                 // frequency and duty: 1000 at 25, then 2000 at 50.
                 PwmListFile::Row b = a;
                 b.frequency = 2000;
                 b.duty = 50;
                 w->setRows({a, b});
                 auto *loops = child<QSpinBox>(window, "spinBoxLoopCount");
                 QVERIFY(loops);
                 // The loop count goes to the largest value the box allows, whatever that is, so
                 // that the list does not end by itself while the window is being closed.
                 loops->setValue(loops->maximum());
                 child<QPushButton>(window, "pushButtonStart")->click();
             },
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogPWMListOut *>(window);
                 return w && w->isRunning();
             },
             "55020301 LIN3 PWM output"},
            // PWM output on LIN3.
            {"PWMOutAct_triggered", startPwmChannel,
             [](QWidget *window) {
                 QVERIFY(qobject_cast<DialogPWM *>(window));
                 selectAndClick(window, "comboBoxDevAndChannel", QStringLiteral("55020301][LIN3]"), "pushButtonStart");
             },
             {}, "55020301 LIN3 PWM output"},
            // PWM capture on LIN4.
            {"PWMSnifferAct_triggered", startCaptureChannel,
             [](QWidget *window) {
                 QVERIFY(qobject_cast<DialogPWMSniffer *>(window));
                 selectAndClick(window, "comboBoxDevAndChannel", QStringLiteral("55020301][LIN4]"), "pushButtonPWMCap");
             },
             {}, "55020301 LIN4"},
            // The online conversion of one rule, CAN1 to LIN1 of the demo adapter.
            {"CAN2LINAct_triggered", startDemoCanAndLin,
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogCAN2LIN *>(window);
                 QVERIFY(w);
                 auto *can = child<QComboBox>(window, "comboBoxCANDevAndChannel");
                 QVERIFY(can);
                 QTRY_VERIFY(chooseChannel(can, QStringLiteral("53010203][CAN1]")));
                 // Clearing comes before adding, so the conversion runs with one rule and not with
                 // rules left from earlier. Only the CAN channel is chosen here; the rest of the
                 // rule keeps the window's own defaults.
                 w->on_pushButtonClear_clicked();
                 w->on_pushButtonAddNew_clicked();
                 w->on_pushButtonConvertOnline_clicked();
             },
             {}},
            // The key trigger stores a key of CAN1 frames in the demo adapter
            // (the store runs in the image part's worker).
            {"CANLINKeyConfigAct_triggered", startDemoCan,
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogCANLINKey *>(window);
                 QVERIFY(w);
                 auto *devices = child<QComboBox>(window, "comboBoxDevHandle");
                 QVERIFY(devices);
                 // findData gives -1 if the adapter is not in the box, which clears the selection.
                 // The comparison of the current device on the next line then fails, so keys are
                 // not written to another adapter.
                 devices->setCurrentIndex(devices->findData(kDemo));
                 QCOMPARE(w->currentDevice().DevHandle, int(kDemo));
                 // The braces set all other fields to zero, so the eight data bytes need no
                 // filling. The same frame is stored sixty times in the list file below.
                 OFFLINE_CAN_DATA frame = {};
                 frame.ID = 0x123;
                 frame.DelayMs = 10;
                 frame.SendTimes = 1;
                 frame.DataLen = 8;
                 const QString list = TestEnv::root() + QStringLiteral("/closing-key.canlist");
                 QList<OFFLINE_CAN_DATA> frames;
                 for (int i = 0; i < 60; ++i)
                     frames << frame;
                 QVERIFY(KeyListFrames::writeCan(list, frames));
                 QTableView *t = w->singleTable();
                 QVERIFY(ListView::tick(t, 0, DialogCANLINKey::SSel, true));
                 QVERIFY(ListView::choose(t, 0, DialogCANLINKey::SType, 0));    // CAN
                 QVERIFY(ListView::choose(t, 0, DialogCANLINKey::SChannel, 0)); // CAN1
                 QVERIFY(ListView::edit(t, 0, DialogCANLINKey::SFile, list));
                 child<QPushButton>(window, "pushButtonWrite")->click();
             },
             {}},
            // CAN frames on CAN1 drive a PWM output: a matching frame starts it.
            {"CAN2PWMAct_triggered", startDemoCan, startCanToPwm,
             [](QWidget *) { return adapterRuns(kRelay, "PWM output"); }},
            // The status of CAN1 is polled from the open.
            {"CANStatusAct_triggered", startDemoCan, [](QWidget *window) { QVERIFY(qobject_cast<DialogCANStatus *>(window)); },
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogCANStatus *>(window);
                 return w && w->polling();
             }},
            // The bus load of CAN1 saved to a file as it is measured.
            {"CANBusLoadRate_triggered", startDemoCan,
             [](QWidget *window) {
                 QVERIFY(qobject_cast<DialogCANLoadRate *>(window));
                 const QString file = TestEnv::root() + QStringLiteral("/busload.csv");
                 // Removing the file first makes sure that what is found there later was written
                 // by this run.
                 QFile::remove(file);
                 // The answer for the file dialog has to be queued before the click, since the
                 // click is what opens the dialog. The flash loaders below follow the same order.
                 g_files->acceptNext({file}, QStringLiteral("Comma separated value(*.csv)"));
                 child<QPushButton>(window, "pushButtonSaveToFile")->click();
             },
             {}},
            // A list of requests to the demo ECU, half a second apart.
            {"CANBusUDS_triggered", startDemoCan,
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogCANUDS *>(window);
                 QVERIFY(w);
                 // Waits until the window serves the demo adapter, as the requests are meant for
                 // the ECU behind it.
                 QTRY_COMPARE(w->servedHandle(), int(kDemo));
                 QList<UdsListFile::Row> rows;
                 // Forty requests with a delay of 500 ms each keep the list busy for about 20
                 // seconds.
                 for (int i = 0; i < 40; ++i) {
                     UdsListFile::Row r;
                     r.name = QStringLiteral("session %1").arg(i);
                     r.pdu = QStringLiteral("10 03");
                     r.check = false;
                     r.delay = QStringLiteral("500");
                     rows << r;
                 }
                 w->console()->setTableRows(rows);
                 child<QPushButton>(w->console(), "pushButtonListSend")->click();
             },
             {}},
            // The demo LDF's schedule run in a loop on LIN1 of the demo adapter.
            {"LDFSend_triggered", startDemoLin,
             [](QWidget *window) {
                 selectAndClick(window, "comboBoxDevAndChannel", QStringLiteral("53010203][LIN1]"), "pushButtonCycleExe");
             },
             {}, "53010203 LIN1 schedule"},
            // A list file of one frame every 10 ms, sent on CAN1 of the demo adapter.
            {"CANListFileSend_triggered", startDemoCan,
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogCANListFileSend *>(window);
                 QVERIFY(w);
                 const QString file = TestEnv::root() + QStringLiteral("/closing.canlist");
                 const QStringList row = {QStringLiteral("1"), QStringLiteral("123"), QStringLiteral("8"), QStringLiteral("01 02"),
                                          CanSendText::standardFrame(), CanSendText::can(), CanSendText::dataFrame(),
                                          QStringLiteral("10"), QStringLiteral("100000"), QString(), CanSendText::e2eOff(),
                                          QStringLiteral("0")};
                 // The file is written and checked before it is added to the table, and the row
                 // count is compared before the send button is pressed. A file that could not be
                 // read thus fails here and not as a send that does nothing.
                 QVERIFY(CanListFile::write(file, {}, {row}, true));
                 QTRY_VERIFY(chooseChannel(child<QComboBox>(window, "comboBoxDevAndChannel"), QStringLiteral("53010203][CAN1]")));
                 w->addFileToTable(file, 600000);
                 QCOMPARE(w->rows().size(), 1);
                 child<QPushButton>(window, "pushButtonListSend")->click();
             },
             {}},
            // The CAN send page: one frame every 10 ms on CAN1, endlessly.
            {"SendCANDataNormal_triggered", startDemoCan,
             [](QWidget *window) {
                 auto *box = child<QComboBox>(window, "comboBoxDevAndChannel");
                 QVERIFY(box);
                 QTRY_VERIFY(chooseChannel(box, QStringLiteral("53010203][CAN1]")));
                 // On this page a count of 0 means sending without end, while the list pages use
                 // -1.
                 child<QSpinBox>(window, "spinBoxSendTimes")->setValue(0);
                 child<QSpinBox>(window, "spinBoxMsgPeriod")->setValue(10);
                 child<QSpinBox>(window, "spinBoxSendMsgNum")->setValue(1);
                 child<QPushButton>(window, "pushButtonSend")->click();
             },
             [](QWidget *window) {
                 // Whether the page is sending is read from the caption of its button, which shows
                 // the stop text during a send. The caption is compared with the program's own
                 // text, so a change of wording there is followed here.
                 auto *send = window->findChild<QPushButton *>(QStringLiteral("pushButtonSend"));
                 return send && send->text() == CanSendText::stop();
             }},
            // A LIN trace of a minute played on LIN1 of the demo adapter.
            {"LINPlayBack_triggered", startDemoLin,
             [](QWidget *window) {
                 playTrace(window, QStringLiteral("53010203][LIN1]"),
                           writeLinTrace(TestEnv::root() + QStringLiteral("/closing-lin.asc"), 3000));
             },
             {}, "53010203 LIN1 schedule"},
            // The LIN button test on LIN1 of the demo adapter.
            {"on_ButtonTestAct", startDemoLin,
             [](QWidget *window) {
                 auto *w = qobject_cast<ButtonBench::DialogCarBntTest *>(window);
                 QVERIFY(w);
                 QTRY_VERIFY(chooseChannel(w->channelBox(), QStringLiteral("53010203][LIN1]")));
                 child<QPushButton>(window, "pushButtonStart")->click();
             },
             {}, "53010203 LIN1 schedule"},
            // A CAN trace of a minute, played on CAN1 of the demo adapter in a loop.
            {"CANPlayBack_triggered", startDemoCan,
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogCANPlayback *>(window);
                 QVERIFY(w);
                 QTRY_VERIFY(chooseChannel(child<QComboBox>(window, "comboBoxDevAndChannel"), QStringLiteral("53010203][CAN1]")));
                 child<QCheckBox>(window, "checkBoxSendToBus")->setChecked(true);
                 child<QCheckBox>(window, "checkBoxRepeatSend")->setChecked(true);
                 // As in playTrace, the spy is connected before the conversion starts so that the
                 // signal cannot be missed.
                 ThreadSignalSpy added(w, &DialogCANPlayback::filesAdded);
                 const QString trace = writeTrace(TestEnv::root() + QStringLiteral("/closing-trace.asc"), 60000);
                 QVERIFY(!trace.isEmpty());
                 w->convertFiles({trace});
                 QVERIFY(added.wait(30000));
                 QCOMPARE(w->rowCount(), 1);
                 child<QPushButton>(window, "pushButtonListSend")->click();
             },
             {}},
            // The PWM output of the serial test and its capture, polling every
            // 100 ms.
            {"SerialTestAct_triggered", startSerialAdapter,
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogSerialTest *>(window);
                 QVERIFY(w);
                 QVERIFY(g_serialAdapter);
                 // Both records are global, so they are reset before the signals are connected and
                 // then describe this window alone.
                 g_serialExchanges.clear();
                 g_serialReplies = 0;
                 // Stamps the time of each request except the two stop commands, so that
                 // g_serialExchanges shows the polling and not the shutdown. With w as the context
                 // object the connection ends when the window is destroyed.
                 QObject::connect(w->exchange(), &SerialExchange::started, w, [](int tag) {
                     if (tag != DialogSerialTest::PwmStop && tag != DialogSerialTest::CapStop)
                         g_serialExchanges << podsim::nowUs();
                 });
                 QObject::connect(w->exchange(), &SerialExchange::finished, w,
                                  [](int, const QByteArray &) { ++g_serialReplies; });
                 child<QComboBox>(window, "comboBoxSerialPort")->setCurrentText(g_serialAdapter->port);
                 child<QPushButton>(window, "pushButtonPWMOutStart")->click();
                 // Waits until both the adapter and the window report the output as running before
                 // the capture is started. The output is thus known to be up on its own account,
                 // and the capture's exchanges do not blur that check.
                 QTRY_VERIFY_WITH_TIMEOUT(adapterRuns(0, "PWM output") && w->isOutputRunning(), 5000);
                 child<QSpinBox>(window, "spinBoxPWMSnifferUpdateTime")->setValue(100);
                 child<QPushButton>(window, "pushButtonPWMCap")->click();
             },
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogSerialTest *>(window);
                 // Polling, and the adapter has answered.
                 return w && w->isCaptureRunning() && g_serialReplies > 0 && adapterRuns(0, "PWM output");
             }},
            // A list of S_WRITEs a minute long, played on the ELINS master.
            {"ELINSPlayBack_triggered", startElinsChannel,
             [](QWidget *window) {
                 playTrace(window, QStringLiteral("55020301]"),
                           writeElinsTrace(TestEnv::root() + QStringLiteral("/closing-elins.csv"), 3000));
             },
             {}, "55020301 ELINS1 schedule"},
            // A LIN list file of one frame every 10 ms, sent on LIN1 of the demo adapter.
            {"LINListFileSend_triggered", startDemoLin,
             [](QWidget *window) {
                 auto *w = qobject_cast<ListFileSendWindow *>(window);
                 QVERIFY(w);
                 const QString file = TestEnv::root() + QStringLiteral("/closing.linlist");
                 const QStringList row = {QStringLiteral("1"), QStringLiteral("主机写"), QStringLiteral("增强校验"),
                                          QStringLiteral("10"), QStringLiteral("01 02"), QStringLiteral("10"),
                                          QStringLiteral("100000"), QString(), QStringLiteral("禁止"), QStringLiteral("0")};
                 QVERIFY(LinListFile::write(file, {row}, true));
                 QTRY_VERIFY(chooseChannel(child<QComboBox>(window, "comboBoxDevAndChannel"), QStringLiteral("53010203][LIN1]")));
                 w->addFileToTable(file, 600000);
                 QCOMPARE(w->rows().size(), 1);
                 child<QPushButton>(window, "pushButtonListSend")->click();
             },
             {}, "53010203 LIN1 schedule"},
            // A SENT fast list of one frame every 10 ms on SENT1, endlessly.
            {"SendSentDataNormal_triggered", startSentMaster,
             [](QWidget *window) {
                 QWidget *page = firstPage<QWidget>(window);
                 QVERIFY(page);
                 QTRY_VERIFY(chooseChannel(child<QComboBox>(page, "comboBoxDevAndChannel"), QStringLiteral("55020301][SENT1]")));
                 // The frame has to be in the list before the list is sent. The cycle box is set
                 // in between, so that the list repeats from its start.
                 child<QPushButton>(page, "pushButtonFastChAddToList")->click();
                 child<QCheckBox>(page, "checkBoxFastChCycleSendList")->setChecked(true);
                 child<QPushButton>(page, "pushButtonFastChListSend")->click();
             },
             [](QWidget *) { return adapterRuns(kMulti, "SENT fast list"); }, "55020301 SENT1 fast list"},
            // A SIF list on SIF2, endlessly.
            {"SendSifDataNormal_triggered", startSifMaster,
             [](QWidget *window) {
                 auto *page = firstPage<FormSendSifMsg>(window);
                 QVERIFY(page);
                 QTRY_VERIFY(chooseChannel(child<QComboBox>(page, "comboBoxDevAndChannel"), QStringLiteral("55020301][SIF2]")));
                 page->setRows({{"1", "E8 03 90 81", "300", "1", "", ""}});
                 child<QCheckBox>(page, "checkBoxCycleSendList")->setChecked(true);
                 child<QPushButton>(page, "pushButtonListSend")->click();
             },
             [](QWidget *) { return adapterRuns(kMulti, "SIF list"); }, "55020301 SIF2 list"},
            // The K-line list of the examples on KWP4, endlessly (the
            // program paces it).
            {"SendKWPDataNormal_triggered", startKwp,
             [](QWidget *window) {
                 // The program itself paces this list, so there is no list in the adapter to ask
                 // for. That is why the check below is sending() and not adapterRuns().
                 auto *page = firstPage<FormSendKWPMsg>(window);
                 QVERIFY(page);
                 QTRY_VERIFY(chooseChannel(page->devChannelBox(), QStringLiteral("55020301][KWP4]")));
                 QVERIFY(page->openListFile(QStringLiteral(FERRO_EXAMPLES "/kwp-demo.kwplist")));
                 page->sendTimesBox()->setValue(-1);
                 page->listSendButton()->click();
             },
             [](QWidget *) { return sending(); }, "55020301 LIN4"},
            // ELINS and LUMIBUS: the editor's frame played by the adapter until stopped.
            {"SendELINSDataNormal_triggered", startElinsChannel,
             [](QWidget *window) { sendUntilStopped(window, QStringLiteral("55020301][ELINS1]")); },
             [](QWidget *) { return adapterRuns(kMulti, "ELINS schedule"); }, "55020301 ELINS1 schedule"},
            {"SendLUMIBUSDataNormal_triggered", startLumibus,
             [](QWidget *window) { sendUntilStopped(window, QStringLiteral("55020301][LUMIBUS-2]")); },
             [](QWidget *) { return adapterRuns(kMulti, "LUMIBUS list"); }, "55020301 CAN2"},
            // EUCAN and UART-CAN: the editor's frame sent by the adapter until stopped.
            {"SendEUCANDataNormal_triggered", startEucan,
             [](QWidget *window) { sendUntilStopped(window, QStringLiteral("55020301][EUCAN2]")); },
             [](QWidget *) { return adapterRuns(kMulti, "EUCAN list"); }, "55020301 CAN2"},
            {"SendUCANDataNormal_triggered", startUcan,
             [](QWidget *window) { sendUntilStopped(window, QStringLiteral("55000010][UCAN1]")); },
             [](QWidget *) { return adapterRuns(kNet, "UART-CAN list"); }, "55000010 CAN1"},
            // An NCAN list of a write and a read, endlessly.
            {"SendNCANDataNormal_triggered", startNcan,
             [](QWidget *window) {
                 auto *page = firstPage<FormSendNCANMsg>(window);
                 QVERIFY(page);
                 QTRY_VERIFY(chooseChannel(page->devChannelBox(), QStringLiteral("55000010][NCAN1]")));
                 QVERIFY(page->setListRows({{"1", "写数据", "18", "5", "0", "4", "01 02 03 04", "20000", "1", ""},
                                            {"1", "读数据", "18", "5", "0", "4", "", "20000", "1", ""}}));
                 // click() toggles the box, so this relies on it being unchecked when the page
                 // opens. The LDF pages below test isChecked() first.
                 page->cycleBox()->click();
                 page->listSendButton()->click();
             },
             [](QWidget *) { return adapterRuns(kNet, "NCAN list"); }, "55000010 CAN1"},
            // The MeLiBu list of the examples, endlessly.
            {"SendMeLiBuDataNormal_triggered", startMelibu,
             [](QWidget *window) {
                 auto *page = firstPage<FormSendMeLiBuMsg>(window);
                 QVERIFY(page);
                 QTRY_VERIFY(chooseChannel(page->devChannelBox(), QStringLiteral("55000010][MeLiBu2]")));
                 QVERIFY(page->openListFile(QStringLiteral(FERRO_EXAMPLES "/melibu-demo.melibulist")));
                 // Toggles as well, and so relies on the box still being unchecked after the list
                 // file has been opened.
                 page->cycleBox()->click();
                 page->listSendButton()->click();
             },
             [](QWidget *) { return adapterRuns(kNet, "MeLiBu list"); }, "55000010 MeLiBu2 list"},
            // The LIN send page: a master write and a read of 0x01 in a loop on
            // LIN1 of the classic adapter.
            {"SendLINDataNormal_triggered", startClassicLin,
             [](QWidget *window) {
                 auto *page = firstPage<FormSendLINMsg>(window);
                 QVERIFY(page);
                 QTRY_VERIFY(chooseChannel(child<QComboBox>(page, "comboBoxDevAndChannel"), QStringLiteral("43010305][LIN1]")));
                 page->setRows({{"1", "主机写", "增强校验", "3C", "01 02 03 04 05 06 07 08", "20", "1", "", "禁止", "0"},
                                {"1", "主机读", "增强校验", "01", "", "20", "1", "", "禁止", "0"}});
                 child<QCheckBox>(page, "checkBoxCycleSendList")->setChecked(true);
                 child<QPushButton>(page, "pushButtonListSend")->click();
             },
             [](QWidget *) { return adapterRuns(kClassic, "LIN schedule") || sending(); }, "43010305 LIN1 schedule"},
            // The LDF list send: the demo LDF's NormalTable in a loop on LIN1 of
            // the classic adapter.
            {"LDFListSend_triggered", startClassicLin,
             [](QWidget *window) {
                 auto *page = firstPage<FormLINSendLDF>(window);
                 QVERIFY(page);
                 QTRY_VERIFY(chooseChannel(child<QComboBox>(page, "comboBoxDevAndChannel"), QStringLiteral("43010305][LIN1]")));
                 // The tree view shows a proxy, but the search runs on the source model and the
                 // index passed to addTreeItem belongs to that model.
                 auto *proxy = qobject_cast<QSortFilterProxyModel *>(page->frameTree()->model());
                 QVERIFY(proxy);
                 const QAbstractItemModel *tree = proxy->sourceModel();
                 QModelIndex normal;
                 // Looks for the table among the children of the top-level items and no deeper.
                 // The outer loop ends once an index is found.
                 for (int top = 0; top < tree->rowCount() && !normal.isValid(); ++top)
                     for (int k = 0; k < tree->rowCount(tree->index(top, 0)); ++k)
                         if (tree->index(k, 0, tree->index(top, 0)).data().toString() == QStringLiteral("NormalTable"))
                             normal = tree->index(k, 0, tree->index(top, 0));
                 QVERIFY(normal.isValid());
                 page->addTreeItem(normal);
                 if (!page->cycleBox()->isChecked())
                     page->cycleBox()->click();
                 page->listSendButton()->click();
             },
             [](QWidget *) { return adapterRuns(kClassic, "LIN schedule") || sending(); }, "43010305 LIN1 schedule"},
            // The DBC send pages: EngineData on CAN1 until stopped.
            {"CANDBCSend_triggered", startDemoCan, startDbcSend,
             [](QWidget *) { return adapterRuns(kDemo, "timed send") || adapterRuns(kDemo, "CAN schedule") || sending(); }},
            {"CANDBCChangedSend_triggered", startDemoCan, startDbcSend,
             [](QWidget *) { return adapterRuns(kDemo, "timed send") || adapterRuns(kDemo, "CAN schedule") || sending(); }},
            // The LDF signal-change send: the demo LDF's NormalTable in a loop
            // on LIN1 of the classic adapter.
            {"LDFListSendChanged_triggered", startClassicLin,
             [](QWidget *window) {
                 auto *page = firstPage<FormLINSendLDFChanged>(window);
                 QVERIFY(page);
                 QTRY_VERIFY(chooseChannel(page->channelBox(), QStringLiteral("43010305][LIN1]")));
                 auto *proxy = qobject_cast<QSortFilterProxyModel *>(page->frameTree()->model());
                 QVERIFY(proxy);
                 // The same search as on the other LDF page, but done by findItem, which goes
                 // through all levels. It too runs on the source model behind the proxy.
                 const QModelIndex frame = findItem(proxy->sourceModel(), QStringLiteral("NormalTable"));
                 QVERIFY(frame.isValid());
                 page->addTreeItem(frame);
                 QVERIFY(!page->sendList().isEmpty());
                 if (!page->cycleBox()->isChecked())
                     page->cycleBox()->click();
                 page->listSendButton()->click();
             },
             [](QWidget *) { return adapterRuns(kClassic, "LIN schedule") || sending(); }, "43010305 LIN1 schedule"},
            // LIN UDS diagnostics: a hundred session requests to the slave on
            // LIN2 of the demo adapter, 100 ms apart.
            {"LINUDSSend_triggered", startDemoLin,
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogLINUDS *>(window);
                 QVERIFY(w);
                 QTRY_VERIFY(chooseChannel(child<QComboBox>(window, "comboBoxDevAndChannel"), QStringLiteral("53010203][LIN1]")));
                 child<QSpinBox>(window, "spinBoxNAD")->setValue(0x01);
                 // The list is emptied first, so that only the requests added below are sent. A
                 // hundred of them with a delay of 100 ms take about ten seconds.
                 QVERIFY(ListView::empty(w->console(), "tableWidgetUDSList"));
                 for (int i = 0; i < 100; ++i)
                     w->console()->addRowFromV2Fields({"1", "Session", "10 03", "0", "0 ", "100"});
                 child<QPushButton>(w->console(), "pushButtonListSend")->click();
             },
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogLINUDS *>(window);
                 return w && w->console()->isSending();
             },
             "53010203 LIN1 schedule"},
            // LIN UDS request lists: a session request to NAD 01, a thousand times.
            {"LINUDSListSend_triggered", startDemoLin,
             [](QWidget *window) {
                 auto *page = firstPage<FormSendUDSLINMsg>(window);
                 QVERIFY(page);
                 QTRY_VERIFY(chooseChannel(child<QComboBox>(page, "comboBoxDevAndChannel"), QStringLiteral("53010203][LIN1]")));
                 QVERIFY(ListView::empty(page, "tableWidget"));
                 page->addRowFromFields({"1", "0x3C", "0x3D", "1", "0x10", "03", "0", "1", "10", "100", "0"});
                 child<QSpinBox>(page, "spinBoxListSendTimes")->setValue(1000);
                 child<QPushButton>(page, "pushButtonListSend")->click();
             },
             [](QWidget *) { return sending(); }, "53010203 LIN1 schedule"},
            // CAN UDS flash: a flow of a hundred session requests to the ECU
            // behind CAN1 of the demo adapter.
            {"CANUDSBootloaderAct_triggered", startDemoCan,
             [](QWidget *window) {
                 QVERIFY(qobject_cast<DialogCANUDSBootloader *>(window));
                 QTRY_VERIFY(chooseChannel(child<QComboBox>(window, "comboBoxDevChannel"), QStringLiteral("53010203][CAN1]")));
                 const QString flow = writeFlow(TestEnv::root() + QStringLiteral("/closing-can.tflash"), 100);
                 QVERIFY(!flow.isEmpty());
                 g_files->acceptNext({flow});
                 own<QToolButton>(window, "toolButtonOpenFile")->click();
                 // Pressing the open button reads the flow. An empty step list means the file was
                 // not accepted, and starting then would do no work that the check could see.
                 QVERIFY(!qobject_cast<DialogCANUDSBootloader *>(window)->steps().isEmpty());
                 child<QPushButton>(window, "pushButtonStart")->click();
             },
             [](QWidget *) { return sending(); }},
            // LIN UDS flash: the same flow to the slave on LIN2 of the demo adapter.
            {"LINUDSBootloaderAct_triggered", startDemoLin,
             [](QWidget *window) {
                 QVERIFY(qobject_cast<DialogLINUDSBootloader *>(window));
                 QTRY_VERIFY(chooseChannel(child<QComboBox>(window, "comboBoxDevAndChannel"), QStringLiteral("53010203][LIN1]")));
                 const QString flow = writeFlow(TestEnv::root() + QStringLiteral("/closing-lin.tflash"), 100);
                 QVERIFY(!flow.isEmpty());
                 g_files->acceptNext({flow});
                 own<QAbstractButton>(window, "pushButtonOpenFile")->click();
                 QVERIFY(!qobject_cast<DialogLINUDSBootloader *>(window)->steps().isEmpty());
                 child<QPushButton>(window, "pushButtonUpgrate")->click();
             },
             [](QWidget *) { return sending(); }, "53010203 LIN1 schedule"},
        };
        // The chip stations: "Program All" of one row of the chip bench.
        const QList<QPair<const char *, StationRun>> stations = {
            {"IndieFlashLoaderAct_triggered", {0, nullptr, false}},
            {"TinychipFlashLoaderAct_triggered", {2, "19200", false}},
            {"MLXFlashLoaderAct_triggered", {4, nullptr, false}},
            {"ElmosFlashLoaderAct_triggered", {6, "24", true}},
        };
        // The entries have no start function, because startStation itself waits for the bench's
        // row to appear. Each lambda keeps a copy of its StationRun, since the list it comes from
        // ends with this function. The speed in it is a pointer to a string literal and so stays
        // valid.
        for (const auto &st : stations) {
            const StationRun run = st.second;
            l.append({st.first, {}, [run](QWidget *window) { startStation(window, run); },
                      [](QWidget *window) {
                          // A run under way, not only the batch armed.
                          auto *station = qobject_cast<ChipStation *>(window);
                          return station && station->keeper()->anyRunning();
                      }});
        }
        // The button test benches: the key module on CAN1 of the demo adapter.
        for (const char *bench :
             {"on_CarButtonTestAct", "on_CarButtonTestActUMAT", "on_CarButtonTestActPAVO", "on_CarButtonTestActGL6Y",
              "on_CarButtonTestActTW4K", "on_CarButtonTestActJD9S", "on_CarButtonTestActBH7R",
              "on_CarButtonTestActBH7R_KB", "on_CarButtonTestActBH7R_P", "on_CarButtonTestActR362"})
            l.append({bench, QLatin1String(bench) == QLatin1String("on_CarButtonTestActBH7R_P") ? startDemoCanAndLin : startDemoCan,
                      startButtonBench, {}, "key module"});
        return l;
    }();
    return list;
}

// Does for any channel index what startLinMaster does for the first one. The use text is the same
// in both, so a channel started by one is recognised and kept by the other; a change of the
// settings in one has to be made in both.
bool startLinMasterOn(MainWindow &main, quint32 handle, int channel, QString *problem)
{
    return startOn(main, handle, DockWalk::Port::LIN, channel, BUS_LIN, QStringLiteral("LIN master, demo.ldf"),
                   [](QDialog *d) {
                       chooseIn(d, "comboBoxMasterMode", QStringLiteral("主机"));
                       if (auto *ldf = d->findChild<QLineEdit *>(QStringLiteral("lineEditLDFFileName")))
                           ldf->setText(QStringLiteral(FERRO_EXAMPLES "/demo.ldf"));
                   },
                   problem);
}

// Returns a function that presses the named button on the window's first page. It keeps the
// pointer and not a copy of the text, so button must be a string literal or live as long as the
// returned function.
std::function<void(QWidget *)> pressNamed(const char *button)
{
    return [button](QWidget *window) {
        auto *b = child<QPushButton>(firstPage<QWidget>(window), button);
        QVERIFY(b);
        b->click();
    };
}

// Presses the button that sends the editor's frame. pressListSend presses the one for the list on
// the same kind of page, so the choice between them in switches() decides which of the two is
// sent.
void pressSend(QWidget *window)
{
    auto *page = firstPage<ListSendPage>(window);
    QVERIFY(page);
    page->sendButton()->click();
}

void pressListSend(QWidget *window)
{
    auto *page = firstPage<ListSendPage>(window);
    QVERIFY(page);
    page->listSendButton()->click();
}

// Send windows from works() paired with a second channel, mostly on another adapter. An entry
// holds the slot name, the function that starts the channel, the text chooseChannel looks for, and
// the press that starts sending there. The text must name the channel the start function opens:
// CAN index 0 of kNet started as ELINS is listed as "55000010][ELINS1]".
const QList<Switch> &switches()
{
    using P = DockWalk::Port;
    static const QList<Switch> list = {
        {"SendCANDataNormal_triggered", startRelayChannels, "53010509][CAN1]", pressNamed("pushButtonSend")},
        {"SendSentDataNormal_triggered",
         [](MainWindow &m, QString *p) {
             // Uses the same use text as startSentMaster, but on another adapter and channel, so
             // it has its own key in g_channelUses and does not disturb the channel started there.
             return startOn(m, kRelay, P::LIN, 1, BUS_SENT, QStringLiteral("SENT master"),
                            [](QDialog *d) { chooseIn(d, "comboBoxMasterMode", QStringLiteral("SENT-主机")); }, p);
         },
         "53010509][SENT2]", pressNamed("pushButtonFastChListSend")},
        {"SendSifDataNormal_triggered",
         [](MainWindow &m, QString *p) {
             return startOn(m, kClassic, P::LIN, 1, BUS_SIF, QStringLiteral("SIF master"),
                            [](QDialog *d) { chooseIn(d, "comboBoxMode", QStringLiteral("主机")); }, p);
         },
         "43010305][SIF2]", pressNamed("pushButtonListSend")},
        {"SendKWPDataNormal_triggered",
         [](MainWindow &m, QString *p) { return startOn(m, kNet, P::LIN, 2, BUS_KWP, QStringLiteral("K-line"), {}, p); },
         "55000010][KWP3]", pressNamed("pushButtonListSend")},
        {"SendELINSDataNormal_triggered",
         [](MainWindow &m, QString *p) { return startMaster(m, kNet, 0, BUS_ELINS, QStringLiteral("ELINS master"), p); },
         "55000010][ELINS1]", pressSend},
        {"SendLUMIBUSDataNormal_triggered",
         [](MainWindow &m, QString *p) { return startMaster(m, kNet, 1, BUS_LUMIBUS, QStringLiteral("LUMIBUS master"), p); },
         "55000010][LUMIBUS-2]", pressSend},
        {"SendEUCANDataNormal_triggered",
         [](MainWindow &m, QString *p) {
             return startMaster(m, kNet, 1, BUS_EUCAN, QStringLiteral("EUCAN master"), p,
                                [](QDialog *d) { chooseIn(d, "comboBoxBusProtocol", QStringLiteral("ELMOS")); });
         },
         "55000010][EUCAN2]", pressSend},
        {"SendUCANDataNormal_triggered",
         [](MainWindow &m, QString *p) { return startMaster(m, kMulti, 0, BUS_UARTCAN, QStringLiteral("UART-CAN master"), p); },
         "55020301][UCAN1]", pressSend},
        {"SendNCANDataNormal_triggered",
         [](MainWindow &m, QString *p) { return startMaster(m, kMulti, 1, BUS_NCAN, QStringLiteral("NCAN master"), p); },
         "55020301][NCAN2]", pressListSend},
        {"SendMeLiBuDataNormal_triggered",
         [](MainWindow &m, QString *p) {
             return startMaster(m, kMulti, 0, BUS_MELIBU, QStringLiteral("MeLiBu master"), p,
                                [](QDialog *d) { chooseIn(d, "comboBoxBusVer", QStringLiteral("V2.0")); });
         },
         "55020301][MeLiBu1]", pressListSend},
        {"SendLINDataNormal_triggered", [](MainWindow &m, QString *p) { return startLinMasterOn(m, kRelay, 1, p); },
         "53010509][LIN2]", pressNamed("pushButtonListSend")},
        {"LDFListSend_triggered", [](MainWindow &m, QString *p) { return startLinMasterOn(m, kRelay, 1, p); },
         "53010509][LIN2]",
         [](QWidget *window) {
             auto *page = firstPage<FormLINSendLDF>(window);
             QVERIFY(page);
             page->listSendButton()->click();
         }},
        {"LINUDSListSend_triggered", [](MainWindow &m, QString *p) { return startLinMasterOn(m, kRelay, 1, p); },
         "53010509][LIN2]", pressNamed("pushButtonListSend")},
    };
    return list;
}

} // namespace ClosingWalk
