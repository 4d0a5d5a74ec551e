// SIF reception: the simulated adapter's SIF traffic (frames, check bytes,
// read-back, lists, the peer node, injected errors), the receive thread
// (channel bits, batches, reconnect that succeeds or fails, its end), the
// channel settings form, and the road from a master channel to a slave
// channel's view through the hub.
#include "appsettings.h"
#include "channelforms.h"
#include "dbccoding.h"
#include "dbcdecoder.h"
#include "devicerecovery.h"
#include "deviceservice.h"
#include "dialogdevicemanage.h"
#include "devicesettings.h"
#include "dialogsifsetting.h"
#include "formsendsifmsg.h"
#include "formsendsifmsgtable.h"
#include "formsifview.h"
#include "helpers.h"
#include "hubregistry.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_sif.h"
#include "podlink_sim.h"
#include "podlink_sim_sif.h"
#include "quiet.h"
#include "simdrain.h"
#include "scriptedprompter.h"
#include "sifusermodel.h"
#include "testenv.h"
#include "threadgetsifdata.h"

#include <QPointer>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include "threadsignalspy.h"
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

const quint32 kHandle = 0x53010203;

SIF_CONFIG config(bool master, quint8 checkType = 1, quint8 msbFirst = 1)
{
    SIF_CONFIG c = defaultSIFConfig();
    c.SyncLowTimeUs = 500;
    c.SyncHighTimeUs = 100;
    c.Data0HighTimeUs = 50;
    c.Data0LowTimeUs = 100;
    c.Data1HighTimeUs = 100;
    c.Data1LowTimeUs = 50;
    c.MasterMode = master ? 1 : 0;
    c.CheckType = checkType;
    c.MsbFirst = msbFirst;
    return c;
}

void createDevice(int sifChannels = 2)
{
    podsim::DeviceSetup def;
    def.handle = kHandle;
    def.product = "PODLCANF";
    def.linChannels = 2;
    def.sifChannels = sifChannels;
    QVERIFY(podsim::createDevice(def));
    QCOMPARE(DEV_OpenUsb(qint32(kHandle)) & 0xFF, 1);
}

SIF_MSG frame(std::initializer_list<int> data)
{
    SIF_MSG m;
    std::memset(&m, 0, sizeof m);
    for (int b : data)
        m.Data[m.DataLen++] = quint8(b);
    m.TimeStampHigh = 1;
    return m;
}

std::vector<SIF_MSG> drain(int channel)
{
    return SimDevice::drain<SIF_MSG, 64>(
        [channel](SIF_MSG *buf, int n) { return SIF_GetMsg(qint32(kHandle), uint8_t(channel), buf, n); });
}

DEV_STATE sifDevice(unsigned started)
{
    DEV_STATE d;
    d.DevHandle = qint32(kHandle);
    d.ModelName = QStringLiteral("KQV0503");
    d.LINChannelNum = 2;
    d.SIFChannelNum = 2;
    for (int ch = 0; ch < 2; ++ch) {
        d.LINChBusType[ch] = BUS_SIF;
        d.LINChStarted[ch] = (started >> ch) & 1;
        d.SIFConfig[ch] = config(ch == 0);
    }
    return d;
}

} // namespace

class TestSifRx : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerCoreMetaTypes();
        initConfigDir();
        resetDataCacheDir();
        auto s = openSettings();
        for (const char *key : {"Ferrolyzer/AutoFullScreen", "Ferrolyzer/AutoSoftwareUpdate",
                                "Ferrolyzer/AutoFirmwareUpdate"})
            s->setValue(QLatin1String(key), false);
        s->sync();
    }
    void init()
    {
        podsim::reset();
        podsim::addGateway("*", 0);
        DeviceService::resetTimingsAndClock();
        // Nothing of an earlier test's lost or recovered adapters.
        DeviceRecovery::forget();
    }
    void cleanup()
    {
        podsim::useVirtualClock(false);
        DeviceService::resetTimingsAndClock();
        podsim::reset();
    }

    void simulatorFrames()
    {
        createDevice();
        const qint32 h = qint32(kHandle);
        podsim::useVirtualClock(true);
        const SIF_CONFIG m = config(true), s = config(false);
        QCOMPARE(SIF_InitChannel(h, 0, &m), 0);
        QCOMPARE(SIF_InitChannel(h, 1, &s), 0);
        const SIF_MSG f = frame({0x01, 0x02, 0x03});
        QCOMPARE(SIF_SendMsg(h, 1, &f, 1), PODLINK_ERR_STATE); // a slave does not send
        QCOMPARE(SIF_SendMsg(h, 0, &f, 1), 0);
        const int64_t frameUs = podsim::sifFrameTimeUs(m, f.Data, 3);
        podsim::advanceUs(frameUs - 10);
        QVERIFY(drain(1).empty()); // not before the frame ended
        podsim::advanceUs(20);
        std::vector<SIF_MSG> rx = drain(1), back = drain(0);
        QCOMPARE(int(rx.size()), 1);
        QCOMPARE(int(rx[0].DataLen), 3);
        QCOMPARE(int(rx[0].Data[3]), 0x01 ^ 0x02 ^ 0x03);
        QCOMPARE(int(rx[0].Flags), 0); // no channel bits: the receive thread adds them
        QCOMPARE(int(back.size()), 1);
        QCOMPARE(int(back[0].Flags), 0x80);
        const quint64 stamp = quint64(rx[0].TimeStamp) | (quint64(rx[0].TimeStampHigh) << 32);
        QVERIFY(qAbs(qint64(stamp) - ((podsim::nowUs() / 1000) - podsim::sifChannelState(kHandle, 1).startTimeMs)) <= 1);

        // A receiver of another check type sees a check error, one of the
        // other bit order reads mirrored bytes; 20 data bytes leave no room
        // for the check byte.
        const SIF_CONFIG sumLsb = config(false, 0, 0);
        QCOMPARE(SIF_InitChannel(h, 1, &sumLsb), 0);
        SIF_MSG full = frame({0x80});
        full.DataLen = 20;
        QCOMPARE(SIF_SendMsg(h, 0, &f, 1), 0);
        QCOMPARE(SIF_SendMsg(h, 0, &full, 1), 0);
        podsim::advanceMs(50);
        rx = drain(1);
        QCOMPARE(int(rx.size()), 2);
        QCOMPARE(int(rx[0].Flags), 0x04);
        QCOMPARE(int(rx[0].Data[0]), 0x80); // 0x01 mirrored
        QCOMPARE(int(rx[1].Data[0]), 0x01);
        QCOMPARE(int(rx[1].DataLen), 20);

        // Injected error bits, and a queue read in pieces.
        QVERIFY(podsim::injectSifErrors(kHandle, 1, 0x02, 1));
        QCOMPARE(SIF_SendMsg(h, 0, &f, 1), 0);
        QCOMPARE(SIF_SendMsg(h, 0, &f, 1), 0);
        podsim::advanceMs(50);
        rx = drain(1);
        QCOMPARE(int(rx.size()), 2);
        QCOMPARE(int(rx[0].Flags & 0x0F), 0x06);
        QCOMPARE(int(rx[1].Flags & 0x0F), 0x04);
        SIF_MSG buf[2];
        QCOMPARE(SIF_GetMsg(h, 1, buf, 0), 0);
        QCOMPARE(SIF_GetMsg(h, 1, nullptr, 5), PODLINK_ERR_PARAM);
        QCOMPARE(SIF_GetMsg(h, 7, buf, 2), PODLINK_ERR_PARAM);
        QVERIFY(!podsim::injectSifErrors(kHandle, 9, 1));
    }

    void simulatorLists()
    {
        createDevice();
        const qint32 h = qint32(kHandle);
        podsim::useVirtualClock(true);
        const SIF_CONFIG m = config(true), s = config(false);
        QCOMPARE(SIF_InitChannel(h, 0, &m), 0);
        QCOMPARE(SIF_InitChannel(h, 1, &s), 0);
        QCOMPARE(SIF_StopList(h, 0), 0); // nothing runs: no harm
        SIF_MSG list[3] = {frame({1}), frame({2}), frame({3})};
        list[0].TimeStamp = 20;
        list[0].TimeStampHigh = 2;
        list[1].TimeStampHigh = 0; // not sent
        list[2].TimeStamp = 10;
        list[2].TimeStampHigh = 3;
        QCOMPARE(SIF_StartList(h, 0, list, 3, 2), 0);
        QVERIFY(podsim::sifChannelState(kHandle, 0).listRunning);
        podsim::advanceMs(500);
        QVERIFY(!podsim::sifChannelState(kHandle, 0).listRunning);
        std::vector<SIF_MSG> rx = drain(1);
        QCOMPARE(int(rx.size()), 2 * (2 + 3));
        QCOMPARE(int(rx[0].Data[0]), 1);
        QCOMPARE(int(rx[2].Data[0]), 3);
        // The frames of a record follow each other by their period.
        const auto ms = [](const SIF_MSG &r) { return qint64(r.TimeStamp); };
        QCOMPARE(ms(rx[1]) - ms(rx[0]), 20);

        QCOMPARE(SIF_StartList(h, 0, list, 3, -1), 0);
        podsim::advanceMs(1000);
        QVERIFY(podsim::sifChannelState(kHandle, 0).listRunning);
        QCOMPARE(SIF_StopList(h, 0), 0);
        drain(1);
        podsim::advanceMs(200);
        QVERIFY(drain(1).size() <= 1); // at most the frame on the wire when it stopped

        SIF_MSG many[65] = {};
        QCOMPARE(SIF_StartList(h, 0, many, 65, 1), PODLINK_ERR_PARAM);
        SIF_MSG tooLong = frame({1});
        tooLong.DataLen = 21;
        QCOMPARE(SIF_SendMsg(h, 0, &tooLong, 1), PODLINK_ERR_PARAM);
        QCOMPARE(SIF_StartList(h, 1, list, 3, 1), PODLINK_ERR_STATE);
        QCOMPARE(SIF_StartList(h, 0, list, 0, -1), 0); // an empty list starts and plays nothing
    }

    void peerNode()
    {
        createDevice();
        const qint32 h = qint32(kHandle);
        podsim::useVirtualClock(true);
        SIF_CONFIG s = defaultSIFConfig(); // the peer's own timings
        QCOMPARE(SIF_InitChannel(h, 1, &s), 0);
        QVERIFY(!podsim::addNode("sifNode", kHandle, 1, "peer").empty());
        podsim::advanceMs(1100);
        std::vector<SIF_MSG> rx = drain(1);
        QCOMPARE(int(rx.size()), 4); // every 250 ms
        QCOMPARE(int(rx[0].DataLen), 12);
        QCOMPARE(int(rx[0].Flags), 0);
        // The demo database reads them: the rolling counter counts.
        const QSharedPointer<DBCDecoder> db = buildDBCDecoder(QStringLiteral(SIF_DEMO_DBC), false, false);
        DBC_SIGNAL counter;
        QVERIFY(db->getSignalByName(QStringLiteral("SIF_Status"), QStringLiteral("RollingCounter"), counter));
        quint8 data[64] = {};
        for (int i = 0; i < 4; ++i) {
            std::memcpy(data, rx[size_t(i)].Data, 12);
            QCOMPARE(int(extractRawSignal(counter, data)), i);
        }
        // Quiet while an adapter channel on its bus is master.
        const SIF_CONFIG m = config(true);
        QCOMPARE(SIF_InitChannel(h, 0, &m), 0);
        podsim::advanceMs(200); // a frame on the wire still arrives
        drain(1);
        podsim::advanceMs(1000);
        QVERIFY(drain(1).empty());
    }

    void receiveThread()
    {
        createDevice();
        const qint32 h = qint32(kHandle);
        const SIF_CONFIG s = config(false);
        QCOMPARE(SIF_InitChannel(h, 1, &s), 0);
        std::vector<SIF_MSG> many(1500, frame({7, 8}));
        QCOMPARE(podsim::injectSif(kHandle, 1, many.data(), 1500), 1500);

        ThreadGetSifData thread(sifDevice(0x2));
        ThreadSignalSpy batches(&thread, &ThreadGetSifData::gotNewData);
        thread.start();
        QTRY_COMPARE(batches.count(), 2);
        const QList<SIF_MSG> first = batches.at(0).at(2).value<QList<SIF_MSG>>();
        QCOMPARE(first.size(), 1024); // one read takes at most 1024 records
        QCOMPARE(int(first.first().Flags), 0x10); // channel 1 in bits 4-6
        QCOMPARE(batches.at(1).at(2).value<QList<SIF_MSG>>().size(), 476);
        QCOMPARE(batches.at(0).at(1).value<char>(), char(1));
        // The channel stops: the thread ends after its pass.
        thread.on_DevStateChanged({sifDevice(0x0)});
        QVERIFY(thread.wait(3000));

        // A device without SIF channels ends at once; the demonstration
        // device is never read but keeps the thread running.
        DEV_STATE none = sifDevice(0x3);
        none.SIFChannelNum = 0;
        ThreadGetSifData idle(none);
        idle.start();
        QVERIFY(idle.wait(3000));
        DEV_STATE demo = sifDevice(0x3);
        demo.VirtualDevice = 1;
        podsim::clearCallLog();
        ThreadGetSifData virt(demo);
        virt.start();
        expectQuietFor(500); // the demonstration device is never read
        QVERIFY(virt.isRunning());
        QCOMPARE(podsim::callCount("SIF_GetMsg"), 0);
        QVERIFY(virt.stopAndWait(3000));
    }

    void reconnectOutcomes()
    {
        createDevice();
        const qint32 h = qint32(kHandle);
        const SIF_CONFIG s = config(false);
        QCOMPARE(SIF_InitChannel(h, 1, &s), 0);
        DeviceService::Timings fast;
        fast.pollIntervalMs = 5;
        DeviceService::setTimings(fast);

        // A read error, then the device answers: re-initialisation is asked
        // for and the thread goes on.
        podsim::failNext("SIF_GetMsg", 1, PODLINK_ERR_IO, kHandle, 1);
        ThreadGetSifData thread(sifDevice(0x2));
        ThreadSignalSpy retry(&thread, &ThreadGetSifData::RetryInitDev);
        ThreadSignalSpy lost(&thread, &ThreadGetSifData::DevConnectLost);
        thread.start();
        QTRY_COMPARE(retry.count(), 1);
        QCOMPARE(retry.first().first().toInt(), h);
        QVERIFY(thread.isRunning());
        QCOMPARE(lost.count(), 0);
        QVERIFY(thread.stopAndWait(3000));

        // Unplugged for good: the reconnect fails (5 s on the virtual clock),
        // the dock is told, the thread ends.
        podsim::useVirtualClock(true);
        DeviceService::Clock clock;
        clock.nowMs = [] { return podsim::nowUs() / 1000; };
        clock.sleepMs = [](int ms) { podsim::advanceMs(ms); };
        DeviceService::setClock(clock);
        QVERIFY(podsim::unplug(kHandle));
        ThreadGetSifData gone(sifDevice(0x2));
        ThreadSignalSpy goneLost(&gone, &ThreadGetSifData::DevConnectLost);
        ThreadSignalSpy goneRetry(&gone, &ThreadGetSifData::RetryInitDev);
        gone.start();
        QVERIFY(gone.wait(15000));
        QCOMPARE(goneLost.count(), 1);
        QCOMPARE(goneRetry.count(), 0);
    }

    void channelSettingsForm()
    {
        DEV_STATE d;
        d.DevHandle = 0x55020301;
        d.SIFChannelNum = 4;
        d.LINChannelNum = 8;
        for (int ch = 0; ch < 8; ++ch) {
            d.SIFConfig[ch] = defaultSIFConfig();
            d.LINChBusType[ch] = BUS_LIN;
        }
        d.SIFConfig[0].MaxDLC = 7;
        d.SIFConfig[6].MaxDLC = 3;
        DialogSifSetting all(d, 255);
        QCOMPARE(all.findChild<QSpinBox *>(QStringLiteral("spinBoxMaxDLC"))->value(), 7);
        all.findChild<QSpinBox *>(QStringLiteral("spinBoxSyncLowTimeUs"))->setValue(70000); // kept to 0..65535
        all.findChild<QComboBox *>(QStringLiteral("comboBoxMode"))->setCurrentIndex(1);
        all.findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral(SIF_DEMO_DBC));
        all.SyncSettings();
        for (int ch = 0; ch < 4; ++ch) {
            QCOMPARE(int(all.DevState.SIFConfig[ch].SyncLowTimeUs), 65535);
            QCOMPARE(int(all.DevState.SIFConfig[ch].MasterMode), 1);
            QCOMPARE(int(all.DevState.LINChBusType[ch]), int(BUS_SIF));
            QVERIFY(all.DevState.pSIFDecoder[ch] == all.DevState.pSIFDecoder[0]); // one decoder for the file
        }
        QVERIFY(all.DevState.pSIFDecoder[0] && all.DevState.pSIFDecoder[0]->Messages.size() == 1);
        QCOMPARE(int(all.DevState.SIFConfig[6].MaxDLC), 3); // beyond the SIF channels: untouched
        QCOMPARE(int(all.DevState.LINChBusType[6]), int(BUS_LIN));
        QVERIFY(!all.DevState.pSIFDecoder[4]);

        // A channel beyond the SIF channels edits entry 0; the same file
        // keeps its decoder; an empty name leaves none.
        DialogSifSetting beyond(all.DevState, 6);
        QCOMPARE(beyond.findChild<QLineEdit *>(QStringLiteral("lineEdit"))->text(), QStringLiteral(SIF_DEMO_DBC));
        beyond.SyncSettings();
        QVERIFY(beyond.DevState.pSIFDecoder[0] == all.DevState.pSIFDecoder[0]);
        beyond.findChild<QLineEdit *>(QStringLiteral("lineEdit"))->clear();
        beyond.SyncSettings();
        QVERIFY(!beyond.DevState.pSIFDecoder[0]);

        // A broken file is said and decodes what it can.
        QTemporaryDir dir;
        QFile broken(dir.filePath(QStringLiteral("broken.dbc")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("BO_ 1 A: 4 X\n SG_ a : 0|8@1+ (1,0) [0|0] \"\" X\n SG_ b : what is this\n");
        broken.close();
        ScriptedPrompter prompter(QMessageBox::Ok);
        beyond.findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(broken.fileName());
        beyond.SyncSettings();
        QCOMPARE(prompter.prompts().size(), 1);
        QCOMPARE(beyond.DevState.pSIFDecoder[0]->Messages.size(), 1);
        beyond.findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(dir.filePath(QStringLiteral("none.dbc")));
        beyond.SyncSettings();
        QCOMPARE(prompter.prompts().size(), 2);

        // The channel dialog finds the form through the registry.
        Hub::registerBuiltInClasses();
        const ChannelForms::Form *form = ChannelForms::form(ChannelForms::Port::LIN, BUS_SIF);
        QVERIFY(form);
        QWidget *w = form->create(d, 1, nullptr);
        QVERIFY(qobject_cast<DialogSifSetting *>(w));
        DEV_STATE out = d;
        form->accept(w, &out);
        QCOMPARE(int(out.LINChBusType[1]), int(BUS_SIF));
        delete w;
    }

    void masterToSlaveThroughTheHub()
    {
        createDevice();
        QVERIFY(Hub::viewKind(Hub::ViewKind::SIF).create);
        QVERIFY(Hub::threadFamily(Hub::ThreadFamily::SIF).create);
        auto w = std::make_unique<MainWindow>();
        QObject::disconnect(w->deviceManager(), nullptr, w.get(), nullptr);
        DEV_STATE d = sifDevice(0x3);
        for (int ch = 0; ch < 2; ++ch)
            QCOMPARE(SIF_InitChannel(d.DevHandle, uint8_t(ch), &d.SIFConfig[ch]), 0);
        w->on_DevStateChanged(QList<DEV_STATE>{d});
        w->on_DevStartGetData(d);
        QCOMPARE(w->views(Hub::ViewKind::SIF).size(), 1);
        auto *view = qobject_cast<FormSifView *>(w->views(Hub::ViewKind::SIF).first());
        QVERIFY(view);
        QPointer<ReceiveThread> t = w->receiveThread(Hub::ThreadFamily::SIF, d.DevHandle);
        QVERIFY(t && t->isRunning());
        auto *box = view->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        box->setCurrentIndex(box->findText(QStringLiteral("KQV0503-[53010203][SIF-ALL]")));
        const SIF_MSG f = frame({0x11, 0x22});
        QCOMPARE(SIF_SendMsg(d.DevHandle, 0, &f, 1), 0);
        QTRY_VERIFY(view->model() && view->model()->getMsgNum() == 2);
        QStringList rows;
        for (int i = 0; i < 2; ++i) {
            const QStringList r = view->model()->getRowData(i);
            rows << r.value(2) + QLatin1Char(' ') + r.value(5) + QLatin1Char(' ') + r.value(6);
        }
        rows.sort();
        QCOMPARE(rows, (QStringList{"11 22 发送 SIF1", "11 22 接收 SIF2"}));
        w->on_DevStartGetData(d); // running: nothing more
        QCOMPARE(w->views(Hub::ViewKind::SIF).size(), 1);
        QCOMPARE(w->receiveThreadCount(Hub::ThreadFamily::SIF), 1);
        w->close(); // the hub stops the receive threads and waits for them
        QVERIFY(!t || !t->isRunning()); // ended (and deleted) at the close
    }
};

FERRO_TEST_MAIN(TestSifRx)
#include "tst_sif_rx.moc"
