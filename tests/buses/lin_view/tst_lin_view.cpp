// The LIN trace view end to end and the LIN receive thread against the
// simulated adapter; the shared bus-view controller once, with a CAN and a
// LIN client; the hub's LIN links; bad input.
#include "appsettings.h"
#include "busviewcontroller.h"
#include "canviewentry.h"
#include "canviewform.h"
#include "devicerecovery.h"
#include "deviceservice.h"
#include "dialogdevicemanage.h"
#include "dialoglindisplaysetting.h"
#include "dialoglinmsgsoftfilter.h"
#include "helpers.h"
#include "hubregistry.h"
#include "linframes.h"
#include "linusermodel.h"
#include "linviewentry.h"
#include "linviewform.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "quiet.h"
#include "recordfile.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "threadgetlindata.h"
#include "threadprocesslinshowdata.h"
#include "usermodel.h"
#include "viewchannel.h"
#include "viewentry.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include "threadsignalspy.h"
#include "viewfeed.h"
#include <QTableWidget>
#include <QTreeView>
#include <QtTest>

#include <atomic>
#include <cstring>

using LinFrames::bytes;
using LinFrames::frame;

namespace {

const qint32 kHandle = 0x53010203;

// A device with the given LIN channels started (bit n: channel n), those of
// `masters` as master.
DEV_STATE device(unsigned started, unsigned masters = 0, qint32 handle = kHandle, int channels = 2)
{
    DEV_STATE d;
    d.DevHandle = handle;
    d.ModelName = QStringLiteral("KQV0503");
    d.LINChannelNum = channels;
    for (int ch = 0; ch < channels; ++ch) {
        d.LINChBusType[ch] = BUS_LIN;
        d.LINChStarted[ch] = (started >> ch) & 1;
        d.LINConfig[ch].MasterMode = (masters >> ch) & 1;
        d.LINConfig[ch].Baudrate = 19200;
    }
    prepareLINIDTable(d);
    return d;
}

QString entry(int channel, bool master = false, qint32 handle = kHandle)
{
    return linChannelEntryText(QStringLiteral("KQV0503"), handle, channel, master);
}

// The channel of entry(channel, master, handle): its mode names an entry of its own.
ChannelIdentity channelOf(int channel, bool master = false, qint32 handle = kHandle)
{
    return viewChannel(quint32(handle), "LIN", channel, master ? "-Master" : "-Slave");
}

qint64 sizeOf(const QString &name)
{
    return QFileInfo(name).size();
}

QString labelText(QWidget &view, const char *name)
{
    return view.findChild<QLabel *>(QLatin1String(name))->text();
}

// n slave reads of `id` on `channel`, every fifth with a checksum error.
QList<LIN_EX_MSG> batch(int n, quint8 id = 0x21, quint8 channel = 0)
{
    QList<LIN_EX_MSG> list;
    for (int i = 0; i < n; ++i)
        list << frame(id, 4, 4, bytes({i & 0xFF, 2}), i % 5 == 4 ? 4 : 1, channel, quint64(i));
    return list;
}

void feed(LINViewForm &view, const QList<LIN_EX_MSG> &list, char ch = 0, qint32 handle = kHandle)
{
    ViewFeed::quiet(view, handle, ch, list);
}

} // namespace

class TestLinView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerCoreMetaTypes();
        initConfigDir();
        resetDataCacheDir();
        for (const char *key : {"Ferrolyzer/AutoFullScreen", "Ferrolyzer/AutoSoftwareUpdate",
                                "Ferrolyzer/AutoFirmwareUpdate"}) {
            auto s = openSettings();
            s->setValue(QLatin1String(key), false);
            s->sync();
        }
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
        BusViewController::setDialogHook({});
        DeviceService::resetTimingsAndClock();
        podsim::reset();
    }

    void selectorTexts()
    {
        QCOMPARE(entry(1, true), QStringLiteral("KQV0503-[53010203][LIN2]-Master"));
        QCOMPARE(ViewEntry::textsOf(linViewEntries({device(0x1)})), QStringList{entry(0)});
        const ChannelEntries two = linViewEntries({device(0x3, 0x2)});
        QCOMPARE(ViewEntry::textsOf(two),
                 (QStringList{entry(0), entry(1, true), linAllChannelsEntryText("KQV0503", kHandle)}));
        // Each entry is made with its channel, the mode an entry of its own;
        // the all-channels entry is every channel of the device.
        QCOMPARE(two.at(0).identity, channelOf(0));
        QCOMPARE(two.at(1).identity, channelOf(1, true));
        QCOMPARE(two.at(2).identity, viewChannel(quint32(kHandle), "LIN", ChannelIdentity::kAllChannels));
        DEV_STATE sent = device(0x3);
        sent.LINChBusType[1] = BUS_SENT; // a SENT channel is not listed, started or not
        QCOMPARE(ViewEntry::textsOf(linViewEntries({sent})), QStringList{entry(0)});
        DEV_STATE small = device(0x1);
        small.DevHandle = 0x0000ABCD;
        QCOMPARE(linViewEntries({small}).first().text, QStringLiteral("KQV0503-[0000ABCD][LIN1]-Slave"));
        // The model text comes from the adapter; brackets in it change nothing.
        small.ModelName = QStringLiteral("X[1]-[00000001][LIN9]");
        QCOMPARE(linViewEntries({small}).first().identity, channelOf(0, false, 0xABCD));
        // The pickers' entries are the channels, whatever their mode; masters
        // only when asked.
        const ChannelEntries picked = linChannelEntries({device(0x3, 0x2)});
        QCOMPARE(ViewEntry::textsOf(picked), (QStringList{entry(0), entry(1, true)}));
        QCOMPARE(picked.at(1).identity, viewChannel(quint32(kHandle), "LIN", 1));
        QCOMPARE(ViewEntry::textsOf(linChannelEntries({device(0x3, 0x2)}, true)), QStringList{entry(1, true)});
    }

    void recordPathChunksAndCounts()
    {
        LINViewForm view({device(0x3, 0x2)}, 1, nullptr);
        auto *box = view.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QCOMPARE(box->count(), 3);
        const QString all = view.createShowTempFileName(channelOf(0), false);
        QVERIFY(QFile::exists(all));
        QVERIFY(QFile::exists(view.createShowTempFileName(channelOf(0), true)));
        QSignalSpy relayed(&view, SIGNAL(gotNewData(int,uint8_t,QList<LIN_EX_MSG>)));
        QVERIFY(relayed.isValid());

        RecordFilePair *pair = nullptr;
        const qint64 writesBefore = QFileInfo(all).size(); // 0
        QCOMPARE(writesBefore, 0);
        feed(view, batch(2500));
        QCOMPARE(sizeOf(all), 2500 * 20);
        QCOMPARE(relayed.size(), 1);
        Q_UNUSED(pair)
        // One write per 1000 frames: 1000, 1000 and 500.
        QCOMPARE(view.controller()->appendCallsOf(channelOf(0)), 3);
        const MSG_NUM n = view.controller()->msgNum(all);
        QCOMPARE(n.ErrMsgNum, 500);
        QCOMPARE(n.RevMsgNum, 2000);
        QCOMPARE(n.SendMsgNum, 0);
        QCOMPARE(view.model()->getMsgNum(), 2500);

        // Other channels and devices are ignored; LIN-ALL takes every channel
        // of its device.
        feed(view, batch(5), 1);
        feed(view, batch(5), 0, kHandle + 1);
        QCOMPARE(sizeOf(all), 2500 * 20);
        box->setCurrentIndex(2);
        feed(view, batch(3, 0x21, 0), 0);
        feed(view, batch(3, 0x22, 1), 1);
        QTRY_COMPARE(view.model()->getMsgNum(), 6);
        feed(view, batch(3), 0, kHandle + 1);
        QCOMPARE(view.model()->getMsgNum(), 6);

        view.controller()->refreshTick();
        QCOMPARE(labelText(view, "labelMsgRevCount"), QStringLiteral("6"));
        QCOMPARE(labelText(view, "labelMsgError"), QStringLiteral("0"));
    }

    void breaksAndErrorDisplay()
    {
        // A break counts as sent on a master channel, as received on a
        // slave; with error display off, error frames count nowhere.
        LINViewForm view({device(0x3, 0x1)}, 2, nullptr);
        auto *box = view.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        box->setCurrentIndex(2); // LIN-ALL
        feed(view, {frame(0, 5, 5, {}, 1, 0)}, 0);
        feed(view, {frame(0, 5, 5, {}, 1, 1)}, 1);
        const QString all = view.createShowTempFileName(ChannelBoxRefill::selected(box), false);
        QTRY_COMPARE(view.controller()->msgNum(all), (MSG_NUM{1, 1, 0}));

        BusViewController::setDialogHook([](QDialog *d) {
            auto *dialog = qobject_cast<DialogLINDisplaySetting *>(d);
            dialog->initUI();
            dialog->DisplaySetting.ShowErrFrame = false;
            dialog->DisplaySetting.ShowMask = 0x21; // ID and time
            return int(QDialog::Accepted);
        });
        view.controller()->displaySettingAction()->trigger();
        QCOMPARE(view.model()->getHeaderList(), (QStringList{"序号", "ID[PID]", "时间标识"}));
        QCOMPARE(readLINDisplaySetting().ShowMask, 0x21u);
        feed(view, batch(10), 0);
        QTRY_COMPARE(view.controller()->msgNum(all), (MSG_NUM{1, 9, 0}));
        writeLINDisplaySetting(LIN_DISPLAY_SETTING());
    }

    void filesEmptiedWhenListedAndRemovedOnClose()
    {
        // A leftover of an earlier run with the same name is emptied.
        const QString stale = RecordFilePair::allRecordsName(dataCacheDir(), entry(0), 3);
        {
            QFile f(stale);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(200, 'x'));
        }
        auto *view = new LINViewForm({device(0x3)}, 3, nullptr);
        QCOMPARE(sizeOf(stale), 0);
        feed(*view, batch(10));
        QCOMPARE(view->model()->getMsgNum(), 10);

        // The shown channel stops: it stays listed and shown with its frames,
        // its files stay; it comes back with the same text and its frames.
        view->on_DevStateChanged(QList<DEV_STATE>{device(0x2)});
        auto *box = view->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->currentText(), entry(0));
        QCOMPARE(view->model()->getMsgNum(), 10);
        QVERIFY(QFile::exists(stale));
        view->on_DevStateChanged(QList<DEV_STATE>{device(0x3)});
        box->setCurrentIndex(0);
        QCOMPARE(view->model()->getMsgNum(), 10);
        // One device changed alone.
        DEV_STATE master = device(0x3, 0x2);
        view->on_DevStateChanged(master);
        QCOMPARE(box->itemText(1), entry(1, true));

        const QStringList files = view->controller()->tempFileNames();
        QCOMPARE(files.size(), 8); // LIN1, LIN2 slave, LIN2 master, LIN-ALL: two files each
        QSignalSpy closed(view, &LINViewForm::windowClosed);
        view->close();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.first().first().toInt(), 3);
        for (const QString &f : files)
            QVERIFY2(!QFile::exists(f), qPrintable(f));
        feed(*view, batch(3)); // after closing: ignored
        delete view;
    }

    void filterAndUpdateTable()
    {
        LINViewForm view({device(0x1)}, 4, nullptr);
        const QString all = view.createShowTempFileName(channelOf(0), false);
        const QString filtered = view.createShowTempFileName(channelOf(0), true);
        feed(view, batch(20, 0x21));
        feed(view, batch(20, 0x20));

        BusViewController::setDialogHook([](QDialog *d) {
            auto *dialog = qobject_cast<DialogLINMsgSoftFilter *>(d);
            dialog->findChild<QLineEdit *>(QStringLiteral("lineEditIDList"))->setText(QStringLiteral("20"));
            dialog->on_buttonBox_accepted();
            return dialog->result();
        });
        view.controller()->filterAction()->trigger();
        QVERIFY(view.controller()->isFilterOn());
        QCOMPARE(view.filterSetting().IDList, bytes({0x20}));
        QTRY_VERIFY(view.controller()->isFilterDone());
        QCOMPARE(view.model()->recordFileName(), filtered);
        QTRY_COMPARE(view.model()->getMsgNum(), 20);
        QTRY_COMPARE(view.controller()->msgNum(filtered), (MSG_NUM{0, 16, 4}));
        feed(view, batch(5, 0x21));
        feed(view, batch(5, 0x20));
        QCOMPARE(sizeOf(filtered), 25 * 20);
        QCOMPARE(sizeOf(all), 50 * 20);

        // The update table: one row per ID and channel, from the shown frames.
        auto *table = view.findChild<QTableWidget *>(QStringLiteral("tableWidgetLIN"));
        QVERIFY(table->isHidden());
        view.controller()->updateAction()->trigger();
        QVERIFY(!table->isHidden());
        QList<LIN_EX_MSG> many;
        for (int id = 0; id < 64; ++id)
            for (quint8 ch = 0; ch < 2; ++ch)
                many << frame(quint8(id), 4, 4, bytes({1}), 1, ch);
        view.controller()->filterAction()->trigger(); // off: every frame shows
        QVERIFY(!view.controller()->isFilterOn());
        QCOMPARE(view.model()->recordFileName(), all);
        feed(view, many);
        QTRY_COMPARE((view.controller()->updateTick(), table->rowCount()), 128); // no 64-row cap
        QCOMPARE(table->columnCount(), view.model()->getHeaderList().size() + 1);
        view.controller()->clearShowData();
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(sizeOf(all), 0);
    }

    // The behaviour every trace view shares, run once with the CAN view and
    // once with the LIN view as the controller's client.
    void sharedController_data()
    {
        QTest::addColumn<bool>("lin");
        QTest::newRow("CAN") << false;
        QTest::newRow("LIN") << true;
    }
    void sharedController()
    {
        QFETCH(bool, lin);
        DEV_STATE dev = device(0x1);
        dev.CANChannelNum = 2;
        dev.CANChStarted[0] = 1;
        dev.CANBusType[0] = BUS_CAN;
        std::unique_ptr<QWidget> view(lin ? static_cast<QWidget *>(new LINViewForm({dev}, 5, nullptr))
                                          : static_cast<QWidget *>(new CANViewForm({dev}, 5, nullptr)));
        BusViewController *c = lin ? static_cast<LINViewForm *>(view.get())->controller()
                                   : static_cast<CANViewForm *>(view.get())->controller();
        const auto feedN = [&](int n) {
            if (lin) {
                ViewFeed::quiet(*static_cast<LINViewForm *>(view.get()), kHandle, 0, batch(n));
            } else {
                QList<CAN_MSG> list;
                for (int i = 0; i < n; ++i) {
                    CAN_MSG m{};
                    m.ID = i % 5 == 4 ? 0xFFFFFFFFu : 0x100;
                    m.DataLen = 2;
                    list << m;
                }
                ViewFeed::quiet(*static_cast<CANViewForm *>(view.get()), kHandle, 0, list);
            }
        };
        view->resize(1000, 600);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        auto *tree = view->findChild<QTreeView *>();
        const int visible = visibleRowCount(tree->viewport()->height(), c->model()->rowHeight());
        QVERIFY(visible > 3);

        // Follows the newest rows; repaints only when the rows change.
        feedN(500);
        c->refreshTick();
        QCOMPARE(qint64(c->model()->rowOffset()), 500 - visible);
        const int repaints = c->repaintCount();
        for (int i = 0; i < 5; ++i)
            c->refreshTick();
        QCOMPARE(c->repaintCount(), repaints);
        feedN(1);
        c->refreshTick();
        QCOMPARE(c->repaintCount(), repaints + 1);
        QCOMPARE(labelText(*view, "labelMsgError"), QStringLiteral("100"));

        // Scrolled by hand with following off: the window stays, and so does
        // the table.
        c->scrollAction()->trigger();
        c->mapper()->setValue(10);
        feedN(50);
        const int held = c->repaintCount();
        c->refreshTick();
        c->refreshTick();
        QCOMPARE(qint64(c->model()->rowOffset()), 10);
        QCOMPARE(c->repaintCount(), held);
        c->scrollAction()->trigger();

        // Paused: recorded and counted, the range and the rows stand still.
        c->refreshTick();
        c->pauseAction()->setChecked(true);
        const qint64 offset = qint64(c->model()->rowOffset());
        feedN(100);
        c->refreshTick();
        QCOMPARE(qint64(c->model()->rowOffset()), offset);
        QCOMPARE(c->mapper()->maximum(), 551);
        const MSG_NUM n = c->msgNum(c->createShowTempFileName(c->currentIdentity(), false));
        QCOMPARE(n.RevMsgNum + n.SendMsgNum + n.ErrMsgNum, 651);
        c->pauseAction()->setChecked(false);
        c->refreshTick();
        QCOMPARE(qint64(c->model()->rowOffset()), 651 - visible);

        // Cleared: empty file, zero counters and range.
        c->clearShowData();
        QCOMPARE(c->model()->recordCount(), 0ull);
        QCOMPARE(c->mapper()->maximum(), 0);
        QCOMPARE(labelText(*view, "labelMsgRevCount"), QStringLiteral("0"));
        // The activity light goes grey after two idle seconds.
        feedN(1);
        c->refreshTick();
        auto *light = view->findChild<QLabel *>(QStringLiteral("labelMsgActive"));
        QVERIFY(light->property("lightImage").toString().contains(QLatin1String("blue")));
        for (int i = 0; i < 20; ++i)
            c->refreshTick();
        QVERIFY(light->property("lightImage").toString().contains(QLatin1String("gray")));
    }

    // ------------------------------------------------------------ receive thread

    void receiveThreadStampsKinds()
    {
        // KQV0505: four LIN channels; channel 0 slave, 1 master, 2 slave.
        podsim::DeviceSetup def;
        def.handle = 0x55000011;
        def.product = "NODLCFLI";
        def.wirePairs = false;
        QVERIFY(podsim::createDevice(def));
        podsim::useVirtualClock(false);
        DEV_STATE d = device(0x7, 0x2, 0x55000011, 4);
        QCOMPARE(DEV_OpenUsb(d.DevHandle) & 0xFF, 1);
        for (int ch = 0; ch < 3; ++ch)
            QCOMPARE(LIN_EX_Init(d.DevHandle, uint8_t(ch), 19200, d.LINConfig[ch].MasterMode), 0);
        d.LINIDTable[2][0x12].MsgType = 3; // slave write on channel 2

        ThreadGetLINData t(d);
        QList<QList<LIN_EX_MSG>> batches;
        QList<int> channels;
        connect(&t, &ThreadGetLINData::gotNewData, this, [&](int, char ch, QList<LIN_EX_MSG> l) {
            batches << l;
            channels << ch;
        });
        t.start();
        const LIN_EX_MSG on0[] = {frame(0x21, 2, 0, bytes({1}))};
        LIN_EX_MSG on2 = frame(0x12, 9, 0, bytes({1}));
        podsim::injectLin(0x55000011, 0, on0, 1);
        podsim::injectLin(0x55000011, 1, on0, 1); // a master channel: not read here
        podsim::injectLin(0x55000011, 2, &on2, 1);
        QTRY_COMPARE(batches.size(), 2);
        QCOMPARE(channels, (QList<int>{0, 2}));
        QCOMPARE(batches.at(0).first().ChannelKind, quint8(0x20));
        QCOMPARE(batches.at(1).first().ChannelKind, quint8(0x32));
        QCOMPARE(podsim::channelState(podsim::BusKind::Lin, 0x55000011, 1).queued, size_t(1));

        // Channel 2 paused: not read; channel 0 still is; resumed later.
        t.pauseFlagStateChanged(d.DevHandle, 2, true);
        t.pauseFlagStateChanged(d.DevHandle + 1, 0, true); // another device: nothing
        t.pauseFlagStateChanged(d.DevHandle, 9, true);     // no such channel: nothing
        // A whole pass after the pause: two reads of channel 0 past a read
        // of channel 2 that was under way.
        const int reads = podsim::callCount("LIN_EX_SlaveGetDataEx");
        QTRY_VERIFY(podsim::callCount("LIN_EX_SlaveGetDataEx") >= reads + 3);
        podsim::injectLin(0x55000011, 2, &on2, 1);
        podsim::injectLin(0x55000011, 0, on0, 1);
        QTRY_COMPARE(batches.size(), 3);
        expectQuietFor(150);
        QCOMPARE(batches.size(), 3);
        QCOMPARE(channels.last(), 0);
        t.pauseFlagStateChanged(d.DevHandle, 2, false);
        QTRY_COMPARE(batches.size(), 4);
        QCOMPARE(channels.last(), 2);

        // Every channel stopped through a new device state: the loop ends.
        DEV_STATE stopped = d;
        for (int ch = 0; ch < 4; ++ch)
            stopped.LINChStarted[ch] = 0;
        t.on_DevStateChanged({stopped});
        QVERIFY(t.wait(2000));
        // The record size is the adapter library's; ChannelKind keeps 8 bits.
        QCOMPARE(ThreadGetLINData::channelKind(frame(1, 9, 0, {}), 3, d.LINIDTable[3]), quint8(0x43));
        LIN_EX_MSG once[64];
        std::memset(once, 0, sizeof once);
        once[1].MsgType = 0x83;
        QCOMPARE(ThreadGetLINData::channelKind(frame(1, 9, 0, {}), 1, once), quint8(0x31));
    }

    void receiveThreadEndsWithoutWork()
    {
        // The demonstration device is never read: the thread ends at once.
        DEV_STATE virtualDev = device(0x1);
        virtualDev.VirtualDevice = 1;
        ThreadGetLINData t(virtualDev);
        QElapsedTimer clock;
        clock.start();
        t.start();
        QVERIFY(t.wait(2000));
        QVERIFY(clock.elapsed() >= 45);
        QCOMPARE(podsim::callCount("LIN_EX_SlaveGetDataEx"), 0);
    }

    void unpluggedAdapterIsReported()
    {
        // The reconnect window passes on a counting clock, in no real time:
        // about 50 attempts, 100 ms apart, then the device dock is told.
        static std::atomic<qint64> clock{0};
        DeviceService::setClock({[] { return clock.load(); }, [](int ms) { clock += ms; }});
        podsim::DeviceSetup def;
        def.handle = kHandle;
        def.product = "PODLCANF";
        QVERIFY(podsim::createDevice(def));
        DEV_STATE d = device(0x1);
        QCOMPARE(DEV_OpenUsb(d.DevHandle) & 0xFF, 1);
        QCOMPARE(LIN_EX_Init(d.DevHandle, 0, 19200, 0), 0);
        ThreadGetLINData t(d);
        ThreadSignalSpy lost(&t, &ThreadGetLINData::DevConnectLost);
        ThreadSignalSpy retried(&t, &ThreadGetLINData::RetryInitDev);
        const int reads = podsim::callCount("LIN_EX_SlaveGetDataEx");
        t.start();
        QTRY_VERIFY(podsim::callCount("LIN_EX_SlaveGetDataEx") > reads); // it reads
        podsim::clearCallLog();
        podsim::unplug(kHandle);
        QVERIFY(t.wait(5000));
        QTRY_COMPARE(lost.size(), 1);
        QCOMPARE(lost.first().first().toInt(), kHandle);
        QCOMPARE(retried.size(), 0);
        const int attempts = podsim::callCount("DEV_ReconnectUsb");
        QVERIFY2(attempts >= 48 && attempts <= 52, qPrintable(QString::number(attempts)));

        // Plugged in again and reconnected: re-initialisation asked once, the
        // channel read again.
        podsim::replug(kHandle);
        DeviceService::resetTimingsAndClock();
        QCOMPARE(DEV_OpenUsb(d.DevHandle) & 0xFF, 1);
        QCOMPARE(LIN_EX_Init(d.DevHandle, 0, 19200, 0), 0);
        ThreadGetLINData again(d);
        QList<int> got;
        // Bound to the thread object: frames still queued when it goes never
        // reach the lambda, whose locals are gone by then.
        connect(&again, &ThreadGetLINData::gotNewData, &again, [&](int, char, QList<LIN_EX_MSG> l) { got << l.size(); });
        connect(&again, &ThreadGetLINData::RetryInitDev, &again,
                [&](int h) { LIN_EX_Init(h, 0, 19200, 0); });
        ThreadSignalSpy retriedAgain(&again, &ThreadGetLINData::RetryInitDev);
        const int readsAgain = podsim::callCount("LIN_EX_SlaveGetDataEx");
        again.start();
        QTRY_VERIFY(podsim::callCount("LIN_EX_SlaveGetDataEx") > readsAgain); // it reads
        podsim::unplug(kHandle, 300);
        QTRY_COMPARE(retriedAgain.size(), 1);
        const LIN_EX_MSG m = frame(0x21, 4, 4, bytes({1}));
        QTRY_VERIFY(podsim::injectLin(kHandle, 0, &m, 1) == 1 && !got.isEmpty());
        QVERIFY(again.stopAndWait(5000));
    }

    // The loop ended with nothing to serve (a master channel only); the
    // state that starts a slave channel comes only then, as it does when the
    // channel starts while the loop is on its way out: the thread starts
    // again by itself and the channel is read.
    void receiveThreadServesAChannelStartedAsItEnded()
    {
        podsim::DeviceSetup def;
        def.handle = kHandle;
        def.product = "PODLCANF";
        def.wirePairs = false;
        QVERIFY(podsim::createDevice(def));
        podsim::useVirtualClock(false);
        QCOMPARE(DEV_OpenUsb(kHandle) & 0xFF, 1);
        QCOMPARE(LIN_EX_Init(kHandle, 0, 19200, 1), 0);
        ThreadGetLINData t(device(0x1, 0x1));
        QList<int> got;
        connect(&t, &ThreadGetLINData::gotNewData, &t, [&](int, char ch, QList<LIN_EX_MSG> l) {
            if (ch == 1)
                got << l.size();
        });
        t.start();
        QVERIFY(t.wait(2000));

        QCOMPARE(LIN_EX_Init(kHandle, 1, 19200, 0), 0);
        t.on_DevStateChanged({device(0x3, 0x1)});
        QTRY_VERIFY(t.isRunning());
        const LIN_EX_MSG m = frame(0x21, 4, 4, bytes({1}));
        QCOMPARE(podsim::injectLin(kHandle, 1, &m, 1), 1);
        QTRY_COMPARE(got, QList<int>{1});
        QVERIFY(t.stopAndWait(5000));
    }

    // ------------------------------------------------------------ hub

    void hubOpensViewAndStartsThread()
    {
        QVERIFY(Hub::viewKind(Hub::ViewKind::LIN).create);
        QVERIFY(Hub::threadFamily(Hub::ThreadFamily::LINPort).create);
        auto w = std::make_unique<MainWindow>();
        QObject::disconnect(w->deviceManager(), nullptr, w.get(), nullptr);

        // Both ends of every link of the LIN view and the LIN thread family.
        const QMetaObject *hub = w->metaObject();
        const QMetaObject *view = &LINViewForm::staticMetaObject;
        for (const Hub::Link &l : Hub::viewKind(Hub::ViewKind::LIN).links) {
            const QMetaObject *from = l.direction == Hub::Link::In ? hub : view;
            const QMetaObject *to = l.direction == Hub::Link::In ? view : hub;
            QVERIFY2(from->indexOfSignal(l.signal) >= 0, l.signal);
            QVERIFY2(to->indexOfSlot(l.slot) >= 0 || to->indexOfMethod(l.slot) >= 0, l.slot);
        }
        const Hub::ThreadFamilyInfo &family = Hub::threadFamily(Hub::ThreadFamily::LINPort);
        QVERIFY(hub->indexOfSignal(family.pauseSignal) >= 0);
        QVERIFY(ThreadGetLINData::staticMetaObject.indexOfSlot("pauseFlagStateChanged(int,int,bool)") >= 0);
        for (const char *list : family.recordLists) {
            const QByteArray sig = QByteArrayLiteral("gotNewData(int,char,") + list + ')';
            QVERIFY(ThreadGetLINData::staticMetaObject.indexOfSignal(sig.constData()) >= 0);
            QVERIFY(hub->indexOfSlot(QByteArray("on_" + sig).constData()) >= 0);
        }

        podsim::DeviceSetup def;
        def.handle = kHandle;
        def.product = "PODLCANF";
        QVERIFY(podsim::createDevice(def));
        DEV_STATE d = device(0x1);
        QCOMPARE(DEV_OpenUsb(d.DevHandle) & 0xFF, 1);
        QCOMPARE(LIN_EX_Init(d.DevHandle, 0, 19200, 0), 0);
        w->on_DevStateChanged(QList<DEV_STATE>{d});
        w->on_DevStartGetData(d);
        QCOMPARE(w->views(Hub::ViewKind::LIN).size(), 1);
        auto *view0 = qobject_cast<LINViewForm *>(w->views(Hub::ViewKind::LIN).first());
        QVERIFY(view0);
        auto *t = w->receiveThread(Hub::ThreadFamily::LINPort, d.DevHandle);
        QVERIFY(t && t->isRunning());
        const LIN_EX_MSG m[] = {frame(0x21, 4, 4, bytes({7, 8})), frame(0x20, 9, 0, bytes({1}))};
        podsim::injectLin(kHandle, 0, m, 2);
        QTRY_VERIFY(view0->model() && view0->model()->getMsgNum() == 2);
        QCOMPARE(view0->model()->getRowData(1).value(5), QStringLiteral("从机读")); // kind from the slave table
        w->on_DevStartGetData(d); // running: nothing more
        QCOMPARE(w->views(Hub::ViewKind::LIN).size(), 1);
        t->stopAndWait(5000);
    }

    // A slave channel started just after a master channel of the same
    // adapter: the receive thread that the master's start began, with
    // nothing to read then, reads the slave's frames, however the two starts
    // fall against its passes.
    void laterSlaveChannelIsRead()
    {
        podsim::DeviceSetup def;
        def.handle = kHandle;
        def.product = "PODLCANF";
        QVERIFY(podsim::createDevice(def));
        const DEV_STATE master = device(0x1, 0x1);
        const DEV_STATE both = device(0x3, 0x1);
        QCOMPARE(DEV_OpenUsb(kHandle) & 0xFF, 1);
        QCOMPARE(LIN_EX_Init(kHandle, 0, 19200, 1), 0);
        QCOMPARE(LIN_EX_Init(kHandle, 1, 19200, 0), 0);
        for (int round = 0; round < 20; ++round) {
            auto w = std::make_unique<MainWindow>();
            QObject::disconnect(w->deviceManager(), nullptr, w.get(), nullptr);
            QSignalSpy got(w.get(), qOverload<int, char, const QList<LIN_EX_MSG> &>(&MainWindow::gotNewData));
            w->on_DevStateChanged(QList<DEV_STATE>{master});
            w->on_DevStartGetData(master);
            if (round % 2)
                QTest::qWait(round); // the second start later in the thread's pass
            w->on_DevStateChanged(QList<DEV_STATE>{both});
            w->on_DevStartGetData(both);
            const LIN_EX_MSG m = frame(0x21, 4, 4, bytes({7, 8}));
            QVERIFY(podsim::injectLin(kHandle, 1, &m, 1) == 1);
            QTRY_VERIFY2_WITH_TIMEOUT(!got.isEmpty(), qPrintable(QStringLiteral("round %1").arg(round)), 3000);
            QCOMPARE(int(got.first().at(1).value<char>()), 1);
            QVERIFY(w->receiveThread(Hub::ThreadFamily::LINPort, kHandle)->stopAndWait(5000));
        }
    }

    // ------------------------------------------------------------ bad input

    void badInputKeepsTheViewRunning()
    {
        // A bit rate of 0: the adapter refuses the initialisation and the
        // device dock says so; nothing is started.
        podsim::DeviceSetup def;
        def.handle = kHandle;
        def.product = "PODLCANF";
        QVERIFY(podsim::createDevice(def));
        DEV_STATE d = device(0x0);
        d.LINConfig[0].Baudrate = 0;
        d.LINChEnable[0] = 1;
        QCOMPARE(DEV_OpenUsb(d.DevHandle) & 0xFF, 1);
        d.DevOpened = 1;
        DeviceService::Timings fast;
        fast.pollIntervalMs = 1;
        fast.initReconnectWindowMs = 5;
        DeviceService::setTimings(fast);
        {
            const DeviceService::InitResult result = DeviceService::initDevice(d, BUS_LIN, 0);
            QVERIFY(!result.ok);
            QCOMPARE(result.warning(), QStringLiteral("初始化配置LIN1失败！"));
            QVERIFY(!d.LINChStarted[0]);
        }

        // A temporary file cut short behind the view (a partial record
        // left): rows stop at the last whole record, the next batch lines up
        // after it.
        LINViewForm view({device(0x1)}, 6, nullptr);
        view.resize(800, 500);
        feed(view, batch(10));
        const QString all = view.createShowTempFileName(channelOf(0), false);
        QVERIFY(QFile::resize(all, 4 * 20 + 7));
        view.controller()->refreshTick();
        QCOMPARE(view.model()->getMsgNum(), 4);
        QCOMPARE(view.model()->getRowData(9), QStringList());
        feed(view, batch(2));
        QCOMPARE(sizeOf(all), 6 * 20);
        QCOMPARE(view.model()->getRowData(5).value(0), QStringLiteral("6"));

        // A malformed filter entry: a message, the filter stays off, frames
        // keep flowing.
        ScriptedPrompter prompter(QMessageBox::Ok);
        BusViewController::setDialogHook([](QDialog *dlg) {
            auto *dialog = qobject_cast<DialogLINMsgSoftFilter *>(dlg);
            dialog->findChild<QLineEdit *>(QStringLiteral("lineEditIDList"))->setText(QStringLiteral("zz"));
            dialog->on_buttonBox_accepted();
            return dialog->result();
        });
        view.controller()->filterAction()->trigger();
        QCOMPARE(prompter.prompts().size(), 1);
        QVERIFY(!view.controller()->isFilterOn());
        QVERIFY(!view.controller()->filterAction()->isChecked());
        feed(view, batch(3));
        QCOMPARE(view.model()->getMsgNum(), 9);
    }
};

FERRO_TEST_MAIN(TestLinView)
#include "tst_lin_view.moc"
