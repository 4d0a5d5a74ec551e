// Each stored image run by a charger-powered simulated adapter with no host:
// CAN-to-LIN rules, the relay image, CAN-to-PWM control frames, single keys
// and key combinations, end to end on the simulated buses; a host opening
// the adapter stops the image, closing it lets it run again.

#include "bridgeimages.h"
#include "keyimage.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "podlink_sim_autorun.h"
#include "podlink_sim_pwm.h"
#include "testenv.h"

#include <QtTest>

#include <cstring>

namespace {

const uint32_t kAdapter = 0x53000301; // runs the image (charger)
const uint32_t kHost = 0x53000302;    // watches the buses

// The bit rate is 40 MHz / (BRP x (1 + SEG1 + SEG2)), the 1 being the sync segment: 5 x (1 + 13 +
// 2) = 80 gives 500 kbit/s, 1 x (1 + 15 + 4) = 20 gives 2 Mbit/s. These have to stay equal to the
// rates init() asks for on the host, or the two ends of a bus no longer agree.
OFFLINE_CAN_CONFIG canEntry()
{
    OFFLINE_CAN_CONFIG e = {};
    e.NBT_BRP = 5; // 40 MHz / (5 x 16) = 500 kbit/s
    e.NBT_SEG1 = 13;
    e.NBT_SEG2 = 2;
    e.NBT_SJW = 2;
    e.DBT_BRP = 1; // 40 MHz / 20 = 2 Mbit/s
    e.DBT_SEG1 = 15;
    e.DBT_SEG2 = 4;
    e.DBT_SJW = 2;
    e.Enable = 1;
    return e;
}

// DLC serves as write index and ends as the byte count, so {1, 2, 3} gives DLC 3. The list has to
// fit Data; the callers here pass at most eight bytes.
CANFD_MSG frame(uint32_t id, std::initializer_list<uint8_t> data)
{
    CANFD_MSG m = {};
    m.ID = id;
    for (uint8_t b : data)
        m.Data[m.DLC++] = b;
    return m;
}

// Writes the image through a host session: open, erase, write at 0, close. The close belongs to
// the sequence, since a stored image does not run while a host has the adapter open. Call it
// before setChargerPower(), after which the tests expect the image to be running.
void store(const QByteArray &image, const QByteArray &area2 = {})
{
    QVERIFY(DEV_OpenUsb(int(kAdapter)));
    QVERIFY(DEV_EraseDefaultUserData(int(kAdapter)));
    QVERIFY(DEV_WriteUserData(int(kAdapter), 0, reinterpret_cast<const uint8_t *>(image.constData()),
                              uint32_t(image.size())));
    // An image in two parts, as keyCombinations() has, puts its frames here; the other images
    // leave area2 empty and this area is not touched.
    if (!area2.isEmpty()) {
        QVERIFY(DEV_EraseUserData(int(kAdapter), KeyImage::kArea2));
        QVERIFY(DEV_WriteUserData(int(kAdapter), KeyImage::kArea2, reinterpret_cast<const uint8_t *>(area2.constData()),
                                  uint32_t(area2.size())));
    }
    QVERIFY(DEV_CloseUsb(int(kAdapter)));
}

// Takes up to 256 waiting messages off the host's channel, so a call with its result ignored
// serves to empty the queue before a check. A negative return becomes an empty list as well, so
// isEmpty() does not tell an error from a silent bus.
QList<CANFD_MSG> hostReads(int channel)
{
    CANFD_MSG buf[256];
    const int n = CANFD_GetMsg(int(kHost), uint8_t(channel), buf, 256);
    return n > 0 ? QList<CANFD_MSG>(buf, buf + n) : QList<CANFD_MSG>();
}

} // namespace

class TestPodlinkAutorun : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // Qt Test calls this after each test function, also after a failed one, so a test that stops
    // halfway leaves no devices or nodes to the next.
    void cleanup() { podsim::reset(); }

    void canToLin();
    void canToLinSlaveSide();
    void relayImage();
    void canToPwm();
    void singleKeys();
    void keyListPacedByTheBus();
    void keyCombinations();
    void standaloneScenario();
    void relayBenchOfDefaultScenario();
};

// Runs before each test. It builds a bench of two adapters on the virtual clock, where the tests
// move time with advanceUs(), and opens the host alone: kAdapter stays closed so that its image
// can run.
void TestPodlinkAutorun::init()
{
    podsim::reset();
    podsim::useVirtualClock(true);
    for (uint32_t h : {kAdapter, kHost}) {
        podsim::DeviceSetup s;
        s.handle = h;
        s.product = "PODLCANF";
        // The tests need CAN1 and CAN2 of an adapter on separate buses. relayImage(), for one,
        // expects exactly one frame on CAN2 and would also count the original 0x100 if the two
        // were joined.
        s.wirePairs = false;
        std::string e;
        QVERIFY2(podsim::createDevice(s, &e), e.c_str());
    }
    // Host channel n shares a bus with adapter channel n: transmitOnBus(kHost, 0, ...) reaches the
    // adapter's CAN1, and hostReads(1) hears what it sends on CAN2.
    QVERIFY(podsim::connect(podsim::BusKind::Can, kAdapter, 0, kHost, 0));
    QVERIFY(podsim::connect(podsim::BusKind::Can, kAdapter, 1, kHost, 1));
    // Answers on the adapter's LIN1. The last argument is the name under which the tests later ask
    // what the node has heard.
    QVERIFY(!podsim::addNode("linResponder", kAdapter, 0, "responder").empty());
    QVERIFY(DEV_OpenUsb(int(kHost)));
    CANFD_INIT_CONFIG c = {};
    QVERIFY(CANFD_CalcBaudRate(int(kHost), &c, 500000, 2000000) >= 0);
    for (uint8_t ch = 0; ch < 2; ++ch) {
        QCOMPARE(CANFD_InitChannel(int(kHost), ch, &c), 0);
        QCOMPARE(CANFD_StartReceive(int(kHost), ch), 0);
    }
}

void TestPodlinkAutorun::canToLin()
{
    CAN2LIN_HEAD head = {};
    head.CANConfig[0] = head.CANConfig[1] = canEntry();
    // The second value is the role: 1 makes LIN1 the master, while canToLinSlaveSide() passes 0
    // for a slave.
    head.LINConfig[0] = {19200, 1, 1, 0};
    CAN2LIN_DATA write = {};
    write.Mode = 0; // CAN 0x123 on CAN1 -> master write 0x10 with the received data
    write.CANID = 0x123;
    write.PID = BridgeImage::linPid(0x10);
    // The low part changes with the kind of rule: 1 for this master write, 2 for the master read,
    // 3 for the slave's answer and 4 for the slave's record. The 8 is set in all four.
    write.LINFlags = 1 | 8;
    CAN2LIN_DATA read = {};
    read.Mode = 1; // master read 0x21 every 100 ms -> CAN 0x321 on CAN2
    read.PeriodMs = 100;
    read.CANID = 0x321;
    // Set for the rule whose frames are read on CAN2; the record rule in canToLinSlaveSide()
    // leaves CANFlags at 0 and its frame is read on CAN1.
    read.CANFlags = 1 << 3;
    read.PID = BridgeImage::linPid(0x21);
    read.LINFlags = 2 | 8;
    store(BridgeImage::buildCan2Lin(head, {write, read}));
    QVERIFY(podsim::setChargerPower(kAdapter, true));
    QCOMPARE(podsim::runningImage(kAdapter), podsim::StoredImage::CanToLin);

    podsim::transmitOnBus(kHost, 0, frame(0x123, {1, 2, 3}));
    // Ample for one write: three data bytes and a checksum after a 34-bit header are 74 bits,
    // about 3.9 ms at 19200 bit/s.
    podsim::advanceUs(20000);
    const auto heard = podsim::linResponderHeard("responder");
    QVERIFY(!heard.empty());
    QCOMPARE(int(heard.front().id), 0x10);
    QCOMPARE(heard.front().data, (std::vector<uint8_t>{1, 2, 3}));
    // Three periods of the 100 ms read. Asking for two frames leaves room for where the first
    // period begins.
    podsim::advanceUs(300000);
    QList<CANFD_MSG> can2 = hostReads(1);
    QVERIFY(can2.size() >= 2);
    QCOMPARE(can2.first().ID, 0x321u);
    QCOMPARE(int(can2.first().DLC), 8);
    // The plain identifier, not the protected one, which would be 0x61 for 0x21.
    QCOMPARE(int(can2.first().Data[0]), 0x21);

    // A host opening the adapter stops the image; closing lets it run again.
    QVERIFY(DEV_OpenUsb(int(kAdapter)));
    QCOMPARE(podsim::runningImage(kAdapter), podsim::StoredImage::None);
    // Frames sent before the stop are still queued; without this read the isEmpty() check below
    // would find them.
    hostReads(1);
    podsim::advanceUs(300000);
    QVERIFY(hostReads(1).isEmpty());
    QVERIFY(DEV_CloseUsb(int(kAdapter)));
    podsim::advanceUs(300000);
    QVERIFY(!hostReads(1).isEmpty());
}

void TestPodlinkAutorun::canToLinSlaveSide()
{
    // The adapter's LIN1 as a slave: CAN 0x124 becomes its answer to 0x15;
    // the master's write of 0x16 goes out as CAN 0x316.
    CAN2LIN_HEAD head = {};
    head.CANConfig[0] = canEntry();
    head.LINConfig[0] = {19200, 0, 1, 0};
    CAN2LIN_DATA answer = {};
    answer.Mode = 3;
    answer.CANID = 0x124;
    answer.PID = BridgeImage::linPid(0x15);
    answer.LINFlags = 3 | 8;
    CAN2LIN_DATA record = {};
    record.Mode = 2;
    record.CANID = 0x316;
    record.PID = BridgeImage::linPid(0x16);
    record.LINFlags = 4 | 8;
    store(BridgeImage::buildCan2Lin(head, {answer, record}));
    QVERIFY(podsim::setChargerPower(kAdapter, true));
    QVERIFY(podsim::connect(podsim::BusKind::Lin, kAdapter, 0, kHost, 0));
    QCOMPARE(LIN_EX_Init(int(kHost), 0, 19200, 1), 0);

    uint8_t data[8] = {};
    // The return value is the number of data bytes, so 0 means that nobody answered. The rule has
    // no data to give until CAN 0x124 has arrived.
    QCOMPARE(LIN_EX_MasterRead(int(kHost), 0, 0x15, data), 0); // no answer yet
    podsim::transmitOnBus(kHost, 0, frame(0x124, {5, 6, 7}));
    podsim::advanceUs(5000);
    QCOMPARE(LIN_EX_MasterRead(int(kHost), 0, 0x15, data), 3);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(data), 3), QByteArray("\x05\x06\x07"));

    hostReads(0);
    LIN_EX_MSG w = {};
    w.MsgType = 1;
    w.CheckType = 1;
    // The host call takes the plain identifier, whereas the image rule above stores the protected
    // one, 0xD6 for 0x16.
    w.PID = 0x16;
    w.DataLen = 2;
    w.Data[0] = 0x61;
    w.Data[1] = 0x62;
    LIN_EX_MSG seen = {};
    QCOMPARE(LIN_EX_MasterTransfer(int(kHost), 0, &w, &seen, 1), 1);
    podsim::advanceUs(20000);
    QList<CANFD_MSG> can1;
    for (const CANFD_MSG &m : hostReads(0))
        if (m.ID == 0x316)
            can1 << m;
    QCOMPARE(can1.size(), 1);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(can1.first().Data), can1.first().DLC), QByteArray("ab"));
}

void TestPodlinkAutorun::relayImage()
{
    CAN_RELAY_HEAD head = {};
    head.CANConfig[0] = head.CANConfig[1] = canEntry();
    head.FilterOut = 1;
    CAN_RELAY_DATA rule = {};
    rule.CAN1.ID = 0x100;
    rule.CAN2.ID = 0x200;
    rule.ConvertType = 0;
    rule.DataType = 0;
    store(BridgeImage::buildRelay(head, {rule}));
    QVERIFY(podsim::setChargerPower(kAdapter, true));
    QCOMPARE(podsim::runningImage(kAdapter), podsim::StoredImage::Relay);
    podsim::transmitOnBus(kHost, 0, frame(0x100, {9, 8, 7}));
    podsim::transmitOnBus(kHost, 0, frame(0x101, {1})); // no rule: filtered out
    podsim::advanceUs(5000);
    // One read checks both frames: 0x100 has to arrive as 0x200, and 0x101 must not arrive at all.
    const QList<CANFD_MSG> can2 = hostReads(1);
    QCOMPARE(can2.size(), 1);
    QCOMPARE(can2.first().ID, 0x200u);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(can2.first().Data), can2.first().DLC), QByteArray("\x09\x08\x07"));
}

void TestPodlinkAutorun::canToPwm()
{
    store(BridgeImage::buildCan2Pwm(canEntry(), OFFLINE_CAN_CONFIG{}, 0x55, 0));
    QVERIFY(podsim::setChargerPower(kAdapter, true));
    QCOMPARE(podsim::runningImage(kAdapter), podsim::StoredImage::CanToPwm);
    podsim::transmitOnBus(kHost, 0, frame(0x56, {0x64, 0x10, 0x64, 0x10, 0x32, 0, 0, 0})); // another ID
    podsim::transmitOnBus(kHost, 0, frame(0x55, {0x64, 0x10, 0x64, 0x10, 0x32, 0, 0}));    // 7 bytes
    podsim::advanceUs(2000);
    // Both refused frames go out before the valid one, so an output already running here shows
    // that one of them was accepted.
    QVERIFY(!podsim::pwmOutput(kAdapter, 1).running);
    podsim::transmitOnBus(kHost, 0, frame(0x55, {0x64, 0x10, 0x64, 0x10, 0x32, 0, 0, 0}));
    podsim::advanceUs(2000);
    const podsim::PwmOutputState out = podsim::pwmOutput(kAdapter, 1); // output bit 0 of a KQV0503: LIN1
    QVERIFY(out.running);
    QCOMPARE(out.frequencyHz, 22000.0);
    QCOMPARE(out.dutyPercent, 50.0);
    // Differs from the accepted frame in byte 3 alone, 0x00 in place of 0x10.
    podsim::transmitOnBus(kHost, 0, frame(0x55, {0x64, 0x10, 0x64, 0x00, 0x32, 0, 0, 0})); // run bit clear
    podsim::advanceUs(2000);
    QVERIFY(!podsim::pwmOutput(kAdapter, 1).running);
}

void TestPodlinkAutorun::singleKeys()
{
    OFFLINE_KEY_CAN_LIN keys = {};
    keys.CANChConfig[1] = canEntry();
    keys.KeyMask = 0x1;
    keys.TrigTypes = 2; // key 0: falling edge
    keys.SendChs = 2;   // CAN2
    KeyImage::SlotFrames f;
    OFFLINE_CAN_DATA a = {};
    // 0x18FF0102 does not fit in 11 bits; bit 31 marks the 29-bit identifier and is expected back
    // in the received ID.
    a.ID = 0x18FF0102u | 0x80000000u;
    a.DataLen = 2;
    a.Data[0] = 0xAB;
    a.SendTimes = 2;
    a.DelayMs = 10;
    f.can << a;
    store(KeyImage::buildSingle(keys, {0}, {f}));
    QVERIFY(podsim::setChargerPower(kAdapter, true));
    QCOMPARE(podsim::runningImage(kAdapter), podsim::StoredImage::SingleKeys);
    // The input has to go high before it can fall, so this step also proves that a rising edge
    // does not trigger key 0.
    podsim::setDigitalInputs(kAdapter, 1); // rising: nothing
    podsim::advanceUs(50000);
    QVERIFY(hostReads(1).isEmpty());
    podsim::setDigitalInputs(kAdapter, 0); // falling: the frame twice, 10 ms apart
    podsim::advanceUs(50000);
    const QList<CANFD_MSG> can2 = hostReads(1);
    QCOMPARE(can2.size(), 2);
    QCOMPARE(can2.first().ID, 0x18FF0102u | 0x80000000u);
    QCOMPARE(int(can2.first().Data[0]), 0xAB);
}

// Guards against expanding the list up front: 600 x 4 294 967 295 is about 2.6 million million
// sends. In 10 ms at about 230 µs a frame, some 43 fit on the bus, hence the bounds of 30 and 50.
void TestPodlinkAutorun::keyListPacedByTheBus()
{
    // 600 frames, each to be sent 4 294 967 295 times without delay: the
    // adapter sends them one after the other at the bus's pace (at most
    // 1000 times each), holding one pending event, not millions.
    OFFLINE_KEY_CAN_LIN keys = {};
    keys.CANChConfig[1] = canEntry();
    keys.KeyMask = 0x1;
    keys.TrigTypes = 1; // rising edge
    keys.SendChs = 2;
    KeyImage::SlotFrames f;
    for (int i = 0; i < 600; ++i) {
        OFFLINE_CAN_DATA a = {};
        a.ID = 0x700 + uint32_t(i % 8);
        a.DataLen = 8;
        a.SendTimes = 0xFFFFFFFFu;
        f.can << a;
    }
    store(KeyImage::buildSingle(keys, {0}, {f}));
    QVERIFY(podsim::setChargerPower(kAdapter, true));
    podsim::setDigitalInputs(kAdapter, 1);
    podsim::advanceUs(10000);
    const int first = hostReads(1).size();
    QVERIFY2(first >= 30 && first <= 50, qPrintable(QString::number(first))); // about 230 µs a frame
    // The counter has to match what the host received, so frames merely planned must not be
    // counted.
    QCOMPARE(int(podsim::autorunCounters(kAdapter).converted), first);
    // A new press starts the list again in place of the running one.
    podsim::setDigitalInputs(kAdapter, 0);
    // The trigger is the rising edge, so the input had to drop to 0 first; setting 1 again would
    // be no new press.
    podsim::setDigitalInputs(kAdapter, 1);
    podsim::advanceUs(10000);
    QVERIFY(hostReads(1).size() <= 50);
    // Losing power has to end the running list at once. The read just above emptied the queue, so
    // frames found after this were sent without power.
    podsim::setChargerPower(kAdapter, false);
    podsim::advanceUs(10000);
    QVERIFY(hostReads(1).isEmpty());
}

// With two keys in the mask the inputs form a value from 0 to 3, which selects the row: key 0
// alone is 1, both keys are 3.
void TestPodlinkAutorun::keyCombinations()
{
    OFFLINE_KEY_CAN_LIN keys = {};
    keys.LINChConfig[0] = {19200, 1, 1, 0};
    keys.KeyMask = 0x3;
    keys.DataTypes = 1u << 6; // value 3: LIN frames
    keys.SendChs = 0;         // LIN1
    QList<KeyImage::SlotFrames> rows;
    for (int r = 0; r < 4; ++r)
        rows << KeyImage::SlotFrames{};
    OFFLINE_LIN_DATA l = {};
    // The byte count in here has to agree with the two Data bytes filled in below.
    l.FrameInfo = 0x29; // master write, enhanced, two bytes
    l.Sync = 0x55;
    l.FrameID = 0x30;
    l.Data[0] = 0x11;
    l.Data[1] = 0x22;
    l.SendTimes = 1;
    // Rows 0 to 2 stay empty, which is why input value 1 below must send nothing.
    rows[3].isLin = true;
    rows[3].lin << l;
    const KeyImage::Combination c = KeyImage::buildCombination(keys, rows);
    // The head goes to address 0 and the frames to KeyImage::kArea2; the image needs both parts.
    store(c.head, c.frames);
    QVERIFY(podsim::setChargerPower(kAdapter, true));
    QCOMPARE(podsim::runningImage(kAdapter), podsim::StoredImage::KeyCombinations);
    // The check at the end expects exactly one entry, so anything heard earlier has to go.
    podsim::clearLinResponderHeard("responder");
    podsim::setDigitalInputs(kAdapter, 1);
    podsim::advanceUs(20000);
    QVERIFY(podsim::linResponderHeard("responder").empty());
    podsim::setDigitalInputs(kAdapter, 3);
    podsim::advanceUs(20000);
    const auto heard = podsim::linResponderHeard("responder");
    QCOMPARE(heard.size(), size_t(1));
    QCOMPARE(int(heard.front().id), 0x30);
    QCOMPARE(heard.front().data, (std::vector<uint8_t>{0x11, 0x22}));
}

void TestPodlinkAutorun::standaloneScenario()
{
    // The scenario's charger-powered adapters run their images with no host.
    std::string error;
    QVERIFY2(podsim::loadScenarioFile(FERRO_SOURCE_DIR "/platform/podlink/scenarios/standalone.json", &error),
             error.c_str());
    podsim::useVirtualClock(true);
    int running = 0;
    for (uint32_t h : podsim::deviceHandles())
        if (podsim::runningImage(h) != podsim::StoredImage::None)
            ++running;
    QVERIFY(running >= 2);
    podsim::advanceUs(2000000);
    for (uint32_t h : podsim::deviceHandles())
        if (podsim::runningImage(h) != podsim::StoredImage::None)
            if (podsim::runningImage(h) != podsim::StoredImage::Relay)
                QVERIFY2(podsim::autorunCounters(h).converted > 0, qPrintable(QString::number(h, 16)));
}

void TestPodlinkAutorun::relayBenchOfDefaultScenario()
{
    // The default scenario's last adapter: CAN1 (demo ECU) and CAN2 are two
    // buses; the adapter's relay shows its frames on CAN2 as sent ones.
    std::string error;
    QVERIFY2(podsim::loadScenarioFile(podsim::scenarioDirectory() + "/default.json", &error), error.c_str());
    podsim::useVirtualClock(true);
    const uint32_t bench = podsim::deviceHandles().back();
    // If the channels shared a bus, CAN2 would hear the ECU directly and the relay check would
    // prove nothing.
    QVERIFY(!podsim::sameBus(podsim::BusKind::Can, bench, 0, bench, 1));
    QVERIFY(DEV_OpenUsb(int(bench)));
    CANFD_INIT_CONFIG c = {};
    QVERIFY(CANFD_CalcBaudRate(int(bench), &c, 500000, 2000000) >= 0);
    for (uint8_t ch = 0; ch < 2; ++ch) {
        QCOMPARE(CANFD_InitChannel(int(bench), ch, &c), 0);
        QCOMPARE(CANFD_StartReceive(int(bench), ch), 0);
    }
    CANFD_MSG buf[512];
    podsim::advanceUs(200000);
    QCOMPARE(CANFD_GetMsg(int(bench), 1, buf, 512), 0); // nothing crosses by itself
    QCOMPARE(CANFD_SetRelay(int(bench), 0x11), 0);
    podsim::advanceUs(200000);
    const int n = CANFD_GetMsg(int(bench), 1, buf, 512);
    QVERIFY(n > 10);
    // The buffer is looked at after n > 10 has held, so buf[0] is a message of this read. Bit 0x80
    // marks a frame the adapter sent itself, as opposed to one received from the bus.
    QVERIFY(buf[0].Flags & 0x80);
    QCOMPARE(CANFD_SetRelay(int(bench), 0), 0);
}

FERRO_TEST_MAIN(TestPodlinkAutorun)
#include "tst_podlink_autorun.moc"
