// The SENT send page and window against the simulated adapter: the channels
// offered, the form's defaults and limits, single sends on a timer, the fast
// and serial lists (64-entry cap, live updates by the row's place in the
// list sent, refusals, the finite lists' return, SPC slave), list editing
// and ".sentlist" files, the window's tabs and close, and end to end: what a
// page sends arrives through the receive thread in the SENT views of the
// sending and the wired channel.
#include "appsettings.h"
#include "devicesettings.h"
#include "englishui.h"
#include "fitcontents.h"
#include "formsendsentmsg.h"
#include "formsendsentmsgtable.h"
#include "formsentview.h"
#include "busviewcontroller.h"
#include "metatypes.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "quiet.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "sentlistfile.h"
#include "sentusermodel.h"
#include "sentviewentry.h"
#include "testenv.h"
#include "threadgetsentdata.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QPainter>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include "sendlisttable.h"
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

const qint32 kHandle = 0x55020301;
const QString kModel = QStringLiteral("KQV0505");

// LIN1..LIN4 run SENT with the modes given (one byte each).
DEV_STATE device(quint32 modes, unsigned started = 0xF)
{
    DEV_STATE d;
    d.DevHandle = kHandle;
    d.ModelName = kModel;
    d.LINChannelNum = 8;
    d.SENTChannelNum = 8;
    for (int ch = 0; ch < 8; ++ch) {
        d.LINChBusType[ch] = BUS_SENT;
        d.LINChStarted[ch] = ch < 4 ? ((started >> ch) & 1) : 0;
        d.SentConfig[ch] = defaultSENTConfig();
        d.SentConfig[ch].MasterMode = ch < 4 ? quint8(modes >> (8 * ch)) : 0;
        d.SENTTicksTimeUs[ch] = 3.0;
    }
    return d;
}

// The simulated adapter with the channels of `d` started (LIN1-LIN2 and
// LIN3-LIN4 wired, the sensor on LIN2).
void startAdapter(const DEV_STATE &d)
{
    podsim::DeviceSetup def;
    def.handle = quint32(kHandle);
    def.product = "NODLCFLI";
    def.canChannels = 4;
    def.linChannels = 8;
    def.sentChannels = 8;
    if (!podsim::createDevice(def))
        qFatal("createDevice");
    podsim::addNode("sentSensor", quint32(kHandle), 1, "sensor");
    DEV_OpenUsb(kHandle);
    for (int ch = 0; ch < 4; ++ch) {
        if (!d.LINChStarted[ch])
            continue;
        if (SENT_InitChannel(kHandle, uint8_t(ch), &d.SentConfig[ch]) != 0
            || SENT_SetTickTime(kHandle, uint8_t(ch), 3.0) != 0)
            qFatal("SENT_InitChannel");
    }
}

QString entry(int channel, quint8 mode)
{
    return sentChannelEntryText(kModel, kHandle, channel, mode);
}

void tick(SendListTable *list, int row, bool on)
{
    list->setChecked(row, on);
}

// Picks `entry` from the menu of the list's actions button beside a table,
// as a user does.
void pick(QToolButton *button, const char *entry)
{
    QVERIFY(button && button->menu());
    for (QAction *a : button->menu()->actions()) {
        if (a->text() == QLatin1String(entry)) {
            a->trigger();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no menu entry \"%1\"").arg(QLatin1String(entry))));
}

QStringList ticks(const QList<QStringList> &rows)
{
    QStringList out;
    for (const QStringList &r : rows)
        out << r.at(0);
    return out;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestSentSend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerCoreMetaTypes();
        initConfigDir();
        QVERIFY(EnglishUi::install());
    }
    void init()
    {
        podsim::reset();
        podsim::useVirtualClock(false);
        QDir(QDir::homePath() + QStringLiteral("/quellan/ferrolyzer")).removeRecursively();
    }
    void cleanup() { podsim::reset(); }

    void formAndChannels()
    {
        // LIN1 plain master, LIN2 plain slave, LIN3 SPC master, LIN4 SPC slave.
        const DEV_STATE d = device(0x80810001);
        FormSendSentMsg page({d});
        QCOMPARE(page.windowTitle(), QStringLiteral("Send SENT Data"));
        QCOMPARE(page.comboBoxDevAndChannel->count(), 3); // the plain slave is not offered
        QCOMPARE(page.comboBoxDevAndChannel->itemText(0), entry(0, 0x01));
        QCOMPARE(page.comboBoxDevAndChannel->itemText(1), entry(2, 0x81));
        QCOMPARE(page.comboBoxDevAndChannel->itemText(2), entry(3, 0x80));
        QCOMPARE(page.lineEditFastChData->text(), QStringLiteral("1 2 3 4 5 6"));
        QCOMPARE(page.doubleSpinBoxTime->value(), 10.0);
        QCOMPARE(page.doubleSpinBoxTmtr->value(), 56.0);
        QCOMPARE(page.doubleSpinBoxTmlow->value(), 12.0);
        QCOMPARE(page.comboBoxSPCDataMode->currentText(), QStringLiteral("Send data"));
        QCOMPARE(page.spinBoxListFastChSendTimes->minimum(), -1);
        QCOMPARE(page.spinBoxListSlowChSendTimes->maximum(), 10000000);
        QCOMPARE(page.tableWidgetFastCh->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Remark"));
        // Nothing to write to or read from the device: the four buttons wait.
        QVERIFY(!page.pushButtonFastChOfflinWrite->isEnabled());
        QVERIFY(!page.pushButtonSlowChOfflineRead->isEnabled());
        // Plain SENT hides the SPC widgets; SPC shows them.
        QVERIFY(page.tableWidgetFastCh->isColumnHidden(FormSendSentMsg::FcTotal));
        page.setDevChannelIndex(1);
        QCOMPARE(page.currentChannel(), 2);
        QVERIFY(!page.tableWidgetFastCh->isColumnHidden(FormSendSentMsg::FcTotal));
        // Single-send ID and data in hexadecimal over the type's range.
        QCOMPARE(page.spinBoxSlowChID->displayIntegerBase(), 16);
        QCOMPARE(page.spinBoxSlowChID->maximum(), 15);
        page.comboBoxSlowDataType->setCurrentIndex(1);
        QCOMPARE(page.spinBoxSlowChID->maximum(), 0xFF);
        QCOMPARE(page.spinBoxSlowChData->maximum(), 0xFFF);
        page.comboBoxSlowDataType->setCurrentIndex(2);
        QCOMPARE(page.spinBoxSlowChData->maximum(), 0xFFFF);
        // The channel gone from the device list: the box follows.
        page.on_DevStateChanged({device(0x80810001, 0x5)});
        QCOMPARE(page.comboBoxDevAndChannel->count(), 2);
        // No channel: the send buttons say so and send nothing.
        FormSendSentMsg none({device(0)});
        ScriptedPrompter prompter;
        none.pushButtonFastChSend->click();
        none.pushButtonSlowChListSend->click();
        QCOMPARE(prompter.texts(), QStringList({QStringLiteral("Start the SENT bus first or configure the channel as master!"), QStringLiteral("Start the SENT bus first or configure the channel as master!")}));
    }

    void singleSendOnTimer()
    {
        const DEV_STATE d = device(0x0001);
        startAdapter(d);
        FormSendSentMsg page({d});
        page.doubleSpinBoxTime->setValue(2);
        page.spinBoxListFastChSendTimes->setValue(10);
        page.pushButtonFastChSend->click();
        QVERIFY(page.isSingleSending()); // the window goes on meanwhile
        QCOMPARE(page.pushButtonFastChSend->text(), QStringLiteral("Stop"));
        QTRY_VERIFY(!page.isSingleSending());
        QCOMPARE(page.pushButtonFastChSend->text(), QStringLiteral("Send"));
        QCOMPARE(podsim::callCount("SENT_SendMsg"), 10);
        // Pressed again while running: the run stops.
        page.doubleSpinBoxTime->setValue(500);
        page.pushButtonFastChSend->click();
        page.pushButtonFastChSend->click();
        QVERIFY(!page.isSingleSending());
        QCOMPARE(podsim::callCount("SENT_SendMsg"), 11);
        // Bad nibbles and a refused send are said; the run ends.
        ScriptedPrompter prompter;
        page.lineEditFastChData->setText(QStringLiteral("1 2 zz"));
        page.pushButtonFastChSend->click();
        QCOMPARE(podsim::callCount("SENT_SendMsg"), 11);
        QVERIFY(prompter.texts().value(0).contains(QStringLiteral("\"zz\" is not a hexadecimal number")));
        page.lineEditFastChData->setText(QStringLiteral("1 2"));
        podsim::failNext("SENT_SendMsg", 1, PODLINK_ERR_IO);
        page.pushButtonFastChSend->click();
        QVERIFY(!page.isSingleSending());
        QCOMPARE(prompter.prompts().size(), 2);
        // An unplugged adapter as well.
        podsim::unplug(quint32(kHandle));
        page.pushButtonFastChSend->click();
        QVERIFY(!page.isSingleSending());
        QCOMPARE(prompter.prompts().size(), 3);
    }

    void fastListCapUpdatesAndRefusals()
    {
        const DEV_STATE d = device(0x0001);
        startAdapter(d);
        FormSendSentMsg page({d});
        ScriptedPrompter prompter;
        page.doubleSpinBoxTime->setValue(1);
        // The list holds the 64 entries the adapter plays; a 65th row is
        // refused with one message naming the limit.
        for (int i = 0; i < 65; ++i)
            page.addFastChListRow({"1", "56", "12", "0000", QString::number(i % 16, 16), "1", QString()});
        QCOMPARE(page.fastRows().size(), 64);
        QCOMPARE(prompter.texts().size(), 1);
        QVERIFY(prompter.texts().first().contains(QStringLiteral("64")));
        prompter.clear();
        tick(page.fastList(), 0, false); // row 0 not sent: row 1 is entry 0
        page.checkBoxFastChCycleSendList->setChecked(true);
        page.pushButtonFastChListSend->click();
        QVERIFY(page.isFastListRunning());
        QCOMPARE(page.pushButtonFastChListSend->text(), QStringLiteral("Stop sending"));
        QVERIFY(prompter.texts().isEmpty());
        QCOMPARE(QString::fromStdString(podsim::callLog("SENT_StartFastList").back().args), QStringLiteral("63, -1"));
        // The row's button addresses its place among the entries sent.
        QVERIFY(page.tableWidgetFastCh->model()->setData(
            page.tableWidgetFastCh->model()->index(1, FormSendSentMsg::FcData), QStringLiteral("C")));
        page.FastListButtonUpdate(1);
        page.FastListButtonUpdate(63); // entry 62, the last
        QCOMPARE(podsim::callCount("SENT_UpdateFastList"), 2);
        QVERIFY(prompter.texts().isEmpty());
        page.FastListButtonUpdate(0); // unticked, not in the list
        pick(page.toolButtonFastChListActions, "Move down");
        page.FastListButtonUpdate(2); // the rows moved since the list started
        QCOMPARE(podsim::callCount("SENT_UpdateFastList"), 2);
        QCOMPARE(prompter.prompts().size(), 2);
        // A refused update ends the run.
        podsim::failNext("SENT_UpdateFastList", 1, PODLINK_ERR_IO);
        page.pushButtonUpdateFastCh->click();
        QVERIFY(!page.isFastListRunning());
        QCOMPARE(page.pushButtonFastChListSend->text(), QStringLiteral("Send list"));
        // A refused start never shows "Stop sending".
        prompter.clear();
        podsim::failNext("SENT_StartFastList", 1, PODLINK_ERR_IO);
        page.pushButtonFastChListSend->click();
        QVERIFY(!page.isFastListRunning());
        QCOMPARE(page.pushButtonFastChListSend->text(), QStringLiteral("Send list"));
        QVERIFY(prompter.texts().last().startsWith(QStringLiteral("Send list failed")));
        // A finite list returns after period x cycles x entries.
        page.setFastRows({{"1", "56", "12", "0000", "1 2", "1", ""}, {"1", "56", "12", "0000", "3 4", "1", ""}});
        page.checkBoxFastChCycleSendList->setChecked(false);
        page.spinBoxListFastChSendTimes->setValue(3);
        page.doubleSpinBoxTime->setValue(5);
        QElapsedTimer clock;
        clock.start();
        page.pushButtonFastChListSend->click();
        QVERIFY(page.isFastListRunning());
        QTRY_VERIFY(!page.isFastListRunning());
        QVERIFY(clock.elapsed() >= 29);
        // A refused stop is said and ends the run as well.
        page.checkBoxFastChCycleSendList->setChecked(true);
        page.pushButtonFastChListSend->click();
        prompter.clear();
        podsim::failNext("SENT_StopFastList", 1, PODLINK_ERR_IO);
        page.pushButtonFastChListSend->click();
        QVERIFY(!page.isFastListRunning());
        QCOMPARE(prompter.prompts().size(), 1);
        // A nibble past F is refused with its row and range, never masked
        // into one: nothing is started.
        page.checkBoxFastChCycleSendList->setChecked(false);
        page.setFastRows({{"1", "56", "12", "0000", "1 2", "1", ""}, {"1", "56", "12", "0000", "1 1F", "1", ""}});
        prompter.clear();
        const int starts = podsim::callCount("SENT_StartFastList");
        page.pushButtonFastChListSend->click();
        QVERIFY(!page.isFastListRunning());
        QCOMPARE(podsim::callCount("SENT_StartFastList"), starts);
        QCOMPARE(prompter.texts().size(), 1);
        QVERIFY2(prompter.texts().first().contains(QStringLiteral("Row 2")) && prompter.texts().first().contains(QStringLiteral("\"1F\""))
                     && prompter.texts().first().contains(QStringLiteral("0 to F")),
                 qPrintable(prompter.texts().first()));
    }

    void spcSlaveListRunsUntilStopped()
    {
        const DEV_STATE d = device(0x80);
        startAdapter(d);
        FormSendSentMsg page({d});
        page.comboBoxSPCDataMode->setCurrentIndex(0); // "Read data"
        page.addFastChListRow({"1", "56", "12", "0000", "1", "1", ""});
        page.spinBoxListFastChSendTimes->setValue(1);
        page.pushButtonFastChListSend->click();
        QCOMPARE(podsim::callCount("SENT_StartFastListEx"), 1);
        expectQuietFor(50); // the slave list does not end by itself
        QCOMPARE(page.pushButtonFastChListSend->text(), QStringLiteral("Stop sending"));
        page.pushButtonFastChListSend->click();
        QCOMPARE(page.pushButtonFastChListSend->text(), QStringLiteral("Send list"));
    }

    void slowListWaitAndUpdates()
    {
        const DEV_STATE d = device(0x0001);
        startAdapter(d);
        FormSendSentMsg page({d});
        ScriptedPrompter prompter;
        for (int i = 0; i < 3; ++i)
            page.addSlowChListRow({"1", "3", QString::number(0x10 + i), "837", "1", "", ""});
        page.addSlowChListRow({"0", "3", "1", "1", "1", "", ""});
        page.doubleSpinBoxTime->setValue(1);
        page.comboBoxSlowDataType->setCurrentIndex(1);
        page.spinBoxListSlowChSendTimes->setValue(2);
        QElapsedTimer clock;
        clock.start();
        page.pushButtonSlowChListSend->click();
        QCOMPARE(page.pushButtonSlowChListSend->text(), QStringLiteral("Stop sending"));
        page.SlowListButtonUpdate(2); // entry 2
        page.SlowListButtonUpdate(3); // not ticked: not in the list
        QCOMPARE(podsim::callCount("SENT_UpdateSlowList"), 1);
        QCOMPARE(prompter.prompts().size(), 1);
        QTRY_COMPARE(page.pushButtonSlowChListSend->text(), QStringLiteral("Send list"));
        QVERIFY(clock.elapsed() >= 35); // 1 ms x 18 frames x 2
        // A row's type lowers its ID and data to the type's maxima.
        QAbstractItemModel *slow = page.tableWidgetSlowCh->model();
        const auto cell = [slow](int column) { return slow->index(0, column); };
        QVERIFY(slow->setData(cell(FormSendSentMsg::ScId), 0x80));
        QVERIFY(slow->setData(cell(FormSendSentMsg::ScData), 0x800));
        QVERIFY(slow->setData(cell(FormSendSentMsg::ScType), QStringLiteral("Short serial message (4-bit ID)")));
        QCOMPARE(slow->data(cell(FormSendSentMsg::ScId), Qt::EditRole).toInt(), 0x0F);
        QCOMPARE(slow->data(cell(FormSendSentMsg::ScData), Qt::EditRole).toInt(), 0xFF);
        // A refused list start is said; nothing runs.
        podsim::failNext("SENT_SendSlowMsg", 1, PODLINK_ERR_IO);
        page.pushButtonSlowChListSend->click();
        QCOMPARE(page.pushButtonSlowChListSend->text(), QStringLiteral("Send list"));
        QCOMPARE(prompter.prompts().size(), 2);
    }

    void listEditingAndFiles()
    {
        FormSendSentMsg page({device(0x0001)});
        ScriptedPrompter prompter(QMessageBox::Yes);
        const auto rows = [](const QStringList &sel) {
            QList<QStringList> out;
            for (int i = 0; i < sel.size(); ++i)
                out << QStringList{sel.at(i), "56", "12", "0000", QString::number(i), "1", QStringLiteral("r%1").arg(i)};
            return out;
        };
        page.setFastRows(rows({"0", "1", "1"}));
        pick(page.toolButtonFastChListActions, "Move up");
        QCOMPARE(ticks(page.fastRows()), QStringList({"1", "1", "0"}));
        page.setFastRows(rows({"1", "0"}));
        pick(page.toolButtonFastChListActions, "Move down");
        QCOMPARE(ticks(page.fastRows()), QStringList({"0", "1"}));
        page.setFastRows(rows({"1", "0"}));
        pick(page.toolButtonFastChListActions, "Move up");
        QCOMPARE(page.fastRows(), rows({"1", "0"})); // the top row stays
        pick(page.toolButtonFastChListActions, "Invert selection");
        QCOMPARE(ticks(page.fastRows()), QStringList({"0", "1"}));
        pick(page.toolButtonFastChListActions, "Delete");
        QCOMPARE(page.fastRows().size(), 1);
        // A remark with a comma survives export and import; 12.5 stays 12.5.
        QTemporaryDir dir;
        page.setFastRows({{"1", "12.5", "12", "1010", "1 F", "3", "left, right"}});
        ScriptedFileDialog dialogs;
        dialogs.acceptNext({dir.filePath("fast")});
        pick(page.toolButtonFastChListActions, "Export");
        QVERIFY(QFile::exists(dir.filePath("fast.sentlist"))); // the suffix added
        QVERIFY(readFile(dir.filePath("fast.sentlist")).contains("1,12.5,12,1010,1 F,3,\"left, right\"\r\n"));
        page.setFastRows({});
        dialogs.acceptNext({dir.filePath("fast.sentlist")});
        pick(page.toolButtonFastChListActions, "Import");
        QCOMPARE(page.fastRows(), QList<QStringList>({{"1", "12.5", "12", "1010", "1 F", "3", "left, right"}}));
        // A serial list in the fast table: "Wrong file format!", the table stays.
        page.setSlowRows({{"1", "3", "18", "837", "3", "", "x"}});
        dialogs.acceptNext({dir.filePath("slow.sentlist")});
        pick(page.toolButtonSlowChListActions, "Export");
        prompter.clear();
        dialogs.acceptNext({dir.filePath("slow.sentlist")});
        pick(page.toolButtonFastChListActions, "Import");
        QCOMPARE(prompter.texts().size(), 1);
        QVERIFY(prompter.texts().first().startsWith(QStringLiteral("Wrong file format!\n")));
        QVERIFY(prompter.texts().first().contains(QDir::toNativeSeparators(dir.filePath("slow.sentlist"))));
        QVERIFY(prompter.texts().first().contains(QStringLiteral("QUELLAN Sent SlowCh List File V1.0")));
        QCOMPARE(page.fastRows().size(), 1);
        // Another suffix and a missing file are said too.
        prompter.clear();
        QFile other(dir.filePath("list.txt"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        dialogs.acceptNext({dir.filePath("list.txt")});
        pick(page.toolButtonSlowChListActions, "Import");
        dialogs.acceptNext({dir.filePath("gone.sentlist")});
        pick(page.toolButtonSlowChListActions, "Import");
        QCOMPARE(prompter.prompts().size(), 2);
        QCOMPARE(page.slowRows().size(), 1);
        // An unwritable export is said; clear empties the table.
        dialogs.acceptNext({dir.filePath("no/such/folder/x.sentlist")});
        pick(page.toolButtonSlowChListActions, "Export");
        QCOMPARE(prompter.prompts().size(), 3);
        pick(page.toolButtonSlowChListActions, "Clear");
        QVERIFY(page.slowRows().isEmpty());
    }

    void windowTabsAndCloseSave()
    {
        const DEV_STATE d = device(0x0101); // LIN1 and LIN2 plain masters
        FormSendSentMsgTable window({d}, QStringLiteral("SSM_NORMAL"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Send SENT Data"));
        QCOMPARE(window.tabWidget()->count(), 1);
        window.addButton()->click();
        QCOMPARE(window.tabWidget()->count(), 2);
        const QList<FormSendSentMsg *> pages = window.pages();
        QCOMPARE(pages.at(1)->currentChannel(), 1); // the second tab on the second channel
        QTRY_COMPARE(window.tabWidget()->tabText(1), entry(1, 0x01));
        window.on_tabWidget_tabCloseRequested(0); // the first tab stays
        QCOMPARE(window.tabWidget()->count(), 2);
        pages.at(0)->addFastChListRow({"1", "56", "12", "0000", "1", "1", "first"});
        pages.at(1)->addFastChListRow({"1", "56", "12", "0000", "2", "1", "second"});
        pages.at(1)->addSlowChListRow({"1", "2", "1", "2", "1", "", "second"});
        window.show();
        window.close();
        // One set of lists per page; the first keeps the common names.
        QVERIFY(readFile(FormSendSentMsg::tempFileName(true, 0)).contains("first"));
        QVERIFY(readFile(FormSendSentMsg::tempFileName(true, 1)).contains("second"));
        QVERIFY(readFile(FormSendSentMsg::tempFileName(false, 1)).contains("second"));
        QVERIFY(FormSendSentMsg::tempFileName(true, 0).endsWith("/quellan/ferrolyzer/FastChSentListTempFile.sentlist"));
        // A new window starts with them.
        FormSendSentMsgTable again({d}, QStringLiteral("SSM_NORMAL"));
        again.addButton()->click();
        QCOMPARE(again.pages().at(0)->fastRows().value(0).value(6), QStringLiteral("first"));
        QCOMPARE(again.pages().at(1)->fastRows().value(0).value(6), QStringLiteral("second"));
        // Another mode: no pages.
        FormSendSentMsgTable other({d}, QStringLiteral("OTHER"));
        QCOMPARE(other.tabWidget()->count(), 0);
    }

    // What a page sends, through the adapter's read-back and the receive
    // thread, into the views of LIN1 (sent) and LIN2 (received).
    void endToEnd()
    {
        DEV_STATE d = device(0x0001, 0x3);
        startAdapter(d);
        FormSentView sent({d}, 1, nullptr);
        FormSentView received({d}, 2, nullptr);
        QComboBox *sentBox = sent.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QComboBox *recvBox = received.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        sentBox->setCurrentText(entry(0, 0x01));
        recvBox->setCurrentText(entry(1, 0x00));
        ThreadGetSentData thread(d);
        connect(&thread, &ThreadGetSentData::gotNewData, &sent, &FormSentView::on_gotNewData);
        connect(&thread, &ThreadGetSentData::gotNewData, &received, &FormSentView::on_gotNewData);
        thread.start();
        FormSendSentMsg page({d});
        const auto rowsOf = [](FormSentView &v) {
            QList<QStringList> rows;
            for (qint64 i = 0; v.model() && i < v.model()->getMsgNum(); ++i)
                rows << v.model()->getRowData(i);
            return rows;
        };
        const auto waitRows = [&](FormSentView &v, int n) {
            QTRY_VERIFY_WITH_TIMEOUT(v.model() && v.model()->getMsgNum() >= n, 5000);
        };

        // A fast frame sent three times.
        page.lineEditFastChData->setText(QStringLiteral("A B C D E F"));
        page.spinBoxListFastChSendTimes->setValue(3);
        page.doubleSpinBoxTime->setValue(1);
        page.pushButtonFastChSend->click();
        waitRows(sent, 3);
        waitRows(received, 3);
        QList<QStringList> s = rowsOf(sent), r = rowsOf(received);
        // Row texts: number, status, type, ID, data, CRC, trigger times, time, direction, channel.
        QCOMPARE(s.at(0).mid(1, 5), QStringList({"0000", "Fast Channel Frame", "", "A B C D E F", "07"}));
        QCOMPARE(s.at(0).mid(9, 2), QStringList({"Transmit", "SENT1"}));
        QCOMPARE(r.at(0).mid(1, 5), QStringList({"0000", "Fast Channel Frame", "", "A B C D E F", "07"}));
        QCOMPARE(r.at(0).mid(9, 2), QStringList({"Receive", "SENT2"}));

        // A list entry and a serial message.
        page.addFastChListRow({"1", "56", "12", "0000", "1 2 3 4 5 6", "1", ""});
        page.spinBoxListFastChSendTimes->setValue(1);
        page.pushButtonFastChListSend->click();
        page.comboBoxSlowDataType->setCurrentIndex(1);
        page.spinBoxSlowChID->setValue(0x12);
        page.spinBoxSlowChData->setValue(0x345);
        page.spinBoxListSlowChSendTimes->setValue(1);
        page.pushButtonSlowChSend->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const QStringList &row : rowsOf(received)) {
                    if (row.value(2) == QStringLiteral("Enhanced Serial Frame"))
                        return true;
                }
                return false;
            }(),
            5000);
        bool serial = false, listed = false;
        for (const QStringList &row : rowsOf(received)) {
            if (row.value(2) == QStringLiteral("Enhanced Serial Frame")) {
                QCOMPARE(row.mid(3, 2), QStringList({"12", "345"}));
                QCOMPARE(row.value(9), QStringLiteral("Receive"));
                serial = true;
            }
            listed = listed || row.value(4) == QStringLiteral("1 2 3 4 5 6");
        }
        QVERIFY(serial);
        QVERIFY(listed);
        thread.stopAndWait(5000);

        // LIN1 as SPC master: "Read data" polls the sensor; its answer carries the trigger times.
        d.SentConfig[0].MasterMode = 0x81;
        QCOMPARE(SENT_InitChannel(kHandle, 0, &d.SentConfig[0]), 0);
        FormSentView spc({d}, 3, nullptr);
        spc.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->setCurrentText(entry(0, 0x81));
        ThreadGetSentData spcThread(d);
        connect(&spcThread, &ThreadGetSentData::gotNewData, &spc, &FormSentView::on_gotNewData);
        spcThread.start();
        page.on_DevStateChanged({d});
        QCOMPARE(page.comboBoxDevAndChannel->currentText(), entry(0, 0x81));
        page.comboBoxSPCDataMode->setCurrentIndex(0); // "Read data"
        page.spinBoxListFastChSendTimes->setValue(2);
        page.pushButtonFastChSend->click();
        waitRows(spc, 2);
        const QStringList answer = rowsOf(spc).at(0);
        QCOMPARE(answer.value(2), QStringLiteral("Fast Channel Frame"));
        QCOMPARE(answer.mid(6, 2), QStringList({"56", "12"}));
        QVERIFY(answer.contains(QStringLiteral("Receive")));
        spcThread.stopAndWait(5000);
    }
};

FERRO_TEST_MAIN(TestSentSend)
#include "tst_sent_send.moc"
