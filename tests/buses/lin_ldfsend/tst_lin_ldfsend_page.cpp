// The LDF send page against the simulated adapter: the list built from the
// frame tree, sent as master and seen coming back, signal edits stored and
// restored, the slave table loaded, reprogrammed and silenced, and a page
// deleted while its list is being sent.
#include "appsettings.h"
#include "deviceservice.h"
#include "fitcontents.h"
#include "formlinsendldf.h"
#include "linofflineimage.h"
#include "linofflinewrite.h"
#include "linsimfixture.h"
#include "metatypes.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "virtualsendclock.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QStyleOptionViewItem>
#include <QtTest>

#include <memory>

using namespace LinSimFixture;

// The offline image of NormalTable's BCM_Command (master write, ID 10,
// 20 50, the LDF's initial values, enhanced checksum) and Wiper_Status's
// master read of ID 20 (its two bytes 00 01 in bits 4-7 of byte 8, the
// checksum over the identifier and those bytes), both 20 ms apart, on LIN1
// at 19200 bit/s, no start key.
constexpr char kGoldenImage[] =
    "c0 f5 b0 7b 01 00 01 00 58 00 00 00 00 4b 00 00 01 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 02 00 00 00 "
    "14 00 00 00 01 00 00 00 29 00 00 50 20 50 3f 00 00 00 00 00 3f 00 00 00 "
    "14 00 00 00 01 00 00 00 2a 00 00 20 00 01 de 00 00 00 00 00 de 00 00 00";

namespace {

DEV_STATE ldfDevice(const QString &path = QStringLiteral(FERRO_EXAMPLES "/demo.ldf"))
{
    DEV_STATE d = device();
    for (int ch = 0; ch < 2; ++ch) {
        d.pLDFDecoder[ch] = QSharedPointer<LDFDecoder>(new LDFDecoder(path));
        d.LDFFileName[ch] = path;
    }
    return d;
}

// The source index of a tree item: top-level row `top`, child `child`
// (and grandchild `grand` when not negative).
QModelIndex treeItem(FormLINSendLDF &page, int top, int child, int grand = -1)
{
    auto *proxy = static_cast<QSortFilterProxyModel *>(page.frameTree()->model());
    auto *model = static_cast<QStandardItemModel *>(proxy->sourceModel());
    QModelIndex i = model->index(child, 0, model->index(top, 0));
    return grand < 0 ? i : model->index(grand, 0, i);
}

int framesWithId(const QSignalSpy &spy, int id)
{
    int n = 0;
    for (const QList<QVariant> &args : spy) {
        for (const LIN_EX_MSG &m : args.at(2).value<QList<LIN_EX_MSG>>())
            n += (m.PID & 0x3F) == id ? 1 : 0;
    }
    return n;
}

} // namespace

class TestLinLdfSendPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerCoreMetaTypes(); }
    void init()
    {
        sim = std::make_unique<SimDevice::Session>();
        std::unique_ptr<QSettings> s = openSettings();
        s->clear();
        s->sync();
    }
    void cleanup() { sim.reset(); }

    void masterListSendAndEdits()
    {
        ScriptedPrompter prompter;
        const DEV_STATE d = ldfDevice();
        {
            FormLINSendLDF page({d});
            QCOMPARE(page.frameTree()->model()->rowCount(), 6);
            page.addTreeItem(treeItem(page, 4, 0)); // NormalTable: three frames
            QCOMPARE(page.sendTable()->model()->rowCount(), 3);
            QCOMPARE(page.sendTable()->model()->index(1, 4).data().toString(), QStringLiteral("XX")); // master read
            QCOMPARE(page.sendTable()->model()->index(0, FormLINSendLDF::ColDelay).data().toString(), QStringLiteral("20"));

            // LightThreshold of BCM_Command (8 bits) typed as 1FF: refused
            // with its row and range, the cell and B1 as they were; FF is
            // packed into B1.
            page.selectSendRow(0);
            QCOMPARE(page.signalTable()->rowCount(), 4);
            const QString b1 = page.sendTable()->model()->index(0, 5).data().toString();
            const QString was = page.signalTable()->item(3, 1)->text();
            page.signalTable()->item(3, 1)->setText(QStringLiteral("1FF"));
            QCOMPARE(prompter.texts().size(), 1);
            QVERIFY2(prompter.texts().first().contains(QStringLiteral("第4行")) && prompter.texts().first().contains(QStringLiteral("0～FF")),
                     qPrintable(prompter.texts().first()));
            QCOMPARE(page.signalTable()->item(3, 1)->text(), was);
            QCOMPARE(page.sendTable()->model()->index(0, 5).data().toString(), b1);
            prompter.clear();
            page.signalTable()->item(3, 1)->setText(QStringLiteral("FF"));
            QCOMPARE(page.signalTable()->item(3, 1)->text(), QStringLiteral("FF"));
            QCOMPARE(page.sendTable()->model()->index(0, 5).data().toString(), QStringLiteral("FF"));
            QCOMPARE(int(page.sendList().at(0).Msg.Data[1]), 0xFF);
            // WiperInterval has a physical range (0.5 s per step from 1.6 s): 3.1 s is raw 3.
            page.signalTable()->item(2, 3)->setText(QStringLiteral("3.1"));
            QCOMPARE(page.signalTable()->item(2, 1)->text(), QStringLiteral("3"));
            // A signal with logical values: the value is chosen in the cell's
            // editor, which offers them all; the table holds no widget.
            {
                QTableWidget *sigs = page.signalTable();
                QVERIFY(sigs->viewport()->findChildren<QWidget *>().isEmpty());
                int logical = -1;
                for (int r = 0; r < sigs->rowCount() && logical < 0; ++r)
                    if (sigs->item(r, 2)->text().contains(QStringLiteral(" - ")))
                        logical = r;
                QVERIFY(logical >= 0);
                const QModelIndex cell = sigs->model()->index(logical, 2);
                QStyleOptionViewItem option;
                std::unique_ptr<QWidget> editor(
                    sigs->itemDelegateForColumn(2)->createEditor(sigs->viewport(), option, cell));
                auto *box = qobject_cast<QComboBox *>(editor.get());
                QVERIFY(box && box->count() >= 2);
                sigs->itemDelegateForColumn(2)->setEditorData(box, cell);
                const int was = box->currentIndex();
                const auto choose = [&](int index) {
                    const QString chosen = box->itemText(index);
                    box->setCurrentIndex(index);
                    sigs->itemDelegateForColumn(2)->setModelData(box, sigs->model(), cell);
                    QTRY_COMPARE(sigs->item(logical, 2)->text(), chosen);
                    const qint64 value = chosen.section(QStringLiteral(" - "), 0, 0).toLongLong();
                    QTRY_COMPARE(sigs->item(logical, 1)->text().toLongLong(nullptr, 16), value);
                };
                choose((was + 1) % box->count());
                choose(was); // back: the frame sent below is as it was
            }

            // Twice the list: BCM_Command goes out twice and comes back to the views.
            QSignalSpy frames(&page, &LinSendPage::gotNewData);
            page.timesBox()->setValue(2);
            page.listSendButton()->click();
            QCOMPARE(page.listSendButton()->text(), QStringLiteral("停止发送"));
            QVERIFY(sim->clock->runUntil([&] { return page.listSendButton()->text() == "列表发送"; }, 10'000'000));
            QCOMPARE(framesWithId(frames, 0x10), 2);
            bool seen = false;
            for (const QList<QVariant> &args : frames) {
                for (const LIN_EX_MSG &m : args.at(2).value<QList<LIN_EX_MSG>>())
                    seen = seen || ((m.PID & 0x3F) == 0x10 && m.Data[1] == 0xFF && m.Data[0] == 0x30);
            }
            QVERIFY(seen);
            QVERIFY(prompter.prompts().isEmpty());
        }
        // A new page (as after a restart) shows the list with the edit.
        FormLINSendLDF again({d});
        QCOMPARE(again.sendTable()->model()->rowCount(), 3);
        QCOMPARE(again.sendTable()->model()->index(0, 5).data().toString(), QStringLiteral("FF"));
    }

    void slaveTable()
    {
        ScriptedPrompter prompter;
        const DEV_STATE d = ldfDevice();
        FormLINSendLDF page({d});
        page.setDevChannelIndex(1); // LIN2, slave
        QCOMPARE(page.currentDevice().LINConfig[1].MasterMode, uint8_t(0));
        page.addTreeItem(treeItem(page, 0, 2)); // Light_Sensor
        page.addTreeItem(treeItem(page, 0, 2));
        QCOMPARE(page.sendTable()->model()->rowCount(), 1);
        QCOMPARE(prompter.prompts().size(), 1); // the second one is refused with a message
        QCOMPARE(page.sendTable()->model()->index(0, 4).data().toString(), QStringLiteral("00"));

        podsim::clearCallLog();
        page.listSendButton()->click();
        QCOMPARE(page.listSendButton()->text(), QStringLiteral("停止发送"));
        auto calls = podsim::callLog("LIN_EX_SlaveSetIDMode");
        QCOMPARE(int(calls.size()), 1);
        QList<LIN_EX_MSG> records = callRecords(calls.at(0));
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.at(0).MsgType, uint8_t(3));
        QCOMPARE(records.at(0).PID, uint8_t(0x21));

        // An edit reprograms the adapter at once.
        page.selectSendRow(0);
        page.signalTable()->item(1, 1)->setText(QStringLiteral("7"));
        calls = podsim::callLog("LIN_EX_SlaveSetIDMode");
        QCOMPARE(int(calls.size()), 2);
        QCOMPARE(int(callRecords(calls.at(1)).at(0).Data[2]), 7);

        // Stopping silences every ID.
        page.listSendButton()->click();
        calls = podsim::callLog("LIN_EX_SlaveSetIDMode");
        records = callRecords(calls.back());
        QCOMPARE(records.size(), 64);
        QCOMPARE(records.at(63).MsgType, uint8_t(4));
        QCOMPARE(records.at(63).PID, uint8_t(63));

        // A refused table gives a message.
        podsim::failNext("LIN_EX_SlaveSetIDMode", 1, -1);
        prompter.clear();
        page.listSendButton()->click();
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("设置从机ID模式失败！")});
    }

    // The columns of the frame's signals are as wide as their names and
    // values (FitContents), not set widths: a long signal name shows whole.
    void signalColumnsShowTheirTexts()
    {
        ScriptedPrompter prompter;
        QFile demo(QStringLiteral(FERRO_EXAMPLES "/demo.ldf"));
        QVERIFY(demo.open(QIODevice::ReadOnly));
        const QString name = QStringLiteral("LightThresholdOfTheFrontLeftHeadlampInTheDarkestHourOfTheNight");
        const QByteArray text = demo.readAll().replace("LightThreshold", name.toLatin1());
        const QString path = TestEnv::root() + QStringLiteral("/long-names.ldf");
        QFile ldf(path);
        QVERIFY(ldf.open(QIODevice::WriteOnly));
        ldf.write(text);
        ldf.close();
        FormLINSendLDF page({ldfDevice(path)});
        page.resize(1540, 800);
        page.show();
        page.addTreeItem(treeItem(page, 4, 0)); // NormalTable
        page.selectSendRow(0);                  // BCM_Command, LightThreshold in row 3
        QTableWidget *sigs = page.signalTable();
        QCOMPARE(sigs->rowCount(), 4);
        QCOMPARE(sigs->item(3, 0)->text(), name);
        const auto shows = [sigs](int column) {
            for (int r = 0; r < sigs->rowCount(); ++r) {
                if (sigs->horizontalHeader()->sectionSize(column)
                    < FitContents::textsWidth(sigs, sigs->font(), {sigs->item(r, column)->text()}))
                    return false;
            }
            return true;
        };
        for (int c = 0; c + 1 < sigs->columnCount(); ++c)
            QTRY_VERIFY2(shows(c), qPrintable(sigs->horizontalHeaderItem(c)->text()));
    }

    void noLdfAndNoChannel()
    {
        ScriptedPrompter prompter;
        FormLINSendLDF page({device()});
        page.show();
        QTRY_COMPARE(prompter.prompts().size(), 1);
        QVERIFY(prompter.texts().at(0).startsWith(QStringLiteral("没有检测到已导入的LDF协议文件")));
        QVERIFY(!page.listSendButton()->isEnabled());
        FormLINSendLDF none({});
        none.listSendButton()->setEnabled(true);
        none.on_pushButtonListSend_clicked();
        QCOMPARE(prompter.texts().last(), QStringLiteral("请先启动LIN通道！"));
    }

    // "写入设备": the ticked entries become the offline image (bytes as the
    // adapter expects them), written through the shared flow; a channel
    // beyond LIN4 cannot hold one.
    void offlineWrite()
    {
        ScriptedPrompter prompter;
        const DEV_STATE d = ldfDevice();
        FormLINSendLDF page({d});
        page.addTreeItem(treeItem(page, 4, 0)); // NormalTable: three frames
        QVERIFY(page.sendTable()->model()->setData(page.sendTable()->model()->index(2, FormLINSendLDF::ColSelect), Qt::Unchecked,
                                                 Qt::CheckStateRole));
        const QList<LIN_SEND_MSG_INFO> requests = page.offlineRequests();
        QCOMPARE(requests.size(), 2);
        const LinOffline::WriteJob job = LinOffline::prepareWrite(&page, d, 0, 0, 0, requests);
        QVERIFY(job.go);
        QVERIFY(job.place.ownArea);
        QCOMPARE(job.image.toHex(' '), QByteArray(kGoldenImage));
        QVERIFY(prompter.prompts().isEmpty());

        // Through the button: written as the simulated adapter keeps it.
        podsim::clearCallLog();
        QTimer::singleShot(0, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                static_cast<QDialog *>(w)->accept();
        });
        page.offlineWriteButton()->click();
        QTRY_VERIFY(page.offlineWriteButton()->isEnabled());
        QCOMPARE(prompter.texts().last(), QStringLiteral("数据写入成功！\n重新上电后可以启用该功能！！"));
        QByteArray back;
        QCOMPARE(UserFlash::readImage(d.DevHandle, job.place, LinOffline::kAreaReadChunk, &back), UserFlash::Result::Ok);
        QCOMPARE(back.left(job.image.size()), job.image);
        // The image the simulated adapter received: the body, then its
        // head word last.
        const std::vector<podsim::CallRecord> writes = podsim::callLog("DEV_WriteUserData");
        QCOMPARE(int(writes.size()), 2);
        const auto bytesOf = [](const podsim::CallRecord &c) {
            return QByteArray(reinterpret_cast<const char *>(c.bytes.data()), int(c.bytes.size()));
        };
        QCOMPARE(bytesOf(writes.front()).mid(4).toHex(' '), job.image.mid(4).toHex(' '));
        QCOMPARE(bytesOf(writes.back()), job.image.left(4));

        // The list file of the same rows keeps the DID as its cell shows it.
        QTemporaryDir dir;
        ScriptedFileDialog files;
        const QString list = dir.filePath(QStringLiteral("ldf.linlist"));
        files.acceptNext({list});
        QCOMPARE(page.sendTable()->model()->index(1, FormLINSendLDF::ColDID).data().toString(), QStringLiteral("0000"));
        page.saveButton()->click();
        QFile file(list);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QVERIFY(lines.size() >= 4);
        QCOMPARE(lines.at(3).trimmed(), QByteArray("1,主机读,增强校验,20,00 01,20,1,,禁止,0000"));

        // Refusals, each with its message and nothing built.
        struct Case { int channel; uint8_t key; bool master; QList<LIN_SEND_MSG_INFO> list; const char *text; };
        const Case cases[] = {
            {4, 0, true, requests, "LIN通道错误，请选择正确的LIN通道！"},
            {7, 0, true, requests, "LIN通道错误，请选择正确的LIN通道！"},
            {0, 1, true, requests, "发送数据通道不能配置为按键触发！"},
            {0, 0, false, requests, "只支持LIN主机模式发送数据，请先将LIN配置为主机！"},
            {0, 0, true, {}, "列表中没有数据，请先将要发送的数据添加到列表！"},
        };
        for (const Case &c : cases) {
            DEV_STATE dev = d;
            dev.LINConfig[c.channel].MasterMode = c.master ? 1 : 0;
            prompter.clear();
            const LinOffline::WriteJob refused = LinOffline::prepareWrite(&page, dev, c.channel, c.key, 0, c.list);
            QVERIFY(!refused.go);
            QCOMPARE(prompter.texts(), QStringList{QString::fromUtf8(c.text)});
        }
    }

    // A DID typed with E2E on that does not read, or lies past 32 bits, is
    // refused with its row and the range: the frame keeps its DID, the cell
    // shows it again and the list stored and sent holds it.
    void didCellRefused()
    {
        ScriptedPrompter prompter;
        QTemporaryDir dir;
        const QString plugin = dir.filePath(QStringLiteral("e2e.so"));
        {
            QFile f(plugin);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        DEV_STATE d = ldfDevice();
        d.LINE2EFileName[0] = plugin;
        FormLINSendLDF page({d});
        page.addTreeItem(treeItem(page, 4, 0));
        QAbstractItemModel *m = page.sendTable()->model();
        QVERIFY(m->setData(m->index(0, FormLINSendLDF::ColE2E), QStringLiteral("使能"), Qt::EditRole));
        QVERIFY(m->setData(m->index(0, FormLINSendLDF::ColDID), QStringLiteral("12AB"), Qt::EditRole));
        QVERIFY(prompter.prompts().isEmpty());
        QCOMPARE(page.sendList().at(0).DID, 0x12ABu);
        const struct { const char *typed, *why; } cases[] = {
            {"zz", "“z”"}, {"1G", "“G”"}, {"100000000", "0～FFFFFFFF"}, {"", "是空的"}};
        for (const auto &c : cases) {
            prompter.clear();
            QVERIFY(m->setData(m->index(0, FormLINSendLDF::ColDID), QString::fromLatin1(c.typed), Qt::EditRole));
            QCOMPARE(prompter.texts().size(), 1);
            const QString text = prompter.texts().first();
            QVERIFY2(text.contains(QStringLiteral("第1行“DID(Hex)”")) && text.contains(QString::fromUtf8(c.why)), qPrintable(text));
            QCOMPARE(m->index(0, FormLINSendLDF::ColDID).data().toString(), QStringLiteral("12AB"));
            QCOMPARE(page.sendList().at(0).DID, 0x12ABu);
        }
        // The stored list holds the DID typed last that read.
        FormLINSendLDF again({d});
        QCOMPARE(again.sendTable()->model()->index(0, FormLINSendLDF::ColDID).data().toString(), QStringLiteral("12AB"));
    }

    // The page goes while its list is being sent endlessly: the engine is
    // stopped and waited for.
    void deletedWhileSending()
    {
        ScriptedPrompter prompter;
        auto page = std::make_unique<FormLINSendLDF>(QList<DEV_STATE>{ldfDevice()});
        page->addTreeItem(treeItem(*page, 0, 0));
        page->cycleBox()->click();
        QCOMPARE(page->timesBox()->value(), -1);
        page->listSendButton()->click();
        QVERIFY(page->listThread());
        QVERIFY(sim->clock->advance(50'000));
        page.reset();
    }

private:
    std::unique_ptr<SimDevice::Session> sim; // podsim, send and device clocks
};

FERRO_TEST_MAIN(TestLinLdfSendPage)
#include "tst_lin_ldfsend_page.moc"
