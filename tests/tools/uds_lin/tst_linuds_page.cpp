// The LIN send window's UDS request-list page against the simulator's LIN
// UDS slave: channel entries and tab titles, frame spacing, single, row and
// list sends with their progress and status, security access through the
// page's key library, and its V1.0 list files.
#include "batchedlogview.h"
#include "userpaths.h"
#include "appsettings.h"
#include "dialoglinuds.h"
#include "dialoglinudsbootloader.h"
#include "dialogcanudsbootconfig.h"
#include "englishui.h"
#include "fitcontents.h"
#include "formlinuds.h"
#include "formsendlinmsgtable.h"
#include "formsendudslinmsg.h"
#include "hexfield.h"
#include "imagefile.h"
#include "linudslistfile.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "podlink_sim_linuds.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "simlinudsslave.h"
#include "seedkey.h"
#include "namedchild.h"
#include "testenv.h"
#include "threadsendudslindata.h"
#include "udsflashclock.h"
#include "listview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace podsim;
using TestEnv::child;

namespace {

const uint32_t kDev = SimLinUdsSlave::Handle;
const char *const kSlave = "slave";

DEV_STATE device(const char *model = "KQV0503")
{
    return SimLinUdsSlave::device(model);
}

// A row of the list file: ticked, 3C/3D, NAD 01, the service and
// parameters, classic checksum, response read, period 10, time-out 300.
QStringList row(const char *tickText, int sid, const QString &params, int delay = 0)
{
    return {QLatin1String(tickText), "60", "61", "1", QString::number(sid), params, "0", "1", "10", "300",
            QString::number(delay)};
}


} // namespace

class TestLinUdsPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void channelsAndTitles();
    void frameSpacing_data();
    void frameSpacing();
    void singleSendReadsDid();
    void listSendPassesAndProgress();
    void endlessListStops();
    void stopDoesNotWaitForTheRun();
    void securityAccessWithPageLibrary();
    void keyLibraryChooser();
    void listFileRowsAndEdits();
    void rowCellsRefused_data();
    void rowCellsRefused();
    void badListFiles();
    void sendWindowHostsPages();
    void tableShowsItsColumnsWhole();

private:
    std::unique_ptr<FormSendUDSLINMsg> page();
};

void TestLinUdsPage::initTestCase()
{
    initConfigDir();
    QVERIFY(EnglishUi::install());
    UdsFlashClock::set({[] { return nowUs() / 1000; }, [](int ms) { advanceMs(ms); }});
}

void TestLinUdsPage::cleanupTestCase()
{
    UdsFlashClock::set({});
    podsim::reset();
}

void TestLinUdsPage::init()
{
    QVERIFY(SimLinUdsSlave::setUp());
    QFile::remove(QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/LINUDSListTempFile.lul"));
}

std::unique_ptr<FormSendUDSLINMsg> TestLinUdsPage::page()
{
    std::unique_ptr<FormSendUDSLINMsg> p(new FormSendUDSLINMsg({device()}));
    child<QSpinBox>(p.get(), "spinBoxNAD")->setValue(0x01);
    ListView::empty(p.get(), "tableWidget");
    return p;
}

void TestLinUdsPage::channelsAndTitles()
{
    FormSendUDSLINMsg p({device("A&B")});
    QSignalSpy titles(&p, &SendPage::devChChanged);
    auto *combo = child<QComboBox>(&p, "comboBoxDevAndChannel");
    // Every started LIN channel, named by its mode.
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    QCOMPARE(items, (QStringList{QStringLiteral("A&B-[53000401][LIN1]-Master"),
                                QStringLiteral("A&B-[53000401][LIN2]-Slave")}));
    QTRY_VERIFY(!titles.isEmpty());
    QCOMPARE(titles.last().at(0).toString(), QStringLiteral("A&&B-[53000401][LIN1]-Master"));
    QCOMPARE(p.currentDevHandle(), int(kDev));
    QCOMPARE(p.currentChannel(), 0);
    p.setDevChannelIndex(5); // no such entry: stays
    QCOMPARE(combo->currentIndex(), 0);
    // The channel becomes a slave: the same channel, named so, stays chosen.
    DEV_STATE slave = device("A&B");
    slave.LINConfig[0].MasterMode = 0;
    p.on_DevStateChanged({slave});
    QCOMPARE(combo->currentText(), QStringLiteral("A&B-[53000401][LIN1]-Slave"));
    QCOMPARE(p.currentChannel(), 0);
    // Channels that stop or run another protocol: no entry, and a send only warns.
    DEV_STATE gone = device("A&B");
    gone.LINChStarted[0] = 0;
    gone.LINChBusType[1] = BUS_SENT;
    p.on_DevStateChanged({gone});
    QCOMPARE(combo->count(), 0);
    ScriptedPrompter prompter;
    p.on_pushButtonSend_clicked();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Please start the device or configure the channel as master first!")});
    QVERIFY(!p.thread());
}

void TestLinUdsPage::frameSpacing_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<uint>("baud");
    QTest::addColumn<int>("stmin");
    QTest::newRow("19200 bit/s: 6 ms frames") << 10 << 19200u << 4;
    QTest::newRow("period below the frame time") << 5 << 19200u << 0;
    QTest::newRow("no bit rate known") << 300 << 0u << 0;
    QTest::newRow("one byte at most") << 1000 << 1000000u << 255;
}

void TestLinUdsPage::frameSpacing()
{
    QFETCH(int, period);
    QFETCH(uint, baud);
    QFETCH(int, stmin);
    QCOMPARE(int(FormSendUDSLINMsg::singleSendStmin(period, baud)), stmin);
}

void TestLinUdsPage::singleSendReadsDid()
{
    auto p = page();
    QList<LIN_EX_MSG> frames;
    connect(p.get(), &LinSendPage::gotNewData, this, [&](int, char, QList<LIN_EX_MSG> f) { frames << f; });
    child<QSpinBox>(p.get(), "spinBoxSID")->setValue(0x22);
    child<QLineEdit>(p.get(), "lineEditData")->setText(QStringLiteral("F1  90"));
    child<QSpinBox>(p.get(), "spinBoxResTimeOutMs")->setValue(300);
    auto *send = child<QPushButton>(p.get(), "pushButtonSend");
    send->click();
    QVERIFY(!send->isEnabled());
    QTRY_VERIFY(send->isEnabled());
    const QString log = child<BatchedLogView>(p.get(), "textBrowserLog")->logText();
    QVERIFY2(log.contains(QStringLiteral("Request:SID =22 DATA=F1 90")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("Response:RSID=62 DATA=F1 90")), qPrintable(log));
    // A response's byte count is a success.
    QCOMPARE(child<QLabel>(p.get(), "labelSendStatus")->text(), QStringLiteral("UDS_OK"));
    QVERIFY(!frames.isEmpty());
    UdsEcuState st;
    QVERIFY(udsEcuState(kSlave, &st));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(st.requests.back().data()), int(st.requests.back().size())),
             QByteArray::fromHex("22F190"));
    // A slave that stays silent: the time-out in red and as the status.
    UdsEcuFaults f;
    f.silent = true;
    QVERIFY(setUdsEcuFaults(kSlave, f));
    send->click();
    QTRY_VERIFY(send->isEnabled());
    QCOMPARE(child<QLabel>(p.get(), "labelSendStatus")->text(), QStringLiteral("UDS_TIMEOUT"));
    // An adapter that is gone: its result in red, the page idle again.
    QVERIFY(unplug(kDev));
    send->click();
    QTRY_VERIFY(send->isEnabled());
    QCOMPARE(child<QLabel>(p.get(), "labelSendStatus")->text(), QStringLiteral("UDS_TRAN_USB"));
    // Results for another channel are not logged.
    auto *pane = child<BatchedLogView>(p.get(), "textBrowserLog");
    pane->flush();
    const int lines = pane->document()->blockCount();
    p->on_udsResult(int(kDev), 1, 0, LIN_UDS_MSG());
    pane->flush();
    QCOMPARE(pane->document()->blockCount(), lines);
}

void TestLinUdsPage::listSendPassesAndProgress()
{
    auto p = page();
    p->addRowFromFields(row("1", 0x10, QStringLiteral("03")));
    p->addRowFromFields(row("0", 0x11, QStringLiteral("01"))); // not ticked: skipped
    p->addRowFromFields(row("1", 0x22, QStringLiteral("F1 90")));
    // A row sends its period as the spacing, without the frame time.
    QCOMPARE(int(p->getUDSMsgFromRow(0, true).LINAddr.STmin), 10);
    QVERIFY(!p->getUDSMsgFromRow(1, true).Selected);
    QVERIFY(p->getUDSMsgFromRow(1, false).Selected);
    child<QSpinBox>(p.get(), "spinBoxListSendTimes")->setValue(2);
    auto *list = child<QPushButton>(p.get(), "pushButtonListSend");
    list->click();
    QCOMPARE(list->text(), QStringLiteral("Stop sending"));
    auto *bar = child<QProgressBar>(p.get(), "progressBar");
    QCOMPARE(bar->maximum(), 6);
    QTRY_COMPARE(list->text(), QStringLiteral("Send list"));
    QCOMPARE(bar->value(), 4);
    UdsEcuState st;
    QVERIFY(udsEcuState(kSlave, &st));
    QCOMPARE(int(st.requests.size()), 4);
    // One row alone, its tick aside.
    p->listButtonSend(1);
    QTRY_VERIFY(udsEcuState(kSlave, &st) && st.requests.size() == 5);
    QCOMPARE(int(st.requests.back().at(0)), 0x11);
}

// A list row whose address, service ID or time, edited in its cell, does
// not read or lies outside its range is refused with its row, column and
// range by the list send and by its own button: no request reaches the
// slave (never a byte masked to eight bits or a period limited to 255).
void TestLinUdsPage::rowCellsRefused_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("refusal");
    const auto hex = [](const char *title, const char *cell) {
        return HexField::cellRefusal(0, FormSendUDSLINMsg::tr(title),
                                     HexField::problem(HexField::parseNumberUpTo(QString::fromUtf8(cell), 0xFF)));
    };
    const auto dec = [](const char *title, const char *cell, qint64 max) {
        const QString c = QString::fromUtf8(cell);
        return HexField::cellRefusal(0, FormSendUDSLINMsg::tr(title),
                                     NumberField::problem(NumberField::parseInteger(c, 0, max), c));
    };
    QTest::newRow("request ID past FF") << int(FormSendUDSLINMsg::ColReqId) << "13C" << hex("请求ID", "13C");
    QTest::newRow("node address not hex") << int(FormSendUDSLINMsg::ColNad) << "1G" << hex("节点地址", "1G");
    QTest::newRow("service ID past FF") << int(FormSendUDSLINMsg::ColSid) << "0x100" << hex("服务ID", "0x100");
    QTest::newRow("period past 255") << int(FormSendUDSLINMsg::ColPeriod) << "300" << dec("帧周期(ms)", "300", 255);
    QTest::newRow("time-out not a number") << int(FormSendUDSLINMsg::ColTimeOut) << "3x" << dec("响应超时(ms)", "3x", INT32_MAX);
    QTest::newRow("negative delay") << int(FormSendUDSLINMsg::ColDelay) << "-1" << dec("延时(ms)", "-1", INT32_MAX);
    QTest::newRow("parameters") << int(FormSendUDSLINMsg::ColData) << "F1 9G" << HexField::refusal(QStringLiteral("F1 9G"), 0);
}

void TestLinUdsPage::rowCellsRefused()
{
    QFETCH(int, column);
    QFETCH(QString, cell);
    QFETCH(QString, refusal);
    auto p = page();
    p->addRowFromFields(row("1", 0x22, QStringLiteral("F1 90")));
    QVERIFY(ListView::edit(child<QTableView>(p.get(), "tableWidget"), 0, column, cell));
    ScriptedPrompter prompter;
    child<QPushButton>(p.get(), "pushButtonListSend")->click();
    p->listButtonSend(0);
    QCOMPARE(prompter.texts(), (QStringList{refusal, refusal}));
    QVERIFY(!p->thread());
    UdsEcuState st;
    QVERIFY(udsEcuState(kSlave, &st));
    QCOMPARE(int(st.requests.size()), 0);
}

void TestLinUdsPage::endlessListStops()
{
    auto p = page();
    p->addRowFromFields(row("1", 0x3E, QStringLiteral("00"), 50));
    auto *cycle = child<QCheckBox>(p.get(), "checkBoxCycleSendList");
    auto *times = child<QSpinBox>(p.get(), "spinBoxListSendTimes");
    cycle->click();
    QCOMPARE(times->value(), -1);
    QVERIFY(!times->isEnabled());
    auto *list = child<QPushButton>(p.get(), "pushButtonListSend");
    list->click();
    UdsEcuState st;
    QTRY_VERIFY(udsEcuState(kSlave, &st) && st.requests.size() >= 3);
    // Edited rows reach the running list.
    p->addRowFromFields(row("1", 0x22, QStringLiteral("F1 90")));
    p->on_pushButtonUpdateListData_clicked();
    auto sawRead = [&] {
        return udsEcuState(kSlave, &st)
               && std::any_of(st.requests.begin(), st.requests.end(), [](const std::vector<uint8_t> &r) { return r.at(0) == 0x22; });
    };
    QTRY_VERIFY(sawRead());
    list->click();
    QCOMPARE(list->text(), QStringLiteral("Send list"));
    QVERIFY(!p->thread());
    cycle->click();
    QCOMPARE(times->value(), 1);
    QVERIFY(times->isEnabled());
}

// The stop of a list send returns at once, whatever the run is doing: the
// run ends on its own (the channel box stays locked until then) and puts no
// request on the bus after the stop.
void TestLinUdsPage::stopDoesNotWaitForTheRun()
{
    struct Hold
    {
        std::atomic<bool> on{false};
        std::atomic<int> held{0};
    };
    auto hold = std::make_shared<Hold>();
    // The run's sleeps are held while `on` is set (at most 5 s each).
    UdsFlashClock::set({[] { return nowUs() / 1000; }, [hold](int ms) {
                            if (hold->on.load()) {
                                ++hold->held;
                                QElapsedTimer t;
                                t.start();
                                while (hold->on.load() && t.elapsed() < 5000)
                                    QThread::msleep(1);
                            }
                            advanceMs(ms);
                        }});
    const auto restore = qScopeGuard([hold] {
        hold->on = false;
        UdsFlashClock::set({[] { return nowUs() / 1000; }, [](int ms) { advanceMs(ms); }});
    });
    auto p = page();
    p->addRowFromFields(row("1", 0x3E, QStringLiteral("00"), 50));
    child<QCheckBox>(p.get(), "checkBoxCycleSendList")->click();
    auto *list = child<QPushButton>(p.get(), "pushButtonListSend");
    auto *box = child<QComboBox>(p.get(), "comboBoxDevAndChannel");
    list->click();
    UdsEcuState st;
    QTRY_VERIFY(udsEcuState(kSlave, &st) && st.requests.size() >= 2);
    hold->on = true;
    QTRY_VERIFY(hold->held.load() > 0);
    QVERIFY(udsEcuState(kSlave, &st));
    const size_t requests = st.requests.size();
    const int64_t stopAt = nowUs();

    list->click();
    QCOMPARE(list->text(), QStringLiteral("Send list"));
    QVERIFY(!p->thread());
    QVERIFY(p->workRuns()); // still held in its sleep
    QVERIFY(!box->isEnabled());
    hold->on = false;
    QTRY_VERIFY(!p->workRuns());
    QTRY_VERIFY(box->isEnabled());
    QVERIFY(udsEcuState(kSlave, &st));
    QCOMPARE(st.requests.size(), requests);
    const uint8_t requestPid = linPid(0x3C);
    for (const LinWireFrame &f : linBusLog(kDev, 0))
        QVERIFY2(f.startUs < stopAt || f.pid != requestPid, "a request went out after the stop");
}

void TestLinUdsPage::securityAccessWithPageLibrary()
{
    auto p = page();
    SeedKey::forgetApprovals();
    child<QLineEdit>(p.get(), "lineEditUnlockFile")->setText(QStringLiteral(FERRO_TEST_SEEDKEY));
    p->addRowFromFields(row("1", 0x10, QStringLiteral("03")));
    p->addRowFromFields(row("1", 0x27, QStringLiteral("01")));
    auto *list = child<QPushButton>(p.get(), "pushButtonListSend");
    {
        // The library's path is shown before it is first loaded; declined:
        // nothing is sent.
        ScriptedPrompter prompter(QMessageBox::No);
        list->click();
        QCOMPARE(prompter.prompts().size(), 1);
        QCOMPARE(list->text(), QStringLiteral("Send list"));
    }
    ScriptedPrompter prompter(QMessageBox::Yes);
    list->click();
    QTRY_COMPARE(list->text(), QStringLiteral("Send list"));
    UdsEcuState st;
    QVERIFY(udsEcuState(kSlave, &st));
    QCOMPARE(st.unlockedLevel, 1);
    QVERIFY(child<BatchedLogView>(p.get(), "textBrowserLog")->logText().contains(QStringLiteral("RSID=67 DATA=02")));
}

void TestLinUdsPage::keyLibraryChooser()
{
    auto p = page();
    auto *field = child<QLineEdit>(p.get(), "lineEditUnlockFile");
    field->clear();
    ScriptedFileDialog dialogs;
    ScriptedPrompter prompter;
    QVERIFY(!p->getGenerateKeyExFunc(QStringLiteral(FERRO_TEST_SEEDKEY_NOEXPORT)));
    dialogs.acceptNext({QStringLiteral(FERRO_TEST_SEEDKEY_NOEXPORT)});
    p->on_toolButtonSelUnlockFile_clicked();
    QCOMPARE(prompter.prompts().size(), 1);
    QVERIFY(field->text().isEmpty());
    dialogs.acceptNext({QStringLiteral(FERRO_TEST_SEEDKEY)});
    p->on_toolButtonSelUnlockFile_clicked();
    QCOMPARE(field->text(), QStringLiteral(FERRO_TEST_SEEDKEY));
    // Kept for the next page.
    FormSendUDSLINMsg next({device()});
    QCOMPARE(child<QLineEdit>(&next, "lineEditUnlockFile")->text(), QStringLiteral(FERRO_TEST_SEEDKEY));
}

void TestLinUdsPage::listFileRowsAndEdits()
{
    auto p = page();
    p->on_pushButtonAddToList_clicked(); // the editor's defaults
    auto *table = child<QTableView>(p.get(), "tableWidget");
    const auto cell = [table](int row, int column) { return table->model()->index(row, column).data().toString(); };
    QCOMPARE(cell(0, FormSendUDSLINMsg::ColReqId), QStringLiteral("3c"));
    QCOMPARE(cell(0, FormSendUDSLINMsg::ColNad), QStringLiteral(" 1"));
    QCOMPARE(cell(0, FormSendUDSLINMsg::ColCheckType), FormSendUDSLINMsg::tr("标准校验"));
    QCOMPARE(table->model()->index(0, FormSendUDSLINMsg::ColGetResponse).data(Qt::CheckStateRole).toInt(),
             int(Qt::Checked));
    // No widget in a cell: the list is painted, the send button too.
    QVERIFY(!table->indexWidget(table->model()->index(0, FormSendUDSLINMsg::ColSend)));
    QCOMPARE(cell(0, FormSendUDSLINMsg::ColSend), FormSendUDSLINMsg::tr("发送"));
    // Stored at once, in decimal, exactly as the format says.
    QFile f(p->listFilePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBFQUELLAN LIN UDS List File V1.0\n"));
    QVERIFY(bytes.endsWith("\n1,60,61,1,16,00 11 22 33 44 55 66 77,0,1,10,100,0\n"));
    // Numbers in the C convention; a parameter text with a comma is quoted
    // and comes back whole.
    p->addRowFromFields({"0", "0x3C", "074", "1", "5", "01, 02", "1", "0", "20", "300", "7"});
    QCOMPARE(cell(1, FormSendUDSLINMsg::ColResId), QStringLiteral("3c"));
    QCOMPARE(cell(1, FormSendUDSLINMsg::ColSid), QStringLiteral(" 5"));
    QVERIFY(p->saveListFile(p->listFilePath()));
    QCOMPARE(p->getListFile(p->listFilePath()), p->tableRows());
    QCOMPARE(p->tableRows()[1][5], QStringLiteral("01, 02"));
    // Move and delete on the rows in memory.
    p->addRowFromFields(row("1", 0x22, QStringLiteral("F1 90")));
    p->ActMoveUp_triggered(); // ticked 1,0,1 -> 1,1,0
    QCOMPARE(p->tableRows()[1][4], QStringLiteral("34"));
    ScriptedPrompter prompter(QMessageBox::Yes);
    p->ActDelete_triggered();
    QCOMPARE(p->tableRows().size(), 1);
    QCOMPARE(p->tableRows()[0][4], QStringLiteral("5"));
    QCOMPARE(p->getListFile(p->listFilePath()), p->tableRows());
    // A page built later starts with the shared working list.
    FormSendUDSLINMsg next({device()});
    QCOMPARE(next.tableRows(), p->tableRows());
}

void TestLinUdsPage::badListFiles()
{
    auto p = page();
    p->addRowFromFields(row("1", 0x10, QStringLiteral("03")));
    QTemporaryDir dir;
    const QString v2 = dir.filePath(QStringLiteral("console.lul"));
    QVERIFY(LinUdsListFile::save(v2, 2, {{"1", "x", "10 01", "0", "0 ", "10"}}));
    ScriptedPrompter prompter;
    ScriptedFileDialog dialogs;
    dialogs.acceptNext({v2});
    p->ActImport_triggered();
    // Refused by name and reason: the first line of a console list.
    QCOMPARE(prompter.texts().size(), 1);
    QVERIFY2(prompter.texts().first().startsWith(QStringLiteral("Wrong file format!"))
                 && prompter.texts().first().contains(QDir::toNativeSeparators(v2))
                 && prompter.texts().first().contains(QLatin1String(LinUdsListFile::MagicV2)),
             qPrintable(prompter.texts().first()));
    QCOMPARE(p->tableRows().size(), 1);
    QVERIFY(p->getListFile(v2).isEmpty());
    // Short rows and a bad first field are skipped one by one.
    const QString v1 = dir.filePath(QStringLiteral("rows.lul"));
    QVERIFY(LinUdsListFile::save(v1, 1, {{"1", "60"}, row("2", 0x10, "01"), row("0", 0x3E, "00")}));
    dialogs.acceptNext({v1});
    p->ActImport_triggered();
    QCOMPARE(p->tableRows().size(), 1);
    QCOMPARE(p->tableRows()[0][4], QStringLiteral("62"));
    // Every name the dialog gives is written, as a list that reads back,
    // in whatever letter case; a name of another kind is refused by name.
    const struct {
        const char *typed;
        const char *filter;
        const char *written;
    } saved[] = {
        {"list", "Any file (*)", "list.lul"},
        {"list.txt", "LIN UDS List File (*.lul)", "list.txt.lul"},
        {"UPPER.LUL", "LIN UDS List File (*.lul)", "UPPER.LUL"},
    };
    for (const auto &c : saved) {
        prompter.clear();
        dialogs.acceptNext({dir.filePath(QLatin1String(c.typed))}, QLatin1String(c.filter));
        p->ActExport_triggered();
        const QString written = dir.filePath(QLatin1String(c.written));
        QCOMPARE(p->getListFile(written), p->tableRows());
        dialogs.acceptNext({written});
        p->ActImport_triggered();
        QVERIFY(prompter.prompts().isEmpty());
        QCOMPARE(p->tableRows().size(), 1);
    }
    prompter.clear();
    QVERIFY(QFile::rename(dir.filePath(QStringLiteral("list.txt.lul")), dir.filePath(QStringLiteral("list.txt"))));
    dialogs.acceptNext({dir.filePath(QStringLiteral("list.txt"))});
    p->ActImport_triggered();
    QCOMPARE(prompter.prompts().size(), 1);
    QVERIFY(prompter.texts().first().startsWith(QStringLiteral("Wrong file format!")));
    QVERIFY(prompter.texts().first().contains(QStringLiteral("list.txt")));
}

// The LIN send window in its UDS mode: each new page takes the next master
// channel and relays its frames; the window's close keeps the lists and
// ends the sends.
void TestLinUdsPage::sendWindowHostsPages()
{
    FormSendLINMsgTable::PageKind uds;
    uds.create = [](const QList<DEV_STATE> &list) -> LinSendPage * { return new FormSendUDSLINMsg(list); };
    FormSendLINMsgTable::registerPageKind(QStringLiteral("LSM_UDS"), uds);
    DEV_STATE two = device();
    two.LINConfig[1].MasterMode = 1; // both channels masters: two entries
    FormSendLINMsgTable window({two}, QStringLiteral("LSM_UDS"));
    window.tabAddButton_clicked();
    QCOMPARE(window.pages().size(), 2);
    auto *first = static_cast<FormSendUDSLINMsg *>(window.pages().at(0));
    auto *second = static_cast<FormSendUDSLINMsg *>(window.pages().at(1));
    QCOMPARE(first->currentChannel(), 0);
    QCOMPARE(second->currentChannel(), 1);
    int frames = 0;
    connect(&window, &FormSendLINMsgTable::gotNewData, this, [&](int, char, QList<LIN_EX_MSG> f) { frames += f.size(); });
    child<QSpinBox>(first, "spinBoxNAD")->setValue(0x01);
    QVERIFY(ListView::empty(first, "tableWidget"));
    first->addRowFromFields(row("1", 0x3E, QStringLiteral("00"), 100));
    child<QCheckBox>(first, "checkBoxCycleSendList")->click();
    child<QPushButton>(first, "pushButtonListSend")->click();
    QTRY_VERIFY(frames > 0);
    window.close();
    QTRY_VERIFY(!first->thread() || first->thread()->isFinished());
    // Every page keeps its list in the one working file: the last page wins.
    QVERIFY(QFileInfo::exists(first->listFilePath()));
    QCOMPARE(LinUdsListFile::load(first->listFilePath()).rows, second->tableRows());
}

// In the LIN send window on a 1600 px screen the request table shows its
// thirteen columns side by side, eight parameter bytes and every title
// whole.
void TestLinUdsPage::tableShowsItsColumnsWhole()
{
    FormSendLINMsgTable::PageKind uds;
    uds.create = [](const QList<DEV_STATE> &list) -> LinSendPage * { return new FormSendUDSLINMsg(list); };
    FormSendLINMsgTable::registerPageKind(QStringLiteral("LSM_UDS"), uds);
    FormSendLINMsgTable window({device()}, QStringLiteral("LSM_UDS"));
    QCOMPARE(window.pages().size(), 1);
    auto *page = static_cast<FormSendUDSLINMsg *>(window.pages().first());
    page->addRowFromFields(row("1", 0x22, QStringLiteral("00 11 22 33 44 55 66 77"), 5000));
    page->addRowFromFields({"0", "63", "63", "255", "255", "F1 90", "1", "1", "1000", "5000", "5000"});
    FitContents::setScreenSize(QSize(1600, 1000));
    auto restore = qScopeGuard([] { FitContents::setScreenSize(QSize()); });
    FitContents::apply(&window);
    FitContents::fitScreen(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *table = child<QTableView>(page, "tableWidget");
    QTRY_COMPARE(ListView::firstColumnOutside(table), QString());
    QCOMPARE(ListView::firstCutCell(table), QString());
    QVERIFY(window.width() <= FitContents::screenRoom(&window).width());
    window.close();
}

FERRO_TEST_MAIN(TestLinUdsPage)
#include "tst_linuds_page.moc"
