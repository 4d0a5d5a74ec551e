// What the program keeps reads back as it was, and what it cannot use is
// refused by name, on the paths a user takes in English: channels started
// from the device dock through the channel dialogs and reopened there, a
// decode file that is no DBC file, typed data of the send windows and the
// UDS consoles, a key list longer than a key image holds.

#include "dialogcanlinkey.h"
#include "dialogcanuds.h"
#include "dialoglinuds.h"
#include "dialogsetidmode.h"
#include "dockwalk.h"
#include "elinssendframe.h"
#include "formcanuds.h"
#include "formlinuds.h"
#include "formsendelinsmsg.h"
#include "formsendelinsmsgtable.h"
#include "formsendlumibusmsg.h"
#include "formsendlumibusmsgtable.h"
#include "formsendmelibumsg.h"
#include "formsendmelibumsgtable.h"
#include "formsendmsg.h"
#include "formsendmsgtable.h"
#include "helpers.h"
#include "hubregistry.h"
#include "hubwindows.h"
#include "keylistframes.h"
#include "lumibussendframe.h"
#include "mainwindow.h"
#include "melibulistfile.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "quiet.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "walkthroughstart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include "listview.h"

#include <QtTest>

#include <functional>
#include <memory>

namespace {

using DockWalk::Port;

// The handle's hex digits come back as text: the send windows list this adapter's channels as
// "[53010203][CAN1]", and the tests look for exactly that. The value is below 0x80000000, so the
// cast to int used for servedHandle() keeps it positive.
constexpr quint32 kDemo = 0x53010203;  // the CAN FD + LIN adapter with the demo nodes
constexpr quint32 kMulti = 0x55020301; // the multi-protocol adapter

// Picks by visible text, so the tests depend on the English wording. A missing box or item fails
// with its name in the message. The function returns void because QVERIFY2 leaves with a plain
// return; it ends only this helper, not the caller.
void choose(QWidget *parent, const char *name, const QString &text)
{
    auto *box = parent->findChild<QComboBox *>(QLatin1String(name));
    QVERIFY2(box, name);
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(QStringLiteral("%1 has no item \"%2\"").arg(QLatin1String(name), text)));
    box->setCurrentIndex(i);
}

// Index of the first item whose text contains the part, or -1 when there is none or the box is
// null. Callers can therefore poll it with ">= 0" while a window is still filling its channel
// list.
int itemWith(const QComboBox *box, const QString &part)
{
    for (int i = 0; box && i < box->count(); ++i)
        if (box->itemText(i).contains(part))
            return i;
    return -1;
}

// For a missing box this gives a text such as "<no comboBoxMode>", so a failing comparison names
// the widget instead of crashing on a null pointer.
QString comboText(QWidget *parent, const char *name)
{
    auto *box = parent->findChild<QComboBox *>(QLatin1String(name));
    return box ? box->currentText() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// The channel dialog of a stopped channel, opened from its row's start
// button, handed to `look` and cancelled: what a user sees on reopening it.
bool lookAtChannelDialog(DialogDeviceManage *dock, quint32 handle, Port port, int channel,
                         const std::function<void(QDialog *)> &look, QString *problem)
{
    auto *tree = dock->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    // Column 1 of the row holds the start button. It has to be enabled, so the channel must be
    // stopped before this is called.
    QTreeWidgetItem *row = DockWalk::channelRow(dock, handle, port, channel);
    auto *start = row ? qobject_cast<QPushButton *>(tree->itemWidget(row, 1)) : nullptr;
    if (!start || !start->isEnabled()) {
        *problem = QStringLiteral("no enabled start button for channel %1").arg(channel + 1);
        return false;
    }
    // Set once the dialog has been met. It guards against a second visit from the timer and is
    // also the result: false means `look` never ran.
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    // The dialog is looked for from a timer because a modal dialog runs its own event loop, so
    // click() may not return until the dialog is closed. The lambda holds references to locals,
    // which is fine as the timer is a local too and ends with them.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || seen)
            return;
        seen = true;
        // Stopped before `look` runs, since `look` may itself turn the event loop, for instance
        // through a message box, and the timer would otherwise fire again in the middle of it.
        poll.stop();
        look(dialog);
        // Reached even when a check inside `look` fails, because QVERIFY and QCOMPARE return only
        // from that lambda. The dialog is thus closed in any case and the click can return. A
        // dialog that `look` already closed is left alone.
        if (dialog->isVisible())
            dialog->reject();
    });
    poll.start();
    start->click();
    // Also covers a dialog that opens only after click() has returned: up to ten seconds of event
    // processing before the visit is given up.
    if (!QTest::qWaitFor([&] { return seen; }, 10000))
        *problem = QStringLiteral("no channel dialog opened");
    return seen;
}

// Presses the stop button in column 2 and waits until the start button is enabled again, which is
// the state lookAtChannelDialog needs. False when the channel offers no stop or the start button
// does not come back within five seconds.
bool stopChannel(DialogDeviceManage *dock, quint32 handle, Port port, int channel)
{
    auto *tree = dock->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    QTreeWidgetItem *row = DockWalk::channelRow(dock, handle, port, channel);
    auto *stop = row ? qobject_cast<QPushButton *>(tree->itemWidget(row, 2)) : nullptr;
    if (!stop || !stop->isEnabled())
        return false;
    stop->click();
    // The row is looked up again at each poll, not kept from before the click, so the check still
    // holds if the dock rebuilds its rows when a channel stops.
    const auto startOffered = [&] {
        QTreeWidgetItem *now = DockWalk::channelRow(dock, handle, port, channel);
        auto *start = now ? qobject_cast<QPushButton *>(tree->itemWidget(now, 1)) : nullptr;
        return start && start->isEnabled();
    };
    return QTest::qWaitFor(startOffered, 5000);
}

// Object name of the first checked radio button, or an empty string if none is checked. It is
// compared with DockWalk::radioButtonName(), so the check does not depend on the button's caption.
QString checkedProtocol(QDialog *dialog)
{
    for (QRadioButton *b : dialog->findChildren<QRadioButton *>())
        if (b->isChecked())
            return b->objectName();
    return QString();
}

} // namespace

// Each test runs the whole program against the simulated adapter. init() puts the scripted answers
// in place, the test creates the session through startProgram(), and cleanup() takes both down
// again. Refusals are read from the prompter, and that nothing reached the adapter is read from
// the simulator's call log.
class TestReadBack : public QObject
{
    Q_OBJECT

private:
    // Owns the running program, main window included. `w` is only a borrowed pointer into it and
    // is stale after session.reset() until startProgram() sets it again.
    std::unique_ptr<HubWindows::Session> session;
    MainWindow *w = nullptr;
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<ScriptedFileDialog> files;
    // Lives as long as the test object, so files written by one test remain for the next; the
    // tests use different file names in it.
    QTemporaryDir m_dir;

    // Starts the program and waits for the adapter to show up in the dock. To start it a second
    // time, reset the session first: make_unique builds the new session before the assignment
    // destroys the old one, so two programs would otherwise exist at once.
    bool startProgram(quint32 handle)
    {
        session = std::make_unique<HubWindows::Session>();
        w = &session->main();
        return DockWalk::waitForDevice(w->deviceManager(), handle);
    }

    // Starts a channel through its dialog, with `fill` setting the protocol's own fields. Channels
    // count from zero, so LIN2 is channel 1.
    void start(quint32 handle, Port port, int channel, int protocol, std::function<void(QDialog *)> fill = nullptr)
    {
        DockWalk::Start s;
        s.handle = handle;
        s.port = port;
        s.channel = channel;
        s.protocol = protocol;
        s.fill = std::move(fill);
        QString problem;
        QVERIFY2(session->startChannel(s, &problem), qPrintable(problem));
        // A start must raise no message at all. The prompter keeps what it has recorded, so a test
        // that has already provoked a refusal has to clear it before starting another channel.
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(Walkthrough::prepareEnglishStart());
    }

    void init()
    {
        // Drops a scenario name inherited from the environment and loads the default one, so every
        // test begins with the same simulated adapters whatever the previous test did to them.
        qunsetenv("PODLINK_SCENARIO");
        QVERIFY(podsim::loadScenarioFile("default"));
        // In place before any window exists, so that a message box is answered with OK from the
        // first moment instead of waiting for a user.
        prompter = std::make_unique<ScriptedPrompter>(QMessageBox::Ok);
        files = std::make_unique<ScriptedFileDialog>();
    }

    void cleanup()
    {
        // The program goes first, while the scripted answers are still there: closing its windows
        // may still ask something. The pointer into the session is cleared with it.
        session.reset();
        w = nullptr;
        files.reset();
        prompter.reset();
    }

    void channelDialogReopensAsStarted_data();
    void channelDialogReopensAsStarted();
    void decodeFileThatIsNoDbcIsRefused();
    void typedDataThatIsNoBytesIsRefused();
    void typedHexIsRefusedBeforeTheAdapter_data();
    void typedHexIsRefusedBeforeTheAdapter();
    void keyListLongerThanTheImageIsRefused();
};

// A LIN-port channel started as SIF with the demo database, or as PWM,
// reopens its dialog on that protocol with those settings: after a stop,
// and after the program starts again.
void TestReadBack::channelDialogReopensAsStarted_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("protocol");
    // Channel indexes start at zero: 1 is LIN2 and 3 is LIN4. The bus constants are cast to int to
    // match the column type, as QFETCH needs the exact type.
    QTest::newRow("LIN2 as SIF") << 1 << int(BUS_SIF);
    QTest::newRow("LIN4 as PWM") << 3 << int(BUS_PWM);
}

void TestReadBack::channelDialogReopensAsStarted()
{
    QFETCH(int, channel);
    QFETCH(int, protocol);
    const QString dbc = QStringLiteral(FERRO_EXAMPLES "/sif_demo.dbc");
    // Used for both starts of the test, so the second start enters the same values as the first.
    // It refers to the test's locals, which outlive both calls.
    const auto fill = [&](QDialog *d) {
        if (protocol == BUS_SIF) {
            choose(d, "comboBoxMode", QStringLiteral("Slave"));
            d->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(dbc);
        } else {
            choose(d, "comboBoxPWMMode", QStringLiteral("Capture"));
        }
    };
    // The counterpart of `fill`: it reads back the protocol button and the same fields that `fill`
    // set. For PWM there is no database path to compare, only the mode.
    const auto expect = [&](QDialog *d) {
        QCOMPARE(checkedProtocol(d), DockWalk::radioButtonName(protocol));
        if (protocol == BUS_SIF) {
            QCOMPARE(comboText(d, "comboBoxMode"), QStringLiteral("Slave"));
            auto *line = d->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
            QVERIFY(line);
            QCOMPARE(line->text(), dbc);
        } else {
            QCOMPARE(comboText(d, "comboBoxPWMMode"), QStringLiteral("Capture"));
        }
    };
    QVERIFY(startProgram(kMulti));
    start(kMulti, Port::LIN, channel, protocol, fill);
    QString problem;
    // The program again, on the same settings file, closed while the
    // channel ran.
    session.reset();
    // The simulator is loaded anew as well, so the second program run does not meet a channel left
    // open by the first. What the dialog then shows has to come from what the program kept.
    QVERIFY(podsim::loadScenarioFile("default"));
    QVERIFY(startProgram(kMulti));
    QVERIFY2(lookAtChannelDialog(w->deviceManager(), kMulti, Port::LIN, channel, expect, &problem), qPrintable(problem));
    // The channel has to run again before it can be stopped. The look before this covers a program
    // closed with the channel running; the look after it covers a stop within the same run.
    start(kMulti, Port::LIN, channel, protocol, fill);
    QVERIFY(stopChannel(w->deviceManager(), kMulti, Port::LIN, channel));
    QVERIFY2(lookAtChannelDialog(w->deviceManager(), kMulti, Port::LIN, channel, expect, &problem), qPrintable(problem));

    // The program again, on the same settings file.
    session.reset();
    QVERIFY(podsim::loadScenarioFile("default"));
    QVERIFY(startProgram(kMulti));
    QVERIFY2(lookAtChannelDialog(w->deviceManager(), kMulti, Port::LIN, channel, expect, &problem), qPrintable(problem));
    // Neither the restarts nor the reopened dialogs may have raised a message.
    QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
}

// A picture renamed ".dbc" holds no DBC statement: the SIF channel does not
// start with it and the dialog says it is no DBC file.
void TestReadBack::decodeFileThatIsNoDbcIsRefused()
{
    const QString png = m_dir.filePath(QStringLiteral("picture.png"));
    // A real image, so the file's content is readable but is plainly no DBC text. Only the suffix
    // speaks for it.
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(png));
    const QString fake = m_dir.filePath(QStringLiteral("picture.dbc"));
    // Saved as .png first and then renamed, because QImage::save picks the format from the suffix
    // and would find none for ".dbc".
    QVERIFY(QFile::rename(png, fake));

    QVERIFY(startProgram(kMulti));
    // Starts false, so the test also fails if the dialog is never visited or the lambda does not
    // get this far.
    bool refused = false;
    QString shown;
    QString problem;
    QVERIFY2(lookAtChannelDialog(
                 w->deviceManager(), kMulti, Port::LIN, 1,
                 [&](QDialog *d) {
                     // The protocol is chosen with a click, as a user would do it, so that
                     // handlers of the button's clicked signal run too and not just those of a
                     // changed check state.
                     d->findChild<QRadioButton *>(QStringLiteral("radioButtonSIF"))->click();
                     d->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(fake);
                     // The message box is answered by the prompter, so the refusal is over when
                     // click() returns and the dialog's state can be read on the next line.
                     // lookAtChannelDialog then cancels the dialog that stayed open.
                     d->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
                     // Refused: the dialog stays open for another file.
                     refused = d->isVisible() && d->result() != QDialog::Accepted;
                     shown = prompter->texts().join(QLatin1Char('\n'));
                 },
                 &problem),
             qPrintable(problem));
    QVERIFY(refused);
    QVERIFY2(shown.contains(QStringLiteral("picture.dbc")) && shown.contains(QStringLiteral("not a DBC file")),
             qPrintable(shown));
    // Shows that the loop really met the adapter. Without it an empty device list would pass,
    // since the check inside the loop would never run.
    bool listed = false;
    const QList<DEV_STATE> devices = w->devStateList();
    for (const DEV_STATE &dev : devices) {
        if (quint32(dev.DevHandle) != kMulti)
            continue;
        listed = true;
        // Index 1 is LIN2, the channel whose dialog was used above.
        QVERIFY(!dev.LINChStarted[1]);
    }
    QVERIFY(listed);
}

// "GG 1 2 3 4 5 6 7 8 9 A" in Send CAN Data and a response with "511" in the
// slave response table are refused with the part and its place before
// anything goes to the adapter.
void TestReadBack::typedDataThatIsNoBytesIsRefused()
{
    QVERIFY(startProgram(kDemo));
    start(kDemo, Port::CAN, 0, BUS_CAN);
    w->openTool(Hub::Tool::SendCANDataNormal);
    auto *window = qobject_cast<FormSendMsgTable *>(w->heldWindow(Hub::Tool::SendCANDataNormal));
    QVERIFY(window);
    window->show();
    auto *page = qobject_cast<FormSendMsg *>(window->pages().first());
    QVERIFY(page);
    auto *channels = page->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
    // The channel list may fill only after the window is shown, so the item is awaited before its
    // index is used.
    QTRY_VERIFY(itemWith(channels, QStringLiteral("[53010203][CAN1]")) >= 0);
    channels->setCurrentIndex(itemWith(channels, QStringLiteral("[53010203][CAN1]")));
    // Eleven parts, of which only the first is no byte: the message has to name "GG" and place 1.
    page->findChild<QLineEdit *>(QStringLiteral("lineEditData"))->setText(QStringLiteral("GG 1 2 3 4 5 6 7 8 9 A"));
    // Cleared right before the click, so that the counts below cover only what this click causes
    // and nothing from starting the channel.
    podsim::clearCallLog();
    page->findChild<QPushButton *>(QStringLiteral("pushButtonSend"))->click();
    QCOMPARE(prompter->prompts().size(), 1);
    QVERIFY2(prompter->texts().first().contains(QStringLiteral("1")) && prompter->texts().first().contains(QStringLiteral("GG")),
             qPrintable(prompter->texts().first()));
    expectQuietFor(100); // nothing is sent
    // The sum covers both send functions; it is zero only if neither the CAN FD nor the plain CAN
    // call was made.
    QCOMPARE(podsim::callCount("CANFD_SendMsg") + podsim::callCount("CAN_SendMsg"), 0);
    // Nor is it stored in the list.
    const int rows = page->rows().size();
    page->findChild<QPushButton *>(QStringLiteral("pushButtonAddToList"))->click();
    QCOMPARE(page->rows().size(), rows);
    // Two, not one: the prompter was not cleared after the send, so this counts the refused send
    // and the refused add together.
    QCOMPARE(prompter->prompts().size(), 2);
    window->close();

    // The slave response table of LIN2 as slave.
    prompter->clear();
    // LIN2 must run as slave here, since the slave response table is what is being tested. start()
    // insists on an empty prompter, hence the clear before it.
    start(kDemo, Port::LIN, 1, BUS_LIN, [](QDialog *d) { choose(d, "comboBoxMasterMode", QStringLiteral("Slave")); });
    // The checks in the lambda return only from the lambda, so this flag tells the test whether
    // the visit got to its end.
    bool looked = false;
    QString problem;
    QVERIFY2(HubWindows::open(
                 *w, HubWindows::entry(QStringLiteral("SetIDMode_triggered")),
                 [&](const HubWindows::Window &win) {
                     auto *slave = qobject_cast<DialogSetIDMode *>(win.widget);
                     QVERIFY(slave);
                     auto *box = slave->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
                     QTRY_VERIFY(itemWith(box, QStringLiteral("[53010203][LIN2]")) >= 0);
                     box->setCurrentIndex(itemWith(box, QStringLiteral("[53010203][LIN2]")));
                     // Takes a copy of the row, changes it and puts it back with setRow(). Length
                     // 8 matches the eight typed parts, so "511" is the only thing wrong: it is
                     // the sixth part and too large for a byte.
                     LinSlaveIdMode::Row r = slave->rows().at(0x21);
                     r.checked = true;
                     r.slaveWrite = true;
                     r.length = 8;
                     r.data = QStringLiteral("00 11 22 33 44 511 22 33");
                     slave->setRow(0x21, r);
                     podsim::clearCallLog();
                     slave->findChild<QPushButton *>(QStringLiteral("pushButtonSetAllIDMode"))->click();
                     QCOMPARE(prompter->prompts().size(), 1);
                     const QString text = prompter->texts().first();
                     QVERIFY2(text.contains(QStringLiteral("511")) && text.contains(QStringLiteral("6")), qPrintable(text));
                     // Both calls are checked, so neither the ID modes nor the response data may
                     // have been set before the refusal.
                     QCOMPARE(podsim::callCount("LIN_EX_SlaveSetIDMode"), 0);
                     QCOMPARE(podsim::callCount("LIN_EX_SetSlaveRespData"), 0);
                     looked = true;
                     win.widget->close();
                 },
                 &problem),
             qPrintable(problem));
    QVERIFY(looked);
}

// The typed hex fields of the register-bus send pages and the UDS consoles,
// in English: a part that is no byte is refused with the part and its place
// before the adapter sees anything, from the editor, from a list start and
// from the add-to-list button.
void TestReadBack::typedHexIsRefusedBeforeTheAdapter_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("part");
    QTest::addColumn<int>("place");
    // Places count from 1 and parts are split at blanks: in "01 GG 03" the bad part is at place 2.
    // In "1,2 03" the comma does not separate, so "1,2" is one part at place 1. "511" consists of
    // valid hex digits but exceeds FF.
    QTest::newRow("ELINS send") << "ELINS" << "01 GG 03" << "GG" << 2;
    QTest::newRow("LUMIBUS send") << "LUMIBUS" << "01 02 511" << "511" << 3;
    QTest::newRow("MeLiBu send") << "MeLiBu" << "1,2 03" << "1,2" << 1;
    QTest::newRow("CAN UDS console") << "CAN UDS" << "10 3G" << "3G" << 2;
    QTest::newRow("LIN UDS console") << "LIN UDS" << "22 F1 9X" << "9X" << 3;
}

void TestReadBack::typedHexIsRefusedBeforeTheAdapter()
{
    QFETCH(QString, window);
    QFETCH(QString, text);
    QFETCH(QString, part);
    QFETCH(int, place);
    const auto chooseMaster = [](QDialog *d) { choose(d, "comboBoxMasterMode", QStringLiteral("Master")); };
    // The one refusal shown since the last look names the part and its
    // place; empty when it does, else what was shown.
    const auto refusedOnce = [&](const char *what) {
        const QStringList shown = prompter->texts();
        prompter->clear();
        if (shown.size() == 1 && shown.first().contains(part)
            && shown.first().contains(QStringLiteral("byte %1").arg(place), Qt::CaseInsensitive))
            return QString();
        // Never empty, even when nothing was shown, because the name of the step is always in
        // front. An empty result therefore means success only.
        return QStringLiteral("%1: %2").arg(QLatin1String(what), shown.join(QLatin1Char('\n')));
    };
    QString missed;
    QStringList calls; // what the adapter must not have been asked
    if (window == QLatin1String("ELINS") || window == QLatin1String("LUMIBUS") || window == QLatin1String("MeLiBu")) {
        const bool elins = window == QLatin1String("ELINS"), lumibus = window == QLatin1String("LUMIBUS");
        QVERIFY(startProgram(kMulti));
        start(kMulti, Port::CAN, 0, elins ? BUS_ELINS : lumibus ? BUS_LUMIBUS : BUS_MELIBU, chooseMaster);
        // The three send windows have pages with this common base, so once the window is open the
        // same steps serve all three buses. Only the window, the calls to watch and the position
        // of the data field differ.
        ListSendPage *page = nullptr;
        if (elins) {
            w->openTool(Hub::Tool::SendELINSDataNormal);
            auto *t = qobject_cast<FormSendELINSMsgTable *>(w->heldWindow(Hub::Tool::SendELINSDataNormal));
            QVERIFY(t);
            t->show();
            page = t->pages().first();
            calls << "ELINS_MasterStartSch";
        } else if (lumibus) {
            w->openTool(Hub::Tool::SendLUMIBUSDataNormal);
            auto *t = qobject_cast<FormSendLUMIBUSMsgTable *>(w->heldWindow(Hub::Tool::SendLUMIBUSDataNormal));
            QVERIFY(t);
            t->show();
            page = t->pages().first();
            calls << "LUMIBUS_SendMsg";
        } else {
            w->openTool(Hub::Tool::SendMeLiBuDataNormal);
            auto *t = qobject_cast<FormSendMeLiBuMsgTable *>(w->heldWindow(Hub::Tool::SendMeLiBuDataNormal));
            QVERIFY(t);
            t->show();
            page = t->pages().first();
            calls << "MELIBU_SendMsg" << "MELIBU_SendMsgEx";
        }
        // The page must have found the running channel first; otherwise a refusal could be about
        // the missing channel and not about the typed data.
        QTRY_VERIFY(page->hasChannel());
        podsim::clearCallLog();
        // The editor's data.
        page->dataEdit()->setText(text);
        page->sendButton()->click();
        missed = refusedOnce("single send");
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        const int rows = page->listRowCount();
        // The slot is called by name through the meta-object, so the page class does not have to
        // expose it.
        QMetaObject::invokeMethod(page, "on_pushButtonAddToList_clicked");
        missed = refusedOnce("add to list");
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        QCOMPARE(page->listRowCount(), rows);
        // A list row with such data, ticked: the list start refuses it.
        QList<QStringList> list = page->listRows();
        // Valid data is added first to get a complete row in the page's own format, with no
        // message expected. Only its data is then replaced, since the add button itself refuses
        // the bad text.
        page->dataEdit()->setText(QStringLiteral("01 02"));
        QMetaObject::invokeMethod(page, "on_pushButtonAddToList_clicked");
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
        list = page->listRows();
        QVERIFY(!list.isEmpty());
        const int dataField = elins ? int(ElinsSendFrame::FData) : lumibus ? int(LumibusSendFrame::FData)
                                                                            : int(MelibuListFile::FData);
        // Field 0 is the tick. All rows are unticked and just the last one is ticked, so the
        // single refusal can only come from the row with the bad data.
        for (QStringList &r : list)
            r[0] = QStringLiteral("0");
        list.last()[0] = QStringLiteral("1");
        list.last()[dataField] = text;
        QVERIFY(page->setListRows(list));
        page->listSendButton()->click();
        missed = refusedOnce("list send");
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        // Waits before the calls are counted at the end of the test, so that a send started late,
        // from a timer for instance, is still noticed.
        expectQuietFor(100); // nothing is sent
    } else if (window == QLatin1String("CAN UDS")) {
        QVERIFY(startProgram(kDemo));
        start(kDemo, Port::CAN, 0, BUS_CAN);
        w->openTool(Hub::Tool::CANBusUDS);
        const QList<DialogCANUDS *> windows = w->findChildren<DialogCANUDS *>();
        QCOMPARE(windows.size(), 1);
        // This console takes up the adapter by itself, with no channel chosen by the test, so the
        // test waits until it serves the demo adapter.
        QTRY_COMPARE(windows.first()->servedHandle(), int(kDemo));
        FormCANUDS *console = windows.first()->console();
        podsim::clearCallLog();
        console->findChild<QLineEdit *>(QStringLiteral("lineEditRequestPDU"))->setText(text);
        console->findChild<QPushButton *>(QStringLiteral("pushButtonSend"))->click();
        missed = refusedOnce("single send");
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        console->findChild<QPushButton *>(QStringLiteral("pushButtonAddToList"))->click();
        missed = refusedOnce("add to list");
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        // Only the request is set and the other fields keep their defaults. Setting the table
        // directly gets the bad text past the add button, so the list start has to catch it.
        UdsListFile::Row r;
        r.pdu = text;
        console->setTableRows({r});
        console->findChild<QPushButton *>(QStringLiteral("pushButtonListSend"))->click();
        missed = refusedOnce("list send");
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        expectQuietFor(100); // nothing is sent
        QVERIFY(!console->isSending());
        calls << "CAN_UDS_Request";
        windows.first()->close();
    } else {
        QVERIFY(startProgram(kDemo));
        start(kDemo, Port::LIN, 0, BUS_LIN, chooseMaster);
        w->openTool(Hub::Tool::LINUDSSend);
        // Within this branch the name hides the fetched test column of the same name.
        auto *window = qobject_cast<DialogLINUDS *>(w->heldWindow(Hub::Tool::LINUDSSend));
        QVERIFY(window);
        window->show();
        const QList<DialogLINUDS *> windows{window};
        auto *channels = windows.first()->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QTRY_VERIFY(itemWith(channels, QStringLiteral("[53010203][LIN1]")) >= 0);
        channels->setCurrentIndex(itemWith(channels, QStringLiteral("[53010203][LIN1]")));
        FormLINUDS *console = windows.first()->console();
        podsim::clearCallLog();
        console->findChild<QLineEdit *>(QStringLiteral("lineEditRequestPDU"))->setText(text);
        console->findChild<QPushButton *>(QStringLiteral("pushButtonSend"))->click();
        missed = refusedOnce("single send");
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        const int rows = console->tableRows().size();
        console->findChild<QPushButton *>(QStringLiteral("pushButtonAddToList"))->click();
        missed = refusedOnce("add to list");
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        QCOMPARE(console->tableRows().size(), rows);
        // The row goes straight into the table with the bad text as its third field, past the
        // check that has just refused it at the add button.
        console->addRowFromV2Fields({"1", "bad", text, "0", "0 ", "10"});
        console->findChild<QPushButton *>(QStringLiteral("pushButtonListSend"))->click();
        missed = refusedOnce("list send");
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        expectQuietFor(100); // nothing is sent
        // The refused list start must also leave the console idle, not waiting in a sending state.
        QVERIFY(!console->isSending());
        calls << "LIN_UDS_Request";
        windows.first()->close();
    }
    // Counted only now, after every attempt and the quiet time. The log was cleared once the
    // channel was ready, so single send, add to list and list start must all have made none of
    // these calls.
    for (const QString &call : calls)
        QCOMPARE(podsim::callCount(call.toStdString()), 0);
}

// A list of 50,000 ticked frames for one key: refused, naming the key's
// limit, before the adapter's flash is touched.
void TestReadBack::keyListLongerThanTheImageIsRefused()
{
    QVERIFY(startProgram(kDemo));
    start(kDemo, Port::CAN, 0, BUS_CAN);
    QList<OFFLINE_CAN_DATA> frames;
    for (int i = 0; i < 50000; ++i) {
        OFFLINE_CAN_DATA f = {};
        // Runs through 0x100 to 0x6FF and starts over every 1536 frames, so the IDs stay within
        // the 11 bits of a standard frame. The last frame, i = 49999, gets 0x44F.
        f.ID = 0x100 + uint32_t(i % 0x600);
        f.DelayMs = 1;
        f.SendTimes = 1;
        f.DataLen = 1;
        frames << f;
    }
    const QString list = m_dir.filePath(QStringLiteral("many.canlist"));
    // Written by the program's own list writer, so the format is right and the length is the only
    // reason to refuse the file.
    QVERIFY(KeyListFrames::writeCan(list, frames));
    bool looked = false;
    QString problem;
    QVERIFY2(HubWindows::open(
                 *w, HubWindows::entry(QStringLiteral("CANLINKeyConfigAct_triggered")),
                 [&](const HubWindows::Window &win) {
                     auto *keys = qobject_cast<DialogCANLINKey *>(win.widget);
                     QVERIFY(keys);
                     auto *devices = keys->findChild<QComboBox *>(QStringLiteral("comboBoxDevHandle"));
                     devices->setCurrentIndex(itemWith(devices, QStringLiteral("53010203")));
                     QTableView *t = keys->singleTable();
                     QVERIFY(ListView::tick(t, 0, DialogCANLINKey::SSel, true));
                     // The answer is queued before the click, because the button asks for the file
                     // while it is being clicked.
                     files->acceptNext({list});
                     ListView::clickButton(t, 0, DialogCANLINKey::SButton);
                     // Confirms that the row took the file, so the refusal below concerns this
                     // list and not an empty row.
                     QCOMPARE(ListView::text(t, 0, DialogCANLINKey::SFile), list);
                     podsim::clearCallLog();
                     prompter->clear();
                     keys->findChild<QPushButton *>(QStringLiteral("pushButtonWrite"))->click();
                     QCOMPARE(prompter->prompts().size(), 1);
                     const QString text = prompter->texts().first();
                     QVERIFY2(text.contains(QStringLiteral("many.canlist")) && text.contains(QStringLiteral("50000"))
                                  && text.contains(QStringLiteral("600")),
                              qPrintable(text));
                     // Erasing is checked as well as writing: an erase followed by a refusal would
                     // already have changed the key's memory.
                     QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 0);
                     QCOMPARE(podsim::callCount("DEV_WriteUserData"), 0);
                     looked = true;
                     win.widget->close();
                 },
                 &problem),
             qPrintable(problem));
    QVERIFY(looked);
}

// Supplies main() for the test class. The .moc include after it is needed because a class with
// Q_OBJECT is declared in this .cpp and not in a header.
FERRO_TEST_MAIN(TestReadBack)
#include "tst_readback.moc"
