// The SIF send page and window against the simulated adapter: single sends
// repeated on a timer, refusals and bad data, adapter-played lists (at most
// 64 records, play time, stop), the list edited in memory and kept in list
// files, the signal editor (decode, edit raw and physical values, write-back
// of the frame's data bytes, bytes beyond a message ignored), and the
// window's close.
#include "appsettings.h"
#include "dbcdecoder.h"
#include "devicesettings.h"
#include "formsendsifmsg.h"
#include "formsendsifmsgtable.h"
#include "metatypes.h"
#include "podlink_sif.h"
#include "podlink_sim.h"
#include "podlink_sim_sif.h"
#include "quiet.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "siflistfile.h"
#include "testenv.h"
#include "namedchild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const quint32 kHandle = 0x53010203;

// Fast bit timings: a 3-byte frame takes about 4 ms.
SIF_CONFIG fastConfig(bool master)
{
    SIF_CONFIG c = defaultSIFConfig();
    c.SyncLowTimeUs = 500;
    c.SyncHighTimeUs = 100;
    c.Data0HighTimeUs = 50;
    c.Data0LowTimeUs = 50;
    c.Data1HighTimeUs = 50;
    c.Data1LowTimeUs = 50;
    c.MasterMode = master ? 1 : 0;
    return c;
}

// The adapter with SIF on LIN1 (master) and LIN2 (slave), both started.
DEV_STATE startDevice()
{
    podsim::DeviceSetup def;
    def.handle = kHandle;
    def.product = "PODLCANF";
    def.linChannels = 2;
    def.sifChannels = 2;
    if (!podsim::createDevice(def))
        qFatal("createDevice");
    DEV_STATE d;
    d.DevHandle = qint32(kHandle);
    d.ModelName = QString::fromStdString(podsim::modelName(kHandle));
    d.LINChannelNum = 2;
    d.SIFChannelNum = 2;
    DEV_OpenUsb(d.DevHandle);
    for (int ch = 0; ch < 2; ++ch) {
        d.SIFConfig[ch] = fastConfig(ch == 0);
        d.LINChBusType[ch] = BUS_SIF;
        d.LINChStarted[ch] = 1;
        if (SIF_InitChannel(d.DevHandle, uint8_t(ch), &d.SIFConfig[ch]) != 0)
            qFatal("SIF_InitChannel");
    }
    return d;
}

using TestEnv::child;

int receivedOn(int channel)
{
    return int(podsim::sifChannelState(kHandle, channel).received);
}

} // namespace

class TestSifSend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerCoreMetaTypes();
        initConfigDir();
    }
    void init()
    {
        podsim::reset();
        QDir(QDir::homePath() + QStringLiteral("/quellan/ferrolyzer")).removeRecursively();
    }
    void cleanup()
    {
        podsim::reset();
    }

    void singleSendOnTimer()
    {
        FormSendSifMsg page({startDevice()});
        auto *box = child<QComboBox>(page, "comboBoxDevAndChannel");
        QCOMPARE(box->count(), 1); // the master channel only
        QCOMPARE(box->currentText(), page.currentDevice().ModelName + QStringLiteral("-[53010203][SIF1]-Master"));
        child<QLineEdit>(page, "lineEditRawData")->setText(QStringLiteral("01 02 03"));
        child<QSpinBox>(page, "spinBoxTime")->setValue(20);
        child<QSpinBox>(page, "spinBoxListSendTimes")->setValue(5);
        auto *send = child<QPushButton>(page, "pushButtonSend");
        send->click();
        QVERIFY(page.isSingleSending()); // the window goes on while the repetitions run
        QCOMPARE(send->text(), QStringLiteral("停止"));
        QTRY_VERIFY(!page.isSingleSending());
        QCOMPARE(send->text(), QStringLiteral("发送"));
        QCOMPARE(podsim::callCount("SIF_SendMsg"), 5);
        QTRY_COMPARE(receivedOn(1), 5);
        SIF_MSG got[8];
        QCOMPARE(SIF_GetMsg(qint32(kHandle), 1, got, 8), 5);
        QCOMPARE(int(got[0].DataLen), 3);
        QCOMPARE(int(got[0].Data[3]), 0x01 ^ 0x02 ^ 0x03); // the XOR check byte after the data

        // The button stops a running repetition.
        child<QSpinBox>(page, "spinBoxTime")->setValue(1000);
        send->click();
        send->click();
        QVERIFY(!page.isSingleSending());
        QCOMPARE(podsim::callCount("SIF_SendMsg"), 6);

        // 0 repetitions send nothing; bad data and a refused send are said.
        child<QSpinBox>(page, "spinBoxListSendTimes")->setValue(0);
        send->click();
        QCOMPARE(podsim::callCount("SIF_SendMsg"), 6);
        child<QSpinBox>(page, "spinBoxListSendTimes")->setValue(3);
        ScriptedPrompter prompter(QMessageBox::Ok);
        child<QLineEdit>(page, "lineEditRawData")->setText(QStringLiteral("01 zz"));
        send->click();
        QCOMPARE(prompter.prompts().size(), 1);
        QVERIFY(prompter.prompts().first().text.contains(QStringLiteral("zz")));
        QCOMPARE(podsim::callCount("SIF_SendMsg"), 6);
        child<QLineEdit>(page, "lineEditRawData")->setText(QStringLiteral("01"));
        podsim::failNext("SIF_SendMsg", 1, PODLINK_ERR_HANDLE);
        send->click();
        QCOMPARE(prompter.prompts().size(), 2);
        QVERIFY(prompter.prompts().last().text.contains(QStringLiteral("发送失败")));
        QVERIFY(!page.isSingleSending());
        QCOMPARE(send->text(), QStringLiteral("发送"));
    }

    void noChannelNoSend()
    {
        DEV_STATE d = startDevice();
        d.SIFConfig[0].MasterMode = 0; // a slave is not listed
        FormSendSifMsg page({d});
        QCOMPARE(child<QComboBox>(page, "comboBoxDevAndChannel")->count(), 0);
        ScriptedPrompter prompter(QMessageBox::Ok);
        child<QPushButton>(page, "pushButtonSend")->click();
        child<QPushButton>(page, "pushButtonListSend")->click();
        QCOMPARE(prompter.texts(), (QStringList{QStringLiteral("请先启动SIF总线或将对应通道配置为主机模式！"), QStringLiteral("请先启动SIF总线或将对应通道配置为主机模式！")}));
        QCOMPARE(podsim::callCount("SIF_SendMsg") + podsim::callCount("SIF_StartList"), 0);
        d.SIFConfig[0].MasterMode = 1; // a device list with it as master lists it
        page.on_DevStateChanged({d});
        QCOMPARE(child<QComboBox>(page, "comboBoxDevAndChannel")->count(), 1);
    }

    void listSend()
    {
        FormSendSifMsg page({startDevice()});
        page.setRows({{"1", "01 02 03", "10", "2", "", "a"}, {"0", "FF", "10", "1", "", ""}, {"1", "04", "5", "3", "", ""},
                      {"1", "05 06", "0", "1", "", ""}});
        auto *button = child<QPushButton>(page, "pushButtonListSend");
        child<QSpinBox>(page, "spinBoxListSendTimes")->setValue(2);
        button->click();
        QVERIFY(page.isListSending());
        QCOMPARE(button->text(), QStringLiteral("停止发送"));
        const auto calls = podsim::callLog("SIF_StartList");
        QCOMPARE(int(calls.size()), 1);
        QCOMPARE(QString::fromStdString(calls.front().args), QStringLiteral("3, 2"));
        // Back to idle after the play time; the adapter played 2 x (2 + 3 + 1) frames.
        QTRY_COMPARE_WITH_TIMEOUT(button->text(), QStringLiteral("列表发送"), 5000);
        QTRY_COMPARE(receivedOn(1), 12);

        // Endless: until pressed again; the stop reaches the adapter.
        child<QCheckBox>(page, "checkBoxCycleSendList")->setChecked(true);
        button->click();
        QCOMPARE(QString::fromStdString(podsim::callLog("SIF_StartList").back().args), QStringLiteral("3, -1"));
        QTRY_VERIFY(podsim::sifChannelState(kHandle, 0).listRunning);
        expectQuietFor(100); // the endless list does not end by itself
        QCOMPARE(button->text(), QStringLiteral("停止发送"));
        button->click();
        QCOMPARE(button->text(), QStringLiteral("列表发送"));
        QVERIFY(!podsim::sifChannelState(kHandle, 0).listRunning);
        QCOMPARE(podsim::callCount("SIF_StopList"), 1);

        // A refused start is said and the button stays idle; a bad row too.
        ScriptedPrompter prompter(QMessageBox::Ok);
        podsim::failNext("SIF_StartList", 1, PODLINK_ERR_STATE);
        button->click();
        QCOMPARE(button->text(), QStringLiteral("列表发送"));
        QVERIFY(prompter.prompts().last().text.contains(QStringLiteral("列表发送失败")));
        page.addListRow({"1", "0x zz", "1", "1", "", ""});
        button->click();
        QVERIFY(prompter.prompts().last().text.contains(QStringLiteral("第5行")));
        QCOMPARE(podsim::callCount("SIF_StartList"), 3);

        // 64 ticked rows are the whole list the adapter plays; a 65th row is
        // refused with one message.
        QList<QStringList> rows;
        for (int i = 0; i < 64; ++i)
            rows << QStringList{"1", QString::number(i, 16), "10", "1", "", ""};
        page.setRows(rows);
        child<QCheckBox>(page, "checkBoxCycleSendList")->setChecked(false);
        prompter.clear();
        button->click();
        QCOMPARE(prompter.prompts().size(), 0);
        QCOMPARE(int(podsim::callLog("SIF_StartList").back().bytes.size()), 64 * 28);
        page.stopSend();
        page.addListRow(rows.first());
        QCOMPARE(page.allRows().size(), 64);
        QCOMPARE(prompter.prompts().size(), 1);
        QVERIFY(prompter.prompts().last().text.contains(QStringLiteral("64")));
    }

    void listEditsAndFiles()
    {
        QTemporaryDir dir;
        FormSendSifMsg page({startDevice()});
        const QList<QStringList> rows{{"0", "01", "10", "1", "", "first"},
                                      {"1", "02", "10", "1", "", "with, comma"},
                                      {"1", "03", "10", "1", "", "third"},
                                      {"0", "04", "10", "1", "", "fourth"}};
        page.setRows(rows);
        page.ActMoveUp_triggered();
        QStringList order;
        for (const QStringList &r : page.allRows())
            order << r.at(5);
        QCOMPARE(order, (QStringList{"with, comma", "third", "first", "fourth"}));
        page.ActMoveDown_triggered();
        QCOMPARE(page.allRows(), rows);
        // Every change is kept in the page's list file once the edits pause.
        QTRY_COMPARE(SifListFile::read(page.tempListPath()).rows, rows);

        ScriptedPrompter prompter(QMessageBox::Yes);
        page.ActDelete_triggered();
        QCOMPARE(page.allRows(), (QList<QStringList>{rows.at(0), rows.at(3)}));

        ScriptedFileDialog dialogs;
        const QString file = dir.filePath(QStringLiteral("list"));
        dialogs.acceptNext({file});
        page.setRows(rows);
        page.ActExport_triggered();
        QVERIFY(QFile::exists(file + QStringLiteral(".siflist")));
        page.setRows({});
        dialogs.acceptNext({file + QStringLiteral(".siflist")});
        page.ActImport_triggered();
        QCOMPARE(page.allRows(), rows);

        // A file that cannot be read, and one of another kind, are said; the
        // list stays.
        prompter.clear();
        dialogs.acceptNext({dir.filePath(QStringLiteral("missing.siflist"))});
        page.ActImport_triggered();
        QFile other(dir.filePath(QStringLiteral("other.siflist")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("QUELLAN LIN List File V1.0\r\n");
        other.close();
        dialogs.acceptNext({other.fileName()});
        page.ActImport_triggered();
        QCOMPARE(prompter.prompts().size(), 2);
        QVERIFY(prompter.prompts().at(0).text.contains(QStringLiteral("无法读取文件")));
        QVERIFY(prompter.prompts().at(0).text.contains(QStringLiteral("文件不存在")));
        QVERIFY(prompter.prompts().at(1).text.contains(QStringLiteral("文件格式错误！")));
        QCOMPARE(page.allRows(), rows);
        // An export that cannot be written is said too.
        dialogs.acceptNext({dir.filePath(QStringLiteral("no/folder/x.siflist"))});
        page.ActExport_triggered();
        QCOMPARE(prompter.prompts().size(), 3);

        // A second page keeps its list in a file of its own; a new page reads
        // the list the first page left.
        page.setPageNumber(1);
        QCOMPARE(page.tempListPath(), FormSendSifMsg::tempListPathFor(1));
        FormSendSifMsg again({});
        QCOMPARE(again.allRows(), rows);
    }

    void signalEditing()
    {
        DEV_STATE d = startDevice();
        d.pSIFDecoder[0] = buildDBCDecoder(QStringLiteral(SIF_DEMO_DBC), false, false);
        ScriptedPrompter prompter;
        FormSendSifMsg page({d});
        auto *line = child<QLineEdit>(page, "lineEditRawData");
        auto *table = child<QTableWidget>(page, "tableWidgetDataDecode");
        QCOMPARE(table->rowCount(), 11);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("MotorSpeed"));
        line->setText(QStringLiteral("E8 03"));
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("3e8"));
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("500"));

        // Physical 1000 rpm: raw 2000 (0x7D0) into bytes 0-1; the data line
        // shows the frame's MaxDLC (12) bytes.
        table->item(0, 2)->setText(QStringLiteral("1000"));
        QCOMPARE(line->text(), QStringLiteral("D0 07 00 00 00 00 00 00 00 00 00 00"));
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("7d0"));
        // Torque is Motorola: 12.5 Nm = raw 1125 (0x465) in bytes 6 (high) and 7 (low).
        const int torque = 4;
        QCOMPARE(table->item(torque, 0)->text(), QStringLiteral("Torque"));
        table->item(torque, 2)->setText(QStringLiteral("12.5"));
        QCOMPARE(line->text(), QStringLiteral("D0 07 00 00 00 00 04 65 00 00 00 00"));
        // Values the signal cannot hold are refused with the row, the column
        // and the range: the cells show the signal's value again, no byte changes.
        const int throttle = 5;
        const QString bytes = line->text();
        const QString raw = table->item(throttle, 1)->text();
        const struct
        {
            int column;
            const char *typed;
            const char *problem;
        } refused[] = {
            {1, "1FF", "1FF超出范围（0～7F）"},
            {1, "zz", "第1个字符“z”不是十六进制数字"},
            {2, "150", "150超出范围（0～100）"},
            {2, "", "是空的，应为0～100之间的数"},
        };
        for (const auto &c : refused) {
            prompter.clear();
            table->item(throttle, c.column)->setText(QString::fromUtf8(c.typed));
            QCOMPARE(prompter.texts().size(), 1);
            QVERIFY2(prompter.texts().first().startsWith(QStringLiteral("信号ThrottlePosition的值未采用：第6行“"))
                         && prompter.texts().first().endsWith(QString::fromUtf8(c.problem)),
                     qPrintable(prompter.texts().first()));
            QCOMPARE(line->text(), bytes);
            QCOMPARE(table->item(throttle, 1)->text(), raw);
        }
        table->item(throttle, 2)->setText(QStringLiteral("100"));
        QCOMPARE(line->text().split(QLatin1Char(' ')).at(8), QStringLiteral("64"));
        // A signed value: -3.2 degrees of SlopeAngle (Motorola, 12 bits).
        table->item(10, 2)->setText(QStringLiteral("-3.2"));
        QCOMPARE(table->item(10, 1)->text(), QStringLiteral("fe0"));

        // MaxDLC 4: four bytes written back (the adapter adds the check byte).
        d.SIFConfig[0].MaxDLC = 4;
        page.on_DevStateChanged({d});
        line->setText(QStringLiteral("00"));
        table->item(0, 1)->setText(QStringLiteral("1234"));
        QCOMPARE(line->text(), QStringLiteral("34 12 00 00"));

        // 70 typed bytes are more than a message holds: no byte changes (a
        // send refuses the line), and no byte is read as 0.
        line->setText(QStringLiteral("AA ").repeated(70));
        QCOMPARE(int(page.signalData()[0]), 0x34);
        line->setText(QStringLiteral("AA 2G"));
        QCOMPARE(int(page.signalData()[0]), 0x34);
        table->item(0, 1)->setText(QStringLiteral("1"));
        QCOMPARE(line->text(), QStringLiteral("01 00 00 00"));
    }

    void windowCloseStopsLists()
    {
        const DEV_STATE d = startDevice();
        FormSendSifMsgTable window({d}, QStringLiteral("SIF_SSM_NORMAL"));
        QCOMPARE(window.windowTitle(), QStringLiteral("发送SIF数据"));
        QCOMPARE(window.pages().size(), 1);
        window.tabAddButton_clicked();
        window.tabAddButton_clicked();
        QCOMPARE(window.tabWidget()->count(), 3);
        window.on_tabWidget_tabCloseRequested(0); // the first tab stays
        QCOMPARE(window.tabWidget()->count(), 3);
        FormSendSifMsg *third = window.pages().at(2);
        window.on_tabWidget_tabCloseRequested(1);
        QCOMPARE(window.pages().at(1), third);
        third->setRows({{"1", "01", "10", "1", "", ""}});
        child<QCheckBox>(*third, "checkBoxCycleSendList")->setChecked(true);
        child<QPushButton>(*third, "pushButtonListSend")->click();
        QTRY_VERIFY(podsim::sifChannelState(kHandle, 0).listRunning);
        window.close();
        QVERIFY(!podsim::sifChannelState(kHandle, 0).listRunning);
        QVERIFY(!third->isListSending());
        QCOMPARE(SifListFile::read(third->tempListPath()).rows.size(), 1);

        FormSendSifMsgTable other({d}, QStringLiteral("SSM_NORMAL"));
        QCOMPARE(other.tabWidget()->count(), 0);
        other.tabAddButton_clicked();
        QCOMPARE(other.tabWidget()->count(), 0);
    }
};

FERRO_TEST_MAIN(TestSifSend)
#include "tst_sif_send.moc"
