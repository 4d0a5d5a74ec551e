// Every all-channels entry ("...-ALL") of the trace views on one time base,
// as the user meets it: two channels of a bus of the multi-protocol adapter
// started through the device dock a second apart, the view on the device's
// all-channels entry, its times relative to the first record, with Auto
// Save on (CSV). After a record of the second channel, a record of one
// moment on each channel (its adapter stamp counted from that channel's
// start) reaches the hub: the view's time cells of both rows, and their
// times in the saved file, are the same.
// Judged from outside: the hub's input, the view's cells, the file's bytes.

#include "busviewcontroller.h"
#include "csvtext.h"
#include "dockwalk.h"
#include "formsendkwpmsg.h"
#include "formsendkwpmsgtable.h"
#include "hubregistry.h"
#include "hubwindows.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "onetimebase.h"
#include "podlink_sim.h"
#include "podlink_sif.h"
#include "podlink_types.h"
#include "podlink_ucan.h"
#include "recordtablemodel.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "walkthroughstart.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QPushButton>
#include <QtTest>

#include <cstring>
#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>

namespace {

using DockWalk::Port;

constexpr quint32 kMulti = 0x55020301; // every bus, the peers on its CAN1-CAN2 and LIN1-LIN2 wires

void choose(QWidget *parent, const char *name, const QString &text)
{
    auto *box = parent->findChild<QComboBox *>(QLatin1String(name));
    QVERIFY2(box, name);
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(QStringLiteral("%1 has no item \"%2\"").arg(QLatin1String(name), text)));
    box->setCurrentIndex(i);
}

// A record of `channel` stamped `stampMs` after the channel's start.
template <class Msg>
QList<Msg> recordAt(qint64 stampMs, int channel)
{
    Msg m;
    std::memset(&m, 0, sizeof m);
    OneTimeBase::Stamp<Msg>::set(m, quint64(stampMs) * OneTimeBase::Stamp<Msg>::perMs);
    if constexpr (std::is_same<Msg, CANFD_MSG>::value) {
        m.ID = 0x123;
        m.DLC = 2;
        m.Flags = quint8((channel & 3) << 5);
    } else if constexpr (std::is_same<Msg, LIN_EX_MSG>::value) {
        m.MsgType = 4;
        m.PID = 0x21;
        m.DataLen = 2;
        m.ChannelKind = quint8(channel | (4 << 4));
    } else if constexpr (std::is_same<Msg, SENT_MSG>::value) {
        m.MsgType = quint8(1 | ((channel & 7) << 4));
        m.Nibbles = 0x60;
    } else if constexpr (std::is_same<Msg, SIF_MSG>::value) {
        m.Flags = quint8((channel << 4) & 0x70);
    }
    return {m};
}

// The hub's input: a record of channel b half a second before `atMs` (ms
// since the epoch), then the moment `atMs` on channels a and b, each record
// stamped from its channel's start time.
template <class Msg>
void sendSameMoment(MainWindow *w, const DEV_STATE &dev, bool canPort, int a, int b, qint64 atMs)
{
    const auto startOf = [&](int ch) { return canPort ? dev.CANStartTime[ch] : dev.LINStartTime[ch]; };
    w->on_gotNewData(int(kMulti), char(b), recordAt<Msg>(atMs - 500 - startOf(b), b));
    for (int ch : {a, b})
        w->on_gotNewData(int(kMulti), char(ch), recordAt<Msg>(atMs - startOf(ch), ch));
}

// The cells of the data rows of a CSV file the auto-save wrote, after the
// title line and the column titles; `column` gets the index of "Timestamp".
QList<QStringList> csvRows(const QString &path, int *column)
{
    QList<QStringList> rows;
    *column = -1;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).remove(QLatin1Char('\r'));
        if (line.trimmed().isEmpty())
            continue;
        const QStringList cells = csvWrittenCells(line);
        if (*column < 0)
            *column = cells.indexOf(QStringLiteral("Timestamp"));
        else
            rows << cells;
    }
    return rows;
}

// Records of `channel` stamped `stampsMs` after the channel's start.
template <class Msg>
QList<Msg> recordsAt(const QList<qint64> &stampsMs, int channel)
{
    QList<Msg> list;
    for (qint64 ms : stampsMs)
        list += recordAt<Msg>(ms, channel);
    return list;
}

// The time stamps of the records of a view's record file, from its bytes.
template <class Msg>
QList<quint64> fileStamps(const QString &path)
{
    QList<quint64> stamps;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return stamps;
    const QByteArray bytes = file.readAll();
    for (int at = 0; at + int(sizeof(Msg)) <= bytes.size(); at += int(sizeof(Msg))) {
        Msg m;
        std::memcpy(&m, bytes.constData() + at, sizeof m);
        stamps << OneTimeBase::Stamp<Msg>::get(m);
    }
    return stamps;
}

// The channel dialog's form of a bus as the tests fill it in: the peers'
// side where the bus has master and slave.
std::function<void(QDialog *)> channelForm(int bus, bool canPort)
{
    if (bus == BUS_LIN || (canPort && bus != BUS_CAN))
        return [bus](QDialog *d) {
            choose(d, "comboBoxMasterMode", QStringLiteral("Slave"));
            if (bus == BUS_MELIBU)
                choose(d, "comboBoxBusVer", QStringLiteral("V2.0"));
        };
    if (bus == BUS_SENT)
        return [](QDialog *d) {
            // "SENT-从机": a slave hears the sensor.
            auto *mode = d->findChild<QComboBox *>(QStringLiteral("comboBoxMasterMode"));
            QVERIFY(mode && mode->count() > 1);
            mode->setCurrentIndex(0);
        };
    if (bus == BUS_SIF)
        return [](QDialog *d) { choose(d, "comboBoxMode", QStringLiteral("Slave")); };
    return {};
}

// The trace views with a record file, each with the bus a channel of the
// multi-protocol adapter runs for it.
struct TraceViewBus
{
    Hub::ViewKind kind;
    int bus;
    bool canPort;
    int channel;
};
const QList<TraceViewBus> &traceViewBuses()
{
    static const QList<TraceViewBus> list{
        {Hub::ViewKind::CAN, BUS_CAN, true, 0},          {Hub::ViewKind::LIN, BUS_LIN, false, 0},
        {Hub::ViewKind::SENT, BUS_SENT, false, 0},       {Hub::ViewKind::SIF, BUS_SIF, false, 0},
        {Hub::ViewKind::KWP, BUS_KWP, false, 2},         {Hub::ViewKind::MeLiBu, BUS_MELIBU, true, 0},
        {Hub::ViewKind::ELINS, BUS_ELINS, true, 0},      {Hub::ViewKind::LUMIBUS, BUS_LUMIBUS, true, 0},
        {Hub::ViewKind::UCAN, BUS_UARTCAN, true, 0},     {Hub::ViewKind::EUCAN, BUS_EUCAN, true, 0},
        {Hub::ViewKind::NCAN, BUS_NCAN, true, 0},
    };
    return list;
}

// Through the display settings dialog: times relative to the first record,
// where the view offers a choice of time stamp formats.
void showRelativeTimes(BusViewController *controller)
{
    BusViewController::setDialogHook([](QDialog *d) {
        auto *format = d->findChild<QComboBox *>(QStringLiteral("comboBoxTimestampFormat"));
        if (!format || format->findText(QStringLiteral("Relative")) < 0)
            return int(QDialog::Rejected);
        format->setCurrentIndex(format->findText(QStringLiteral("Relative")));
        QMetaObject::invokeMethod(d, "on_buttonBox_accepted");
        return d->result();
    });
    controller->displaySettingAction()->trigger();
    BusViewController::setDialogHook(nullptr);
}

} // namespace

class TestAllViewsTime : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HubWindows::Session> session;
    MainWindow *w = nullptr;
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<QTemporaryDir> dir;

    void start(Port port, int channel, int protocol, std::function<void(QDialog *)> fill)
    {
        DockWalk::Start s;
        s.handle = kMulti;
        s.port = port;
        s.channel = channel;
        s.protocol = protocol;
        s.fill = std::move(fill);
        QString problem;
        QVERIFY2(session->startChannel(s, &problem), qPrintable(problem));
    }

    // The batches of everyViewListsLateBatchesInTimeOrder for records of
    // type Msg on the view's channel.
    template <class Msg>
    void lateBatchInOrder(BusViewController *controller, const TraceViewBus &bus)
    {
        // The peers fall silent, and what they sent is in: the file has not
        // grown for a while and nothing waits.
        podsim::setNodesEnabled(false);
        RecordTableModel *model = controller->model();
        const QString file = model->recordFileName();
        int at = -1;
        QElapsedTimer still;
        QVERIFY2(QTest::qWaitFor([&] {
            const int count = fileStamps<Msg>(file).size();
            if (count != at || controller->holdsRecords()) {
                at = count;
                still.start();
            }
            return still.elapsed() >= 2 * RecordOrderBase::kHoldBackMs;
        }, 15000), "the peers go on");
        const DEV_STATE dev = controller->currentDevState();
        const qint64 start = bus.canPort ? dev.CANStartTime[bus.channel] : dev.LINStartTime[bus.channel];
        const qint64 now = podsim::nowUs() / 1000 - start;
        const QList<Msg> received = recordsAt<Msg>({now, now + 40, now + 80}, bus.channel);
        const QList<Msg> sent = recordsAt<Msg>({now + 20, now + 60}, bus.channel);
        if constexpr (std::is_same<Msg, CANFD_MSG>::value)
            QCOMPARE(podsim::injectCanFd(kMulti, bus.channel, received.toVector().constData(), received.size(), true),
                     received.size());
        else if constexpr (std::is_same<Msg, LIN_EX_MSG>::value)
            QCOMPARE(podsim::injectLin(kMulti, bus.channel, received.toVector().constData(), received.size(), true),
                     received.size());
        else
            w->on_gotNewData(int(kMulti), char(bus.channel), received);
        // The view has taken (the first of) them when the send window's
        // report comes.
        QTRY_VERIFY(controller->holdsRecords() || fileStamps<Msg>(file).size() > at);
        w->on_gotNewData(int(kMulti), char(bus.channel), sent);
        QTRY_VERIFY2_WITH_TIMEOUT(fileStamps<Msg>(file).size() >= at + 5,
                                  qPrintable(QString::number(fileStamps<Msg>(file).size() - at)), 10000);
        QTRY_VERIFY(model->recordCount() >= qulonglong(at + 5));

        // The view's rows.
        int timeColumn = -1;
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == QLatin1String("Timestamp"))
                timeColumn = c;
        QVERIFY2(timeColumn >= 0, "no Timestamp column");
        double last = -1;
        for (qulonglong r = 0; r < model->recordCount(); ++r) {
            const QString time = model->recordText(r, timeColumn);
            bool ok = false;
            const double t = time.toDouble(&ok);
            QVERIFY2(ok || r < qulonglong(at), qPrintable(QStringLiteral("row %1: time \"%2\"").arg(r).arg(time)));
            QVERIFY2(!ok || t >= last, qPrintable(QStringLiteral("row %1 at %2 after %3").arg(r).arg(time).arg(last)));
            if (ok)
                last = t;
        }
        // The record file's bytes: the five records in the order of their
        // times, after everything before them, all in time order.
        const QList<quint64> stamps = fileStamps<Msg>(file);
        QCOMPARE(qulonglong(stamps.size()), model->recordCount());
        for (int i = 1; i < stamps.size(); ++i)
            QVERIFY2(stamps.at(i) >= stamps.at(i - 1),
                     qPrintable(QStringLiteral("record %1 at %2 after %3").arg(i).arg(stamps.at(i)).arg(stamps.at(i - 1))));
        const quint64 perMs = OneTimeBase::Stamp<Msg>::perMs;
        QList<quint64> ours;
        for (int i = at; i < stamps.size(); ++i)
            ours << stamps.at(i) / perMs;
        const quint64 t0 = quint64(now);
        QCOMPARE(ours.mid(0, 5), (QList<quint64>{t0, t0 + 20, t0 + 40, t0 + 60, t0 + 80}));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(Walkthrough::prepareEnglishStart());
    }

    void init()
    {
        qunsetenv("PODLINK_SCENARIO");
        QVERIFY(podsim::loadScenarioFile("default"));
        prompter = std::make_unique<ScriptedPrompter>(QMessageBox::Yes);
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }

    void cleanup()
    {
        podsim::setNodesEnabled(true);
        BusViewController::setDialogHook(nullptr);
        session.reset();
        w = nullptr;
        prompter.reset();
        dir.reset();
    }

    void everyAllEntryShowsOneTimeBase_data()
    {
        QTest::addColumn<int>("bus");
        QTest::addColumn<int>("view");
        QTest::addColumn<bool>("canPort");
        QTest::addColumn<int>("first"); // the first of the two channels
        QTest::newRow("CAN-ALL") << int(BUS_CAN) << int(Hub::ViewKind::CAN) << true << 0;
        QTest::newRow("LIN-ALL") << int(BUS_LIN) << int(Hub::ViewKind::LIN) << false << 0;
        QTest::newRow("SENT-ALL") << int(BUS_SENT) << int(Hub::ViewKind::SENT) << false << 0;
        QTest::newRow("SIF-ALL") << int(BUS_SIF) << int(Hub::ViewKind::SIF) << false << 0;
        QTest::newRow("KWP-ALL") << int(BUS_KWP) << int(Hub::ViewKind::KWP) << false << 2;
        QTest::newRow("MeLiBu-ALL") << int(BUS_MELIBU) << int(Hub::ViewKind::MeLiBu) << true << 0;
        QTest::newRow("ELINS-ALL") << int(BUS_ELINS) << int(Hub::ViewKind::ELINS) << true << 0;
        QTest::newRow("LUMIBUS-ALL") << int(BUS_LUMIBUS) << int(Hub::ViewKind::LUMIBUS) << true << 0;
        QTest::newRow("UCAN-ALL") << int(BUS_UARTCAN) << int(Hub::ViewKind::UCAN) << true << 0;
        QTest::newRow("EUCAN-ALL") << int(BUS_EUCAN) << int(Hub::ViewKind::EUCAN) << true << 0;
        QTest::newRow("NCAN-ALL") << int(BUS_NCAN) << int(Hub::ViewKind::NCAN) << true << 0;
    }

    void everyAllEntryShowsOneTimeBase()
    {
        QFETCH(int, bus);
        QFETCH(int, view);
        QFETCH(bool, canPort);
        QFETCH(int, first);
        session = std::make_unique<HubWindows::Session>();
        w = &session->main();
        QVERIFY(DockWalk::waitForDevice(w->deviceManager(), kMulti));

        std::function<void(QDialog *)> fill;
        if (bus == BUS_LIN || (canPort && bus != BUS_CAN))
            fill = [bus](QDialog *d) {
                choose(d, "comboBoxMasterMode", QStringLiteral("Slave"));
                if (bus == BUS_MELIBU)
                    choose(d, "comboBoxBusVer", QStringLiteral("V2.0"));
            };
        else if (bus == BUS_SENT)
            fill = [](QDialog *d) {
                // "SENT-从机": a slave hears the sensor.
                auto *mode = d->findChild<QComboBox *>(QStringLiteral("comboBoxMasterMode"));
                QVERIFY(mode && mode->count() > 1);
                mode->setCurrentIndex(0);
            };
        else if (bus == BUS_SIF)
            fill = [](QDialog *d) { choose(d, "comboBoxMode", QStringLiteral("Slave")); };
        const Port port = canPort ? Port::CAN : Port::LIN;
        start(port, first, bus, fill);
        if (QTest::currentTestFailed())
            return;
        // The second channel a second later: its adapter stamps count from
        // a later start.
        const qint64 firstStarted = podsim::nowUs() / 1000;
        QTRY_VERIFY(podsim::nowUs() / 1000 >= firstStarted + 1100);
        start(port, first + 1, bus, fill);
        if (QTest::currentTestFailed())
            return;

        // The view on the device's all-channels entry.
        const Hub::ViewKind kind = Hub::ViewKind(view);
        QTRY_VERIFY(!w->views(kind).isEmpty());
        QPointer<QWidget> form = w->views(kind).first();
        auto *controller = form->findChild<BusViewController *>();
        QVERIFY(controller);
        auto *entries = form->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QVERIFY(entries);
        const auto allAt = [&] {
            for (int i = 0; i < entries->count(); ++i)
                if (entries->itemText(i).contains(QLatin1String("[55020301]"))
                    && entries->itemText(i).contains(QLatin1String("-ALL]")))
                    return i;
            return -1;
        };
        QVERIFY2(QTest::qWaitFor([&] { return allAt() >= 0; }, 5000), "no all-channels entry");
        entries->setCurrentIndex(allAt());
        QTRY_VERIFY(controller->model() && controller->currentEntry() == entries->itemText(allAt()));
        const DEV_STATE dev = controller->currentDevState();
        const qint64 startA = canPort ? dev.CANStartTime[first] : dev.LINStartTime[first];
        const qint64 startB = canPort ? dev.CANStartTime[first + 1] : dev.LINStartTime[first + 1];
        QVERIFY2(startB - startA >= 1000, qPrintable(QStringLiteral("%1 .. %2").arg(startA).arg(startB)));

        // Times relative to the first record, where the view offers a choice
        // of time stamp formats (the others show them so already).
        BusViewController::setDialogHook([](QDialog *d) {
            auto *format = d->findChild<QComboBox *>(QStringLiteral("comboBoxTimestampFormat"));
            if (!format || format->findText(QStringLiteral("Relative")) < 0)
                return int(QDialog::Rejected);
            format->setCurrentIndex(format->findText(QStringLiteral("Relative")));
            QMetaObject::invokeMethod(d, "on_buttonBox_accepted");
            return d->result();
        });
        controller->displaySettingAction()->trigger();
        BusViewController::setDialogHook(nullptr);
        QTRY_VERIFY(controller->model());

        // Auto Save into a CSV file.
        const QString folder = dir->filePath(QStringLiteral("auto"));
        BusViewController::setDialogHook([&](QDialog *d) {
            auto *type = d->findChild<QComboBox *>(QStringLiteral("comboBoxFileType"));
            if (!type)
                return int(QDialog::Rejected);
            type->setCurrentText(QStringLiteral(".csv"));
            d->findChild<QLineEdit *>(QStringLiteral("lineEditFileDir"))->setText(folder);
            d->findChild<QSpinBox *>(QStringLiteral("spinBoxFileFrameMaxNum"))->setValue(1000000);
            QMetaObject::invokeMethod(d, "on_buttonBox_accepted");
            return d->result();
        });
        RecordTableModel *model = controller->model();
        const qulonglong saveFrom = model->recordCount();
        controller->autoSaveAction()->trigger();
        BusViewController::setDialogHook(nullptr);
        QVERIFY(controller->autoSaveAction()->isChecked());

        // A moment a second after the second channel's start on both
        // channels, one after the other. The peers fall silent first, and
        // what they sent is in: the view lists its rows in time order, so
        // the moment's two rows are the last ones.
        podsim::setNodesEnabled(false);
        QTRY_VERIFY(podsim::nowUs() / 1000 >= startB + 1000);
        QTRY_VERIFY(!controller->holdsRecords());
        const qulonglong at = model->recordCount();
        const qint64 moment = podsim::nowUs() / 1000;
        switch (bus) {
        case BUS_CAN: sendSameMoment<CANFD_MSG>(w, dev, true, first, first + 1, moment); break;
        case BUS_LIN: sendSameMoment<LIN_EX_MSG>(w, dev, false, first, first + 1, moment); break;
        case BUS_SENT: sendSameMoment<SENT_MSG>(w, dev, false, first, first + 1, moment); break;
        case BUS_SIF: sendSameMoment<SIF_MSG>(w, dev, false, first, first + 1, moment); break;
        case BUS_KWP: sendSameMoment<KWP_MSG>(w, dev, false, first, first + 1, moment); break;
        case BUS_MELIBU: sendSameMoment<MELIBU2_MSG>(w, dev, true, first, first + 1, moment); break;
        case BUS_ELINS: sendSameMoment<ELINS_MSG>(w, dev, true, first, first + 1, moment); break;
        case BUS_LUMIBUS: sendSameMoment<LUMIBUS_MSG>(w, dev, true, first, first + 1, moment); break;
        default: sendSameMoment<UCAN_RAW_MSG>(w, dev, true, first, first + 1, moment); break;
        }
        // An all-channels entry hands records on in time order, once no
        // channel can still deliver an earlier one.
        QTRY_VERIFY2(model->recordCount() >= at + 3, qPrintable(QString::number(model->recordCount() - at)));

        // In the view: both rows at the same time.
        int timeColumn = -1;
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == QLatin1String("Timestamp"))
                timeColumn = c;
        QVERIFY2(timeColumn >= 0, "no Timestamp column");
        const QString shownA = model->recordText(at + 1, timeColumn);
        const QString shownB = model->recordText(at + 2, timeColumn);
        QVERIFY2(!shownA.isEmpty(), "no time shown");
        QCOMPARE(shownB, shownA);

        // In the saved file: the same.
        const qulonglong savedUpTo = model->recordCount();
        controller->autoSaveAction()->trigger();
        QVERIFY(!controller->autoSaveAction()->isChecked());
        const QStringList saved = QDir(folder).entryList({QStringLiteral("*.csv")}, QDir::Files);
        QCOMPARE(saved.size(), 1);
        int csvTime = -1;
        const QList<QStringList> rows = csvRows(QDir(folder).filePath(saved.first()), &csvTime);
        QVERIFY2(csvTime >= 0, "no Timestamp column in the file");
        QVERIFY2(qulonglong(rows.size()) >= savedUpTo - saveFrom,
                 qPrintable(QStringLiteral("%1 rows of %2").arg(rows.size()).arg(savedUpTo - saveFrom)));
        const int rowA = int(at - saveFrom) + 1;
        QCOMPARE(rows.at(rowA + 1).value(csvTime), rows.at(rowA).value(csvTime));
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
    }

    // CAN1 and CAN2 on one bus hear every frame of a foreign node at the
    // same moment; the receive thread hands their batches on one channel
    // after the other. The CAN-ALL view, and its record file, list the rows
    // in time order, and a frame shows one time on both channels.
    void allViewListsRowsInTimeOrder()
    {
        session = std::make_unique<HubWindows::Session>();
        w = &session->main();
        QVERIFY(DockWalk::waitForDevice(w->deviceManager(), kMulti));
        start(Port::CAN, 0, BUS_CAN, {});
        if (QTest::currentTestFailed())
            return;
        start(Port::CAN, 1, BUS_CAN, {});
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(!w->views(Hub::ViewKind::CAN).isEmpty());
        QPointer<QWidget> form = w->views(Hub::ViewKind::CAN).first();
        auto *controller = form->findChild<BusViewController *>();
        auto *entries = form->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QVERIFY(controller && entries);
        int all = -1;
        QVERIFY2(QTest::qWaitFor([&] {
            for (int i = 0; i < entries->count(); ++i)
                if (entries->itemText(i).contains(QLatin1String("[55020301]")) && entries->itemText(i).contains(QLatin1String("-ALL]")))
                    all = i;
            return all >= 0;
        }, 5000), "no all-channels entry");
        entries->setCurrentIndex(all);
        QTRY_VERIFY(controller->model() && controller->currentEntry() == entries->itemText(all));
        RecordTableModel *model = controller->model();
        const qulonglong from = model->recordCount();

        // Forty frames 3 ms apart, across several receive passes.
        const int kFrames = 40;
        for (int i = 0; i < kFrames; ++i) {
            CANFD_MSG m;
            std::memset(&m, 0, sizeof m);
            m.ID = 0x300 + quint32(i);
            m.DLC = 1;
            m.Data[0] = quint8(i);
            QCOMPARE(podsim::transmitOnBus(kMulti, 0, m), 1);
            const qint64 at = podsim::nowUs();
            QVERIFY(QTest::qWaitFor([&] { return podsim::nowUs() >= at + 3000; }, 5000));
        }
        QTRY_VERIFY_WITH_TIMEOUT(model->recordCount() >= from + 2 * kFrames, 10000);

        int timeColumn = -1;
        int idColumn = -1;
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString title = model->headerData(c, Qt::Horizontal).toString();
            if (title == QLatin1String("Timestamp"))
                timeColumn = c;
            else if (title.contains(QLatin1String("ID")))
                idColumn = c;
        }
        QVERIFY(timeColumn >= 0 && idColumn >= 0);
        // In time order, and each frame (by its identifier) at one time on
        // both channels.
        QHash<QString, QStringList> timesOf;
        double last = -1;
        for (qulonglong r = from; r < model->recordCount(); ++r) {
            const QString time = model->recordText(r, timeColumn);
            const double t = time.toDouble();
            QVERIFY2(t >= last, qPrintable(QStringLiteral("row %1 at %2 after %3").arg(r).arg(time).arg(last)));
            last = t;
            timesOf[model->recordText(r, idColumn)] << time;
        }
        int pairs = 0;
        for (const QStringList &times : qAsConst(timesOf)) {
            if (times.size() != 2)
                continue;
            ++pairs;
            QCOMPARE(times.at(1), times.at(0));
        }
        QVERIFY2(pairs >= kFrames - 2, qPrintable(QString::number(pairs)));
    }

    // A K-line list with a fast init sent from the KWP send window: the
    // adapter reports the wake-up's StartCommunication after the request it
    // answers, yet the KWP view lists every row of the exchange in time order.
    void kwpViewListsAnExchangeInTimeOrder()
    {
        session = std::make_unique<HubWindows::Session>();
        w = &session->main();
        QVERIFY(DockWalk::waitForDevice(w->deviceManager(), kMulti));
        start(Port::LIN, 2, BUS_KWP, {});
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(!w->views(Hub::ViewKind::KWP).isEmpty());
        QPointer<QWidget> form = w->views(Hub::ViewKind::KWP).first();
        auto *controller = form->findChild<BusViewController *>();
        QVERIFY(controller);
        QTRY_VERIFY(controller->model());
        RecordTableModel *model = controller->model();
        const qulonglong from = model->recordCount();

        w->openTool(Hub::Tool::SendKWPDataNormal);
        auto *window = qobject_cast<FormSendKWPMsgTable *>(w->heldWindow(Hub::Tool::SendKWPDataNormal));
        QVERIFY(window);
        window->show();
        FormSendKWPMsg *page = window->pages().first();
        QTRY_VERIFY(page->devChannelBox()->currentText().endsWith(QStringLiteral("[KWP3]")));
        QVERIFY(page->openListFile(QStringLiteral(FERRO_EXAMPLES "/kwp-demo.kwplist")));
        page->sendTimesBox()->setValue(1);
        page->listSendButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!page->workRuns(), 15000);
        QVERIFY(podsim::callCount("KWP_FastInit") >= 1);
        QTRY_VERIFY(model->recordCount() >= from + 5);

        int timeColumn = -1;
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == QLatin1String("Timestamp"))
                timeColumn = c;
        QVERIFY(timeColumn >= 0);
        double last = -1;
        for (qulonglong r = from; r < model->recordCount(); ++r) {
            const QString time = model->recordText(r, timeColumn);
            QVERIFY2(time.toDouble() >= last, qPrintable(QStringLiteral("row %1 at %2 after %3").arg(r).arg(time).arg(last)));
            last = time.toDouble();
        }
        window->close();
    }

    // Every trace view of the registry on one channel: a batch the adapter
    // reports (injected into the simulator where it reads a bus's frames,
    // else handed to the hub as the receive thread does), then the report of
    // a send window, which reaches the hub later with frames sent in
    // between. The view's rows and its record file (its bytes) list them in
    // time order, and the whole file is in time order.
    void everyViewListsLateBatchesInTimeOrder_data()
    {
        QTest::addColumn<QString>("entry");
        for (const HubWindows::Entry &e : HubWindows::entries())
            if (e.isView())
                QTest::newRow(qPrintable(e.name)) << e.name;
    }

    void everyViewListsLateBatchesInTimeOrder()
    {
        QFETCH(QString, entry);
        const HubWindows::Entry e = HubWindows::entry(entry);
        session = std::make_unique<HubWindows::Session>();
        w = &session->main();
        QVERIFY(DockWalk::waitForDevice(w->deviceManager(), kMulti));
        const auto row = std::find_if(traceViewBuses().cbegin(), traceViewBuses().cend(),
                                      [&](const TraceViewBus &b) { return b.kind == e.view; });
        if (row == traceViewBuses().cend()) {
            // Not a trace view: it keeps no record file.
            QString problem;
            bool visited = false;
            QVERIFY2(HubWindows::open(*w, e, [&](const HubWindows::Window &window) {
                visited = true;
                QVERIFY2(!window.widget->findChild<BusViewController *>(),
                         "a trace view this walk does not know: add its bus to traceViewBuses()");
            }, &problem), qPrintable(problem));
            QVERIFY(visited);
            return;
        }
        const Port port = row->canPort ? Port::CAN : Port::LIN;
        start(port, row->channel, row->bus, channelForm(row->bus, row->canPort));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(!w->views(e.view).isEmpty());
        QPointer<QWidget> form = w->views(e.view).first();
        auto *controller = form->findChild<BusViewController *>();
        QVERIFY(controller);
        int handle = 0;
        quint8 shown = 0;
        QTRY_VERIFY(controller->model() && controller->currentChannel(&handle, &shown));
        QCOMPARE(quint32(handle), kMulti);
        QCOMPARE(int(shown), row->channel);
        showRelativeTimes(controller);
        QTRY_VERIFY(controller->model());

        switch (row->bus) {
        case BUS_CAN: lateBatchInOrder<CANFD_MSG>(controller, *row); break;
        case BUS_LIN: lateBatchInOrder<LIN_EX_MSG>(controller, *row); break;
        case BUS_SENT: lateBatchInOrder<SENT_MSG>(controller, *row); break;
        case BUS_SIF: lateBatchInOrder<SIF_MSG>(controller, *row); break;
        case BUS_KWP: lateBatchInOrder<KWP_MSG>(controller, *row); break;
        case BUS_MELIBU: lateBatchInOrder<MELIBU2_MSG>(controller, *row); break;
        case BUS_ELINS: lateBatchInOrder<ELINS_MSG>(controller, *row); break;
        case BUS_LUMIBUS: lateBatchInOrder<LUMIBUS_MSG>(controller, *row); break;
        default: lateBatchInOrder<UCAN_RAW_MSG>(controller, *row); break;
        }
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
    }

    // A stop and a new start of a LIN channel through the dock: the rows of
    // the new run count from its start, as a CAN channel's do.
    void linTimesRestartWithTheRun()
    {
        session = std::make_unique<HubWindows::Session>();
        w = &session->main();
        QVERIFY(DockWalk::waitForDevice(w->deviceManager(), kMulti));
        const auto slave = [](QDialog *d) { choose(d, "comboBoxMasterMode", QStringLiteral("Slave")); };
        start(Port::LIN, 0, BUS_LIN, slave);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(!w->views(Hub::ViewKind::LIN).isEmpty());
        QPointer<QWidget> form = w->views(Hub::ViewKind::LIN).first();
        auto *controller = form->findChild<BusViewController *>();
        QVERIFY(controller);
        QTRY_VERIFY(controller->model());
        const auto lastTime = [&]() -> double {
            RecordTableModel *m = controller->model();
            if (!m || m->recordCount() == 0)
                return -1;
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->headerData(c, Qt::Horizontal).toString() == QLatin1String("Timestamp"))
                    return m->recordText(m->recordCount() - 1, c).toDouble();
            return -1;
        };
        const auto frameNow = [&] {
            LIN_EX_MSG m;
            std::memset(&m, 0, sizeof m);
            m.MsgType = 4;
            m.PID = 0x21;
            m.DataLen = 1;
            QCOMPARE(podsim::injectLin(kMulti, 0, &m, 1), 1);
        };
        // Two seconds of the first run.
        const qint64 firstStart = podsim::nowUs();
        QVERIFY(QTest::qWaitFor([&] { return podsim::nowUs() >= firstStart + 2000000; }, 10000));
        frameNow();
        QTRY_VERIFY(lastTime() >= 1.9);

        // The dock's stop, a while, the dock's start.
        auto *tree = w->deviceManager()->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
        QTreeWidgetItem *row = DockWalk::channelRow(w->deviceManager(), kMulti, Port::LIN, 0);
        QVERIFY(tree && row);
        auto *stop = qobject_cast<QPushButton *>(tree->itemWidget(row, 2));
        QVERIFY(stop && stop->isEnabled());
        stop->click();
        QTRY_VERIFY(!DockWalk::channelRow(w->deviceManager(), kMulti, Port::LIN, 0)
                    || !qobject_cast<QPushButton *>(tree->itemWidget(DockWalk::channelRow(w->deviceManager(), kMulti, Port::LIN, 0), 2))->isEnabled());
        const qint64 stopped = podsim::nowUs();
        QVERIFY(QTest::qWaitFor([&] { return podsim::nowUs() >= stopped + 1000000; }, 10000));
        start(Port::LIN, 0, BUS_LIN, slave);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(controller->model());
        const qint64 restarted = podsim::nowUs();
        frameNow();
        // The new run's frame is stamped from the new start: well under the
        // three seconds since the first.
        QTRY_VERIFY(lastTime() >= 0 && lastTime() < 1.0);
        const double elapsed = double(podsim::nowUs() - restarted) / 1e6;
        QVERIFY2(lastTime() <= elapsed + 0.5, qPrintable(QStringLiteral("%1 > %2").arg(lastTime()).arg(elapsed)));
    }
};

FERRO_TEST_MAIN(TestAllViewsTime)
#include "tst_all_views_time.moc"
