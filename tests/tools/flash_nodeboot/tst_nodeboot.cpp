// The node boot loaders: the protocol's payloads and segmentation, the CAN
// and LIN clients against the simulator's boot nodes, the node prompts, and
// the two windows scanning and programming nodes down to the nodes' memory.

#include "appsettings.h"
#include "canbootloader.h"
#include "crc.h"
#include "dialogaddnode.h"
#include "dialogcanbootloader.h"
#include "dialoggetstartaddr.h"
#include "dialoglinbootloader.h"
#include "imagetext.h"
#include "linbootloader.h"
#include "metatypes.h"
#include "modalrunner.h"
#include "nodebootengine.h"
#include "nodebootprotocol.h"
#include "nodeimage.h"
#include "nodetable.h"
#include "podlink_sim.h"
#include "scandevrangedialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "waitclock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>

namespace {

constexpr uint32_t kFd = 0x53010203;      // KQV0503, CAN FD
constexpr uint32_t kClassic = 0x43010305; // KQV0403, classic CAN

QByteArray hex(const NodeBoot::Payload &p)
{
    return QByteArray(reinterpret_cast<const char *>(p.data()), 8).toHex(' ');
}

void addAdapter(uint32_t handle, const char *product)
{
    podsim::DeviceSetup d;
    d.handle = handle;
    d.product = product;
    std::string error;
    QVERIFY2(podsim::createDevice(d, &error), error.c_str());
    DEV_OpenUsb(int(handle));
}

// A started CAN channel at 500 kbit/s in the record and in the adapter.
DEV_STATE startCan(uint32_t handle, bool fd, int channel = 0)
{
    DEV_STATE r;
    r.DevHandle = int(handle);
    r.ModelName = QString::fromStdString(podsim::modelName(handle));
    r.CANFDSupport = fd ? 1 : 0;
    r.CANChannelNum = 2;
    r.LINChannelNum = 2;
    r.CANChStarted[channel] = 1;
    r.CANBusType[channel] = BUS_CAN;
    if (fd) {
        CANFD_CalcBaudRate(r.DevHandle, &r.CANFDConfig[channel], 500000, 2000000);
        CANFD_InitChannel(r.DevHandle, uint8_t(channel), &r.CANFDConfig[channel]);
        CANFD_StartReceive(r.DevHandle, uint8_t(channel));
    } else {
        CAN_CalcBaudRate(r.DevHandle, &r.CANConfig[channel], 500000);
        CAN_InitChannel(r.DevHandle, uint8_t(channel), &r.CANConfig[channel]);
        CAN_StartReceive(r.DevHandle, uint8_t(channel));
    }
    return r;
}

DEV_STATE startLin(uint32_t handle, int channel = 0, bool master = true)
{
    DEV_STATE r;
    r.DevHandle = int(handle);
    r.ModelName = QString::fromStdString(podsim::modelName(handle));
    r.LINChannelNum = 2;
    for (int c = 0; c < 2; ++c) {
        r.LINChBusType[c] = BUS_LIN;
        r.LINConfig[c] = LIN_CONFIG{19200, uint8_t(master && c == channel), 1, 13};
    }
    r.LINChStarted[channel] = 1;
    LIN_EX_Init(r.DevHandle, uint8_t(channel), 19200, master ? 1 : 0);
    return r;
}

std::string addNode(podsim::BusKind kind, uint32_t handle, int nad, uint32_t bufferSize = 256, uint32_t flashStart = 0,
                    bool bootMode = false)
{
    podsim::BootNodeConfig cfg;
    cfg.nad = nad;
    cfg.bufferSize = bufferSize;
    cfg.flashStart = flashStart;
    cfg.bootMode = bootMode;
    cfg.version = 0x01020304;
    std::string error;
    const std::string name = podsim::addBootNode(kind, handle, 0, cfg, "boot" + std::to_string(handle) + "-" + std::to_string(nad), &error);
    if (name.empty())
        qWarning("%s", error.c_str());
    return name;
}

QByteArray pattern(int size, int seed = 1)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 31 + seed * 7 + (i >> 8)) & 0xFF);
    return b;
}

QByteArray nodeFlash(const std::string &name, int from, int length)
{
    const podsim::BootNodeState st = podsim::bootNodeState(name);
    return QByteArray(reinterpret_cast<const char *>(st.flash.data()) + from, length);
}

// Answers the node prompts: the scan range, a node, a start address.
struct Prompts
{
    int start = 1, end = 10, timeOut = 100;
    int nodeAddr = 0x10;
    QString nodeType = QStringLiteral("BOOT");
    QString startAddr = QStringLiteral("00008000");
    bool accept = true;
    QStringList seen;
    ModalRunner::Hook previous;

    Prompts()
    {
        previous = ModalRunner::setHook([this](QDialog *d) { return answer(d); });
    }
    ~Prompts() { ModalRunner::setHook(std::move(previous)); }

    int answer(QDialog *d)
    {
        seen << QString::fromLatin1(d->metaObject()->className());
        if (!accept)
            return QDialog::Rejected;
        if (auto *range = qobject_cast<ScanDevRangeDialog *>(d)) {
            range->findChild<QSpinBox *>(QStringLiteral("spinBoxEndAddr"))->setValue(end);
            range->findChild<QSpinBox *>(QStringLiteral("spinBoxStartAddr"))->setValue(start);
            range->findChild<QSpinBox *>(QStringLiteral("spinBoxTimeOut"))->setValue(timeOut);
            range->findChild<QPushButton *>(QStringLiteral("pushButtonConfirm"))->click();
        } else if (auto *node = qobject_cast<DialogAddNode *>(d)) {
            node->findChild<QSpinBox *>(QStringLiteral("spinBoxNodeAddr"))->setValue(nodeAddr);
            node->findChild<QComboBox *>(QStringLiteral("comboBoxNodeType"))->setCurrentText(nodeType);
            node->findChild<QPushButton *>(QStringLiteral("pushButtonOK"))->click();
        } else if (auto *addr = qobject_cast<DialogGetStartAddr *>(d)) {
            addr->findChild<QLineEdit *>(QStringLiteral("lineEditAddr"))->setText(startAddr);
            addr->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        }
        return d->result();
    }
};

QStringList column(QTableWidget *t, int c)
{
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << (t->item(r, c) ? t->item(r, c)->text() : QString());
    return out;
}

} // namespace

class TestNodeBoot : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void payloads();
    void segmentation_data();
    void segmentation();
    void errorTexts();
    void prompts();
    void images_data();
    void images();
    void flatImages();

    void canInitFilters();
    void canExchanges();
    void canDataAndCrc();
    void canReportsFrames();
    void linExchanges();
    void linDataBatches();

    void canWindowScanAndDownload();
    void canWindowBroadcastAndFailures();
    void canWindowSettings();
    void linWindowScanAndDownload();
    void linWindowRefusals();
    void downloadReportsEveryNode_data();
    void downloadReportsEveryNode();
    void closingTheWindowDuringADownload();
    void closingDuringAnEraseAsksNoOtherNode();

private:
    QTemporaryDir m_dir;
};

void TestNodeBoot::initTestCase()
{
    initConfigDir();
    registerCoreMetaTypes();
    QVERIFY(m_dir.isValid());
    QDir::setCurrent(m_dir.path());
}

void TestNodeBoot::init()
{
    podsim::reset();
    podsim::useVirtualClock(true);
    WaitClock::install([](int ms) { podsim::advanceMs(ms); }, [] { return podsim::nowUs() / 1000; });
}

void TestNodeBoot::cleanup()
{
    WaitClock::reset();
    podsim::clearFaults();
}

// -------------------------------------------------------------- payloads

void TestNodeBoot::payloads()
{
    QCOMPARE(hex(NodeBoot::infoRequest(5)), QByteArray("05 06 b2 80 ff ff ff ff"));
    QCOMPARE(hex(NodeBoot::enterBootRequest(5)), QByteArray("05 06 b3 c1 42 4f 4f 54"));
    QCOMPARE(hex(NodeBoot::eraseRequest(5, 0x12345)), QByteArray("05 06 b4 42 00 01 23 45"));
    QCOMPARE(hex(NodeBoot::addressRequest(5, 0x08001000)), QByteArray("05 06 b4 03 08 00 10 00"));
    QCOMPARE(hex(NodeBoot::checkRequest(5, 0x31C3)), QByteArray("05 06 b4 85 31 c3 ff ff"));
    QCOMPARE(hex(NodeBoot::executeRequest(0x7F)), QByteArray("7f 06 b4 06 41 50 50 ff"));
    QCOMPARE(NodeBoot::versionText(0x01020304), QStringLiteral("v1.2.3.4"));
    QCOMPARE(crc16Xmodem(reinterpret_cast<const quint8 *>("123456789"), 9), quint16(0x31C3));
    QCOMPARE(crc16Xmodem(reinterpret_cast<const quint8 *>("abc"), 3), quint16(0x9DD6));
}

void TestNodeBoot::segmentation_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("last");
    QTest::newRow("0") << 0 << 1 << QByteArray("01 02 b4 c4 ff ff ff ff") << QByteArray("01 02 b4 c4 ff ff ff ff");
    QTest::newRow("4") << 4 << 1 << QByteArray("01 06 b4 c4 00 01 02 03") << QByteArray("01 06 b4 c4 00 01 02 03");
    QTest::newRow("5") << 5 << 2 << QByteArray("01 10 07 b4 c4 00 01 02") << QByteArray("01 21 03 04 ff ff ff ff");
    QTest::newRow("9") << 9 << 2 << QByteArray("01 10 0b b4 c4 00 01 02") << QByteArray("01 21 03 04 05 06 07 08");
    QTest::newRow("10") << 10 << 3 << QByteArray("01 10 0c b4 c4 00 01 02") << QByteArray("01 22 09 ff ff ff ff ff");
    QTest::newRow("4093") << 4093 << 683 << QByteArray("01 1f ff b4 c4 00 01 02") << QByteArray("01 2a f9 fa fb fc ff ff");
}

void TestNodeBoot::segmentation()
{
    QFETCH(int, length);
    QFETCH(int, frames);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, last);
    QByteArray data(length, 0);
    for (int i = 0; i < length; ++i)
        data[i] = char(i & 0xFF);
    const auto out = NodeBoot::dataFrames(1, reinterpret_cast<const uint8_t *>(data.constData()), length);
    QCOMPARE(out.size(), frames);
    QCOMPARE(hex(out.first()), first);
    QCOMPARE(hex(out.last()), last);
    // The sequence wraps from 15 to 0: the 16th consecutive frame has PCI 0x20.
    if (frames > 16)
        QCOMPARE(out.at(16)[1], uint8_t(0x20));
}

void TestNodeBoot::errorTexts()
{
    QCOMPARE(DialogCANBootloader::getBootErrorText(0), QStringLiteral("[0]成功"));
    QCOMPARE(DialogLINBootloader::getBootErrorText(2), QStringLiteral("[2]当前模式为APP，不能擦除固件"));
    QCOMPARE(DialogLINBootloader::getBootErrorText(7), QStringLiteral("[7]数据传输CRC校验出错"));
    QCOMPARE(DialogCANBootloader::getBootErrorText(-36), QStringLiteral("[-36]数据块长度超过4093字节"));
    QCOMPARE(DialogLINBootloader::getBootErrorText(-32), QStringLiteral("[-32]节点无应答"));
    QCOMPARE(DialogLINBootloader::getBootErrorText(-1), QStringLiteral("[-1]读取设备数据失败"));
    QCOMPARE(DialogCANBootloader::getBootErrorText(9), QStringLiteral("[9]未知错误"));
}

void TestNodeBoot::prompts()
{
    ScanDevRangeDialog range;
    auto *start = range.findChild<QSpinBox *>(QStringLiteral("spinBoxStartAddr"));
    auto *end = range.findChild<QSpinBox *>(QStringLiteral("spinBoxEndAddr"));
    QCOMPARE(start->value(), 1);
    QCOMPARE(end->value(), 255);
    end->setValue(20);
    start->setValue(30); // lifts the end
    QCOMPARE(end->value(), 30);
    end->setValue(10); // pulls the start down
    QCOMPARE(start->value(), 10);
    range.findChild<QPushButton *>(QStringLiteral("pushButtonCancel"))->click();
    QCOMPARE(range.timeOut, 100);
    range.findChild<QPushButton *>(QStringLiteral("pushButtonConfirm"))->click();
    QCOMPARE(range.startAddr, 10);
    QCOMPARE(range.endAddr, 10);

    DialogAddNode node;
    QCOMPARE(node.nodeAddr, 1);
    QCOMPARE(node.findChild<QSpinBox *>(QStringLiteral("spinBoxNodeAddr"))->maximum(), 0x7E);
    node.findChild<QComboBox *>(QStringLiteral("comboBoxNodeType"))->setCurrentIndex(1);
    node.findChild<QPushButton *>(QStringLiteral("pushButtonOK"))->click();
    QCOMPARE(node.nodeType, 0xAA);
}

// ----------------------------------------------------------- CAN client

void TestNodeBoot::canInitFilters()
{
    addAdapter(kClassic, "PODLCANB");
    addAdapter(kFd, "PODLCANF");
    const DEV_STATE classic = startCan(kClassic, false);
    const DEV_STATE fd = startCan(kFd, true);
    podsim::clearCallLog();
    CANBootloader a(classic, 0, false, 0);
    QCOMPARE(a.CAN_BOOT_Init(0x3C, 0x3D, 1), 0);
    QCOMPARE(podsim::callCount("CAN_ConfigFilter"), 14);
    CANBootloader b(fd, 0, false, 0);
    QCOMPARE(b.CAN_BOOT_Init(0x3C, 0x23D, 0), 0);
    QCOMPARE(podsim::callCount("CANFD_ConfigFilter"), 32);
    const auto filters = podsim::canFilters(kFd, 0);
    QCOMPARE(int(filters.size()), 1);
    QCOMPARE(filters.front().idWord, 0x23Du);
    QCOMPARE(filters.front().maskWord, 0x9FFFFFFFu);
    // The first refusal ends it: the filters after it stay as they were.
    podsim::clearCallLog();
    podsim::failCall("CAN_ConfigFilter", -4, 3);
    QCOMPARE(a.CAN_BOOT_Init(0x3C, 0x3D, 1), int(NodeBoot::FilterRefused));
    QCOMPARE(podsim::callCount("CAN_ConfigFilter"), 3);
}

void TestNodeBoot::canExchanges()
{
    addAdapter(kFd, "PODLCANF");
    const DEV_STATE fd = startCan(kFd, true);
    const std::string node = addNode(podsim::BusKind::Can, kFd, 5);
    CANBootloader boot(fd, 0, false, 0);
    QCOMPARE(boot.CAN_BOOT_Init(0x3C, 0x3D, 1), 0);

    uint8_t mode = 0;
    uint32_t version = 0;
    QCOMPARE(boot.CAN_BOOT_GetFWInfo(5, &mode, &version, 500), 0);
    QCOMPARE(mode, NodeBoot::ModeApp);
    QCOMPARE(version, 0x01020304u);

    // Nobody at NAD 6: 50 polls for 500 ms, one poll for 5 ms; one drain each.
    podsim::clearCallLog();
    QCOMPARE(boot.CAN_BOOT_GetFWInfo(6, &mode, &version, 500), int(NodeBoot::NoAnswer));
    QCOMPARE(podsim::callCount("CANFD_GetMsg"), 51);
    podsim::clearCallLog();
    QCOMPARE(boot.CAN_BOOT_GetFWInfo(6, &mode, &version, 5), int(NodeBoot::NoAnswer));
    QCOMPARE(podsim::callCount("CANFD_GetMsg"), 2);

    // The application refuses to erase; the boot loader erases.
    QCOMPARE(boot.CAN_BOOT_EraseFlash(5, 100, 1000), 2);
    QCOMPARE(boot.CAN_BOOT_EnterBootMode(5), 0);
    WaitClock::sleepMs(300);
    QCOMPARE(boot.CAN_BOOT_GetFWInfo(5, &mode, &version, 500), 0);
    QCOMPARE(mode, NodeBoot::ModeBoot);
    QCOMPARE(boot.CAN_BOOT_EraseFlash(5, 100, 1000), 0);

    // Address: status 3 outside the node's memory; a buffer size of 0 is refused.
    uint16_t buffer = 77;
    QCOMPARE(boot.CAN_BOOT_SetAddrOffset(5, 0x20000, &buffer, 500), 3);
    QCOMPARE(buffer, uint16_t(0));
    podsim::setBootNodeBufferSize(node, 0);
    QCOMPARE(boot.CAN_BOOT_SetAddrOffset(5, 0, &buffer, 500), int(NodeBoot::BufferSizeRefused));
    QCOMPARE(buffer, uint16_t(0));
    podsim::setBootNodeBufferSize(node, 256);
    QCOMPARE(boot.CAN_BOOT_SetAddrOffset(5, 0, &buffer, 500), 0);
    QCOMPARE(buffer, uint16_t(256));

    // A failed read before a request is returned unchanged.
    podsim::failCall("CANFD_GetMsg", -3);
    QCOMPARE(boot.CAN_BOOT_GetFWInfo(5, &mode, &version, 500), -3);

    // The start command: three attempts 100 ms apart when the adapter takes no frame.
    podsim::setSendAccept(kFd, 0, 0);
    podsim::clearCallLog();
    const int64_t before = podsim::nowUs();
    QCOMPARE(boot.CAN_BOOT_ExecuteApp(5), int(NodeBoot::NotSent));
    QCOMPARE(podsim::callCount("CANFD_SendMsg"), 3);
    QVERIFY(podsim::nowUs() - before >= 300000);
}

void TestNodeBoot::canDataAndCrc()
{
    addAdapter(kClassic, "PODLCANB");
    const DEV_STATE classic = startCan(kClassic, false);
    const std::string node = addNode(podsim::BusKind::Can, kClassic, 9, 4093, 0, true);
    for (int frameTime : {0, 2}) {
        CANBootloader boot(classic, 0, false, frameTime);
        QCOMPARE(boot.CAN_BOOT_Init(0x3C, 0x3D, 1), 0);
        QCOMPARE(boot.CAN_BOOT_EraseFlash(9, 8192, 1000), 0);
        uint16_t buffer = 0, crc = 0;
        QCOMPARE(boot.CAN_BOOT_SetAddrOffset(9, 0x100, &buffer, 500), 0);
        QByteArray data = pattern(4093, frameTime);
        QCOMPARE(boot.CAN_BOOT_SendAppData(9, reinterpret_cast<unsigned char *>(data.data()), 4093, &crc), 0);
        QCOMPARE(crc, crc16Xmodem(reinterpret_cast<const quint8 *>(data.constData()), 4093));
        QCOMPARE(boot.CAN_BOOT_CheckAppData(9, crc, 1000), 0);
        QCOMPARE(nodeFlash(node, 0x100, 4093), data);
        // A wrong CRC is refused by the node.
        QCOMPARE(boot.CAN_BOOT_SetAddrOffset(9, 0x1100, &buffer, 500), 0);
        QCOMPARE(boot.CAN_BOOT_SendAppData(9, reinterpret_cast<unsigned char *>(data.data()), 10, &crc), 0);
        QCOMPARE(boot.CAN_BOOT_CheckAppData(9, uint16_t(crc ^ 1), 1000), 7);
    }
    CANBootloader boot(classic, 0, false, 0);
    QCOMPARE(boot.CAN_BOOT_Init(0x3C, 0x3D, 1), 0);
    QByteArray big(4094, 0);
    uint16_t crc = 0;
    podsim::clearCallLog();
    QCOMPARE(boot.CAN_BOOT_SendAppData(9, reinterpret_cast<unsigned char *>(big.data()), 4094, &crc),
             int(NodeBoot::BlockTooLong));
    QCOMPARE(podsim::callCount("CAN_SendMsgEx"), 0);
    // Fewer frames taken than given: refused and logged, on a classic
    // adapter as on a CAN FD one, in one batch and frame by frame.
    podsim::setSendAccept(kClassic, 0, 5);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^Sending the application data failed: 5 of \\d+ frames sent$"));
    QCOMPARE(boot.CAN_BOOT_SendAppData(9, reinterpret_cast<unsigned char *>(big.data()), 100, &crc),
             int(NodeBoot::NotSent));
    CANBootloader paced(classic, 0, false, 2);
    QCOMPARE(paced.CAN_BOOT_Init(0x3C, 0x3D, 1), 0);
    podsim::setSendAccept(kClassic, 0, 0);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^Sending a frame of the application data failed: 0 \\(block of \\d+ frames\\)$"));
    QCOMPARE(paced.CAN_BOOT_SendAppData(9, reinterpret_cast<unsigned char *>(big.data()), 100, &crc),
             int(NodeBoot::NotSent));
}

void TestNodeBoot::canReportsFrames()
{
    addAdapter(kClassic, "PODLCANB");
    addAdapter(kFd, "PODLCANF");
    const DEV_STATE classic = startCan(kClassic, false);
    const DEV_STATE fd = startCan(kFd, true);
    addNode(podsim::BusKind::Can, kClassic, 5);
    addNode(podsim::BusKind::Can, kFd, 5);
    // Only what the object reports, no echoes of the adapter.
    podsim::setEchoMode(kClassic, podsim::EchoMode::Never);
    podsim::setEchoMode(kFd, podsim::EchoMode::Never);
    uint8_t mode = 0;
    uint32_t version = 0;
    {
        CANBootloader boot(classic, 0, true, 0);
        QSignalSpy fdSpy(&boot, SIGNAL(dataSended(int,char,QList<CANFD_MSG>)));
        QSignalSpy canSpy(&boot, SIGNAL(dataSended(int,char,QList<CAN_MSG>)));
        boot.CAN_BOOT_Init(0x3C, 0x3D, 1);
        QCOMPARE(boot.CAN_BOOT_GetFWInfo(5, &mode, &version, 500), 0);
        QCOMPARE(fdSpy.count(), 0);
        QVERIFY(canSpy.count() >= 2); // the drain (empty) and the polls
        // Frames sent are not reported on classic adapters: only the answer shows.
        int frames = 0;
        for (const auto &args : canSpy)
            frames += args.at(2).value<QList<CAN_MSG>>().size();
        QCOMPARE(frames, 1);
    }
    {
        CANBootloader boot(fd, 0, true, 0);
        QSignalSpy fdSpy(&boot, SIGNAL(dataSended(int,char,QList<CANFD_MSG>)));
        boot.CAN_BOOT_Init(0x3C, 0x3D, 1);
        QCOMPARE(boot.CAN_BOOT_GetFWInfo(5, &mode, &version, 500), 0);
        QList<uint32_t> ids;
        for (const auto &args : fdSpy)
            for (const CANFD_MSG &m : args.at(2).value<QList<CANFD_MSG>>())
                ids << m.ID;
        // The request once (as sent) and the answer.
        QCOMPARE(ids, (QList<uint32_t>{0x8000003Cu, 0x8000003Du}));
    }
}

// ----------------------------------------------------------- LIN client

void TestNodeBoot::linExchanges()
{
    addAdapter(kFd, "PODLCANF");
    const DEV_STATE lin = startLin(kFd);
    const std::string node = addNode(podsim::BusKind::Lin, kFd, 0x10);
    LINBootloader boot(lin, 0, false);
    QCOMPARE(boot.LIN_BOOT_Init(0x7FF & 0xFF, 0x7FE & 0xFF, 3), 0);
    QCOMPARE(boot.sendIdentifier(), uint8_t(0x3F));
    QCOMPARE(boot.receiveIdentifier(), uint8_t(0x3E));
    QCOMPARE(boot.checksumType(), uint8_t(1));
    boot.LIN_BOOT_Init(0x3C, 0x3D, 0);

    uint8_t mode = 0;
    uint32_t version = 0;
    QCOMPARE(boot.LIN_BOOT_GetFWInfo(0x10, &mode, &version, 50), 0);
    QCOMPARE(mode, NodeBoot::ModeApp);
    QCOMPARE(version, 0x01020304u);
    // Nobody at 0x11: the request and 5 polls for 50 ms.
    podsim::clearCallLog();
    QCOMPARE(boot.LIN_BOOT_GetFWInfo(0x11, &mode, &version, 50), int(NodeBoot::NoAnswer));
    QCOMPARE(podsim::callCount("LIN_EX_MasterTransfer"), 6);
    // A transfer that fails is a request not sent.
    podsim::failCall("LIN_EX_MasterTransfer", -3);
    QCOMPARE(boot.LIN_BOOT_GetFWInfo(0x10, &mode, &version, 50), int(NodeBoot::NotSent));

    QCOMPARE(boot.LIN_BOOT_EnterBootMode(0x10), 0);
    WaitClock::sleepMs(300);
    QCOMPARE(boot.LIN_BOOT_EraseFlash(0x10, 1000, 10000), 0);
    uint16_t buffer = 1;
    podsim::failBootCommand(node, 0x03, 3);
    QCOMPARE(boot.LIN_BOOT_SetAddrOffset(0x10, 0, &buffer, 50), 3);
    QCOMPARE(buffer, uint16_t(1));
    podsim::setBootNodeBufferSize(node, 0x0FFE);
    QCOMPARE(boot.LIN_BOOT_SetAddrOffset(0x10, 0, &buffer, 50), int(NodeBoot::BufferSizeRefused));
    QCOMPARE(buffer, uint16_t(0x0FFE));

    // Stopped two polls into a wait for nobody: no more response headers;
    // once stopped, no request goes out either.
    bool stopped = false;
    boot.setStop([&] { return stopped || podsim::callCount("LIN_EX_MasterTransfer") >= 3; });
    podsim::clearCallLog();
    QCOMPARE(boot.LIN_BOOT_GetFWInfo(0x11, &mode, &version, 1000), int(NodeBoot::NoAnswer));
    QCOMPARE(podsim::callCount("LIN_EX_MasterTransfer"), 3);
    stopped = true;
    QCOMPARE(boot.LIN_BOOT_EnterBootMode(0x10), int(NodeBoot::NotSent));
    QCOMPARE(podsim::callCount("LIN_EX_MasterTransfer"), 3);
}

void TestNodeBoot::linDataBatches()
{
    addAdapter(kFd, "PODLCANF");
    const DEV_STATE lin = startLin(kFd);
    const std::string node = addNode(podsim::BusKind::Lin, kFd, 0x10, 4093, 0, true);
    LINBootloader boot(lin, 0, true);
    boot.LIN_BOOT_Init(0x3C, 0x3D, 0);
    boot.LIN_BOOT_SetFrameTime(3);
    QSignalSpy spy(&boot, &LINBootloader::dataSended);
    QCOMPARE(boot.LIN_BOOT_EraseFlash(0x10, 8192, 10000), 0);
    uint16_t buffer = 0, crc = 0;
    QCOMPARE(boot.LIN_BOOT_SetAddrOffset(0x10, 0, &buffer, 50), 0);
    const QByteArray data = pattern(4093);
    podsim::clearCallLog();
    spy.clear();
    QCOMPARE(boot.LIN_BOOT_SendAppData(0x10, reinterpret_cast<const uint8_t *>(data.constData()), 4093, &crc), 0);
    // 683 frames in 23 calls, every frame with the frame time.
    const auto calls = podsim::callLog("LIN_EX_MasterTransfer");
    QCOMPARE(int(calls.size()), 23);
    QCOMPARE(calls.front().args, std::string("31"));
    QCOMPARE(calls.back().args, std::string("1")); // 683 = 22 * 31 + 1
    LIN_EX_MSG first;
    memcpy(&first, calls.front().bytes.data(), sizeof first);
    QCOMPARE(first.Timestamp, 3u);
    QCOMPARE(first.Data[1], uint8_t(0x1F));
    QCOMPARE(first.Data[2], uint8_t(0xFF));
    QCOMPARE(spy.count(), 23);
    QCOMPARE(spy.first().at(2).value<QList<LIN_EX_MSG>>().first().ChannelKind, uint8_t(0x10));
    QCOMPARE(boot.LIN_BOOT_CheckAppData(0x10, crc, 1000), 0);
    QCOMPARE(nodeFlash(node, 0, 4093), data);

    // Four bytes: one frame with time word 1; nothing: NAD 02 B4 C4 and CRC 0.
    podsim::clearCallLog();
    QCOMPARE(boot.LIN_BOOT_SendAppData(0x10, reinterpret_cast<const uint8_t *>(data.constData()), 4, &crc), 0);
    memcpy(&first, podsim::callLog("LIN_EX_MasterTransfer").front().bytes.data(), sizeof first);
    QCOMPARE(first.Timestamp, 1u);
    QCOMPARE(boot.LIN_BOOT_SendAppData(0x10, nullptr, 0, &crc), 0);
    QCOMPARE(crc, uint16_t(0));
    QByteArray big(4094, 0);
    QCOMPARE(boot.LIN_BOOT_SendAppData(0x10, reinterpret_cast<const uint8_t *>(big.constData()), 4094, &crc),
             int(NodeBoot::BlockTooLong));

    // A failed transfer still reports, with an empty list.
    spy.clear();
    podsim::failCall("LIN_EX_MasterTransfer", -3);
    QCOMPARE(boot.LIN_BOOT_ExecuteApp(0x10), int(NodeBoot::NotSent));
    QCOMPARE(spy.count(), 1);
    QVERIFY(spy.first().at(2).value<QList<LIN_EX_MSG>>().isEmpty());
}

// -------------------------------------------------------------- windows

// Images through the program's image parser: blocks sorted, in units of the
// memory width; bad files refused with the parser's reason.
void TestNodeBoot::images_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("blocks"); // "start:length ..." in hexadecimal / decimal

    const QByteArray eof = intelHexRecord(1, 0, QByteArray());
    const QByteArray two = intelHexImage({{0x8400, pattern(40)}, {0x8000, pattern(70)}});
    QList<QPair<quint32, QByteArray>> many;
    for (int i = 0; i <= NodeImage::MaxBlocks; ++i)
        many.append({quint32(i * 16), pattern(4)});
    const int none = int(NodeImage::Error::None), bad = int(NodeImage::Error::Malformed);
    QTest::newRow("hex, two blocks sorted") << "app.hex" << two << 1 << none << "8000:70 8400:40";
    QTest::newRow("hex, 16-bit memory") << "APP.HEX" << intelHexImage({{0x100, pattern(8)}, {0x104, pattern(8)}}, 2) << 2
                                        << none << "100:16";
    QTest::newRow("kind by name inside") << "app.hex.bin" << two << 1 << none << "8000:70 8400:40";
    QTest::newRow("s19") << "app.s19"
                         << QByteArray("S0030000FC\nS107000001020304EE\nS9030000FC\n") << 1 << none << "0:4";
    QTest::newRow("only an end record") << "empty.hex" << eof << 1 << none << "";
    QTest::newRow("checksum error") << "bad.hex" << QByteArray(":0400000001020304F1\r\n") + eof << 1 << bad << "";
    QTest::newRow("truncated, no end") << "cut.hex" << intelHexImage({{0, pattern(64)}}).replace(eof, "") << 1 << bad << "";
    QTest::newRow("overlap") << "twice.hex" << intelHexImage({{0, pattern(8)}, {4, pattern(8)}}) << 1 << bad << "";
    QTest::newRow("more blocks than fit") << "many.hex" << intelHexImage(many) << 1 << int(NodeImage::Error::TooManyBlocks) << "";
    QTest::newRow("binary") << "app.bin" << pattern(10) << 1 << none << "7000:10";
}

void TestNodeBoot::images()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, width);
    QFETCH(int, error);
    QFETCH(QString, blocks);
    const QString path = m_dir.filePath(name);
    QVERIFY(writeFileBytes(path, content));
    QVector<NodeBootEngine::Block> got;
    QString problem;
    QCOMPARE(int(NodeImage::load(path, width, 0x7000, &got, &problem)), error);
    QCOMPARE(problem.isEmpty(), error == int(NodeImage::Error::None));
    QStringList seen;
    for (const auto &b : qAsConst(got))
        seen << QStringLiteral("%1:%2").arg(b.start, 0, 16).arg(b.data.size());
    if (error == int(NodeImage::Error::None))
        QCOMPARE(seen.join(' '), blocks);
    QCOMPARE(int(NodeImage::load(m_dir.filePath(QStringLiteral("missing.hex")), 1, 0, &got)),
             int(NodeImage::Error::Unreadable));
}

void TestNodeBoot::flatImages()
{
    QVector<NodeBootEngine::Block> blocks{{0x102, QByteArray("cd")}, {0x100, QByteArray("ab")}};
    QByteArray flat;
    QVERIFY(NodeImage::flatten(blocks, 1, 100, &flat));
    QCOMPARE(flat, QByteArray("abcd"));
    // 16-bit memory: address 0x102 is byte 4 from 0x100.
    QVERIFY(NodeImage::flatten(blocks, 2, 100, &flat));
    QCOMPARE(flat, QByteArray("ab\xFF\xFF" "cd"));
    QVERIFY(!NodeImage::flatten(blocks, 2, 5, &flat));
    QVERIFY(flat.isEmpty());
    // Far apart blocks are refused, not cut or wrapped.
    blocks = {{0, QByteArray("a")}, {0xFFFFFFF0u, QByteArray("b")}};
    QVERIFY(!NodeImage::flatten(blocks, 2, 1 << 20, &flat));
}

void TestNodeBoot::canWindowScanAndDownload()
{
    addAdapter(kFd, "PODLCANF");
    const DEV_STATE dev = startCan(kFd, true);
    const std::string a = addNode(podsim::BusKind::Can, kFd, 3, 256, 0x8000);
    const std::string b = addNode(podsim::BusKind::Can, kFd, 7, 256, 0x8000);
    ScriptedPrompter prompter;
    Prompts prompts;
    prompts.start = 1;
    prompts.end = 10;

    DialogCANBootloader window({dev}, nullptr);
    auto *table = window.findChild<QTableWidget *>(QStringLiteral("nodeListTableWidget"));
    QCOMPARE(window.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->currentText(),
             QStringLiteral("KQV0503-[53010203][CAN1]"));
    QSignalSpy pause(&window, &DialogCANBootloader::setGetDataPauseFlag);
    QSignalSpy relayed(&window, SIGNAL(gotNewData(int,char,QList<CANFD_MSG>)));

    window.findChild<QPushButton *>(QStringLiteral("pushButtonScanNode"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 60000);
    QVERIFY2(prompter.prompts().isEmpty(), qPrintable(prompter.texts().join('\n')));
    QCOMPARE(column(table, 1), (QStringList{"3", "7"}));
    QCOMPARE(column(table, 2), (QStringList{"APP", "APP"}));
    QCOMPARE(column(table, 3), (QStringList{"v1.2.3.4", "v1.2.3.4"}));
    QCOMPARE(column(table, 4), (QStringList{"等待更新", "等待更新"}));
    QCOMPARE(pause.count(), 2);
    QCOMPARE(pause.at(0).at(2).toBool(), true);
    QCOMPARE(pause.at(1).at(2).toBool(), false);
    QVERIFY(!relayed.isEmpty());

    // A binary image of 1000 bytes at 0x8000: chunks of 256, 256, 256, 232.
    const QByteArray image = pattern(1000);
    const QString path = m_dir.path() + QStringLiteral("/app.bin");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(image);
    f.close();
    window.findChild<QLineEdit *>(QStringLiteral("firmwareLineEdit"))->setText(path);
    QCOMPARE(prompts.seen.last(), QStringLiteral("DialogGetStartAddr"));
    QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("lineEditStartAddr"))->text(), QStringLiteral("00008000"));
    window.findChild<QPushButton *>(QStringLiteral("updateFirmwarePushButton"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 60000);
    QVERIFY2(prompter.prompts().isEmpty(), qPrintable(prompter.texts().join('\n')));
    QCOMPARE(column(table, 4), (QStringList{"固件更新成功！", "固件更新成功！"}));
    QCOMPARE(column(table, 2), (QStringList{"APP", "APP"}));
    QCOMPARE(column(table, 3), (QStringList{"v1.2.3.5", "v1.2.3.5"}));
    for (const std::string &node : {a, b}) {
        const podsim::BootNodeState st = podsim::bootNodeState(node);
        QCOMPARE(st.erasedSize, 1000u);
        QCOMPARE(QVector<uint32_t>(st.offsets.begin(), st.offsets.end()),
                 (QVector<uint32_t>{0x8000, 0x8100, 0x8200, 0x8300}));
        QCOMPARE(nodeFlash(node, 0, 1000), image);
        QVERIFY(!st.bootMode);
    }
    QCOMPARE(pause.count(), 4);

    // A HEX image of two blocks lands at the blocks' addresses.
    const QByteArray low = pattern(300, 5), high = pattern(100, 6);
    const QString hexPath = m_dir.filePath(QStringLiteral("app.hex"));
    QVERIFY(writeFileBytes(hexPath, intelHexImage({{0x8400, high}, {0x8000, low}})));
    window.findChild<QLineEdit *>(QStringLiteral("firmwareLineEdit"))->setText(hexPath);
    window.findChild<QPushButton *>(QStringLiteral("updateFirmwarePushButton"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 60000);
    QVERIFY2(prompter.prompts().isEmpty(), qPrintable(prompter.texts().join('\n')));
    QCOMPARE(column(table, 4), (QStringList{"固件更新成功！", "固件更新成功！"}));
    for (const std::string &node : {a, b}) {
        const podsim::BootNodeState st = podsim::bootNodeState(node);
        QCOMPARE(st.erasedSize, 400u);
        QCOMPARE(QVector<uint32_t>(st.offsets.begin(), st.offsets.end()), (QVector<uint32_t>{0x8000, 0x8100, 0x8400}));
        QCOMPARE(nodeFlash(node, 0, 300), low);
        QCOMPARE(nodeFlash(node, 0x400, 100), high);
    }

    // A HEX file with a bad checksum: refused before any node is touched.
    QVERIFY(writeFileBytes(hexPath, intelHexImage({{0x8000, low}}).replace(":20", ":21")));
    podsim::clearCallLog();
    window.findChild<QPushButton *>(QStringLiteral("updateFirmwarePushButton"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 60000);
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("读取固件文件失败！")});
    QCOMPARE(podsim::callCount("CANFD_SendMsg") + podsim::callCount("CAN_SendMsgEx"), 0);
}

void TestNodeBoot::canWindowBroadcastAndFailures()
{
    addAdapter(kClassic, "PODLCANB");
    const DEV_STATE dev = startCan(kClassic, false);
    const std::string a = addNode(podsim::BusKind::Can, kClassic, 3, 100, 0, true);
    const std::string b = addNode(podsim::BusKind::Can, kClassic, 4, 100, 0, false);
    ScriptedPrompter prompter;
    Prompts prompts;
    prompts.startAddr = QStringLiteral("00000000");
    DialogCANBootloader window({dev}, nullptr);
    auto *table = window.findChild<QTableWidget *>(QStringLiteral("nodeListTableWidget"));
    prompts.nodeAddr = 3;
    window.findChild<QPushButton *>(QStringLiteral("pushButtonAddNode"))->click();
    prompts.nodeAddr = 4;
    prompts.nodeType = QStringLiteral("APP");
    window.findChild<QPushButton *>(QStringLiteral("pushButtonAddNode"))->click();
    QCOMPARE(column(table, 1), (QStringList{"3", "4"}));
    QCOMPARE(column(table, 2), (QStringList{"BOOT", "APP"}));
    QCOMPARE(column(table, 3), (QStringList{"v0.0.0.0", "v0.0.0.0"}));

    const QByteArray image = pattern(450);
    const QString path = m_dir.path() + QStringLiteral("/b.bin");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(image);
    f.close();
    window.findChild<QLineEdit *>(QStringLiteral("firmwareLineEdit"))->setText(path);
    window.findChild<QCheckBox *>(QStringLiteral("allNodeCheckBox"))->setChecked(true);
    podsim::clearCallLog();
    window.findChild<QPushButton *>(QStringLiteral("updateFirmwarePushButton"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 60000);
    QCOMPARE(column(table, 4), (QStringList{"固件更新成功！", "固件更新成功！"}));
    QCOMPARE(nodeFlash(a, 0, 450), image);
    QCOMPARE(nodeFlash(b, 0, 450), image);
    // The data went once to 0x7F: 5 chunks of at most 100 bytes, 17 frames each at most.
    QCOMPARE(podsim::callCount("CAN_SendMsgEx") < 60, true);

    // The second node rejects a chunk: its row says why and the download stops.
    podsim::failBootCommand(b, 0x85, 8);
    window.findChild<QCheckBox *>(QStringLiteral("allNodeCheckBox"))->setChecked(false);
    window.findChild<QPushButton *>(QStringLiteral("updateFirmwarePushButton"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 60000);
    QCOMPARE(column(table, 4).at(1), QStringLiteral("APP数据写入失败！[8]数据写入芯片CRC校验出错"));
    QVERIFY(podsim::bootNodeState(a).bootMode); // nodes erased are not started
    QCOMPARE(column(table, 4).at(0), QStringLiteral("固件已擦除，未写入新固件！"));

    // The adapter vanishes mid-way: every read from the third on fails.
    podsim::failCall("CAN_GetMsgWithSize", -1, 3, -1);
    window.findChild<QPushButton *>(QStringLiteral("updateFirmwarePushButton"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 60000);
    QCOMPARE(column(table, 4).at(0), QStringLiteral("执行固件擦除指令失败！\r\n[-1]读取设备数据失败"));
    QVERIFY(!column(table, 4).contains(QStringLiteral("固件更新成功！")));
    podsim::clearFaults();

    // A node that does not answer, an empty image, no checked row.
    podsim::setNodeEnabled(a, false);
    window.findChild<QPushButton *>(QStringLiteral("updateFirmwarePushButton"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 60000);
    QCOMPARE(column(table, 4).at(0), QStringLiteral("获取固件信息失败！"));
    podsim::setNodeEnabled(a, true);
    QFile empty(m_dir.path() + QStringLiteral("/empty.bin"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    window.findChild<QLineEdit *>(QStringLiteral("firmwareLineEdit"))->setText(empty.fileName());
    prompter.clear();
    window.findChild<QPushButton *>(QStringLiteral("updateFirmwarePushButton"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 60000);
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("固件文件中没有数据！")});
    window.findChild<QLineEdit *>(QStringLiteral("firmwareLineEdit"))->setText(path);
    for (int row = 0; row < table->rowCount(); ++row)
        table->item(row, 0)->setCheckState(Qt::Unchecked);
    prompter.clear();
    window.findChild<QPushButton *>(QStringLiteral("updateFirmwarePushButton"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 60000);
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("获取数据缓冲区大小为0！")});
}

void TestNodeBoot::canWindowSettings()
{
    Prompts prompts;
    addAdapter(kClassic, "PODLCANB");
    const DEV_STATE dev = startCan(kClassic, false, 1);
    {
        auto settings = openSettings();
        settings->setValue(QStringLiteral("CANBootloader/IDTypeIndex"), 0);
        settings->setValue(QStringLiteral("CANBootloader/SendID"), 0x1234);
        settings->setValue(QStringLiteral("CANBootloader/ReceiveID"), 0x700);
        settings->sync();
    }
    DialogCANBootloader window({dev}, nullptr);
    QCOMPARE(window.CANIndex, 1);
    QCOMPARE(window.findChild<QSpinBox *>(QStringLiteral("spinBoxSendID"))->value(), 0x7FF);
    QCOMPARE(window.findChild<QSpinBox *>(QStringLiteral("spinBoxReceiveID"))->value(), 0x700);
    // A file named APP.HEX.BIN counts as HEX: the start address hides.
    QFile f(m_dir.path() + QStringLiteral("/APP.HEX.BIN"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    window.show();
    window.findChild<QLineEdit *>(QStringLiteral("firmwareLineEdit"))->setText(f.fileName());
    QVERIFY(window.findChild<QLineEdit *>(QStringLiteral("lineEditStartAddr"))->isHidden());
    QVERIFY(window.findChild<QComboBox *>(QStringLiteral("comboBoxMemSize"))->isEnabled());
    // Columns as wide as their titles, whatever the table's width.
    auto *table = window.findChild<QTableWidget *>(QStringLiteral("nodeListTableWidget"));
    table->resize(300, 200);
    NodeTable::applyWidths(table);
    for (int c = 0; c < table->columnCount(); ++c) {
        const QString title = table->horizontalHeaderItem(c)->text();
        QTRY_VERIFY2(table->columnWidth(c) >= table->horizontalHeader()->fontMetrics().horizontalAdvance(title),
                     qPrintable(title));
    }

    QSignalSpy retry(&window, &DialogCANBootloader::RetryInitDev);
    window.close();
    QCOMPARE(retry.count(), 1);
    QCOMPARE(retry.first().at(0).value<DEV_STATE>().DevHandle, int(kClassic));
    auto settings = openSettings();
    QCOMPARE(settings->value(QStringLiteral("CANBootloader/SendID")).toInt(), 0x7FF);
    QCOMPARE(settings->value(QStringLiteral("CANBootloader/FirmwareFileName")).toString(), f.fileName());
}

void TestNodeBoot::linWindowScanAndDownload()
{
    addAdapter(kFd, "PODLCANF");
    DEV_STATE dev = startLin(kFd);
    DEV_STATE slave = dev;
    slave.DevHandle = 0x43000001; // another adapter whose LIN1 is a slave: not listed
    slave.LINConfig[0].MasterMode = 0;
    const std::string a = addNode(podsim::BusKind::Lin, kFd, 0x10, 100);
    const std::string b = addNode(podsim::BusKind::Lin, kFd, 0x12, 1000);
    ScriptedPrompter prompter;
    Prompts prompts;
    prompts.start = 0x10;
    prompts.end = 0x12;
    DialogLINBootloader window({dev, slave}, nullptr);
    QCOMPARE(DialogLINBootloader::channelEntries({dev, slave}), QStringList{QStringLiteral("KQV0503-[53010203][LIN1]")});
    auto *table = window.findChild<QTableWidget *>(QStringLiteral("nodeListTableWidget"));
    QSignalSpy pause(&window, &DialogLINBootloader::setGetDataPauseFlag);
    QSignalSpy relayed(&window, &DialogLINBootloader::gotNewData);

    podsim::clearCallLog();
    window.findChild<QPushButton *>(QStringLiteral("pushButtonScanNode"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 60000);
    QCOMPARE(column(table, 1), (QStringList{"0x10", "0x12"}));
    QVERIFY(prompter.prompts().isEmpty());
    QCOMPARE(pause.count(), 0); // a scan does not pause
    QVERIFY(!relayed.isEmpty());

    // 1000 bytes: blocks of 100 (the smaller buffer), then check the working file.
    const QByteArray image = pattern(1000, 3);
    const QString path = m_dir.path() + QStringLiteral("/lin.bin");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(image);
    f.close();
    window.findChild<QLineEdit *>(QStringLiteral("firmwareLineEdit"))->setText(path);
    window.findChild<QPushButton *>(QStringLiteral("updateFirmwarePushButton"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 60000);
    QVERIFY2(prompter.prompts().isEmpty(), qPrintable(prompter.texts().join('\n')));
    QCOMPARE(column(table, 4), (QStringList{"固件更新成功！", "固件更新成功！"}));
    QCOMPARE(column(table, 2), (QStringList{"APP", "APP"}));
    QCOMPARE(nodeFlash(a, 0, 1000), image);
    QCOMPARE(nodeFlash(b, 0, 1000), image);
    QCOMPARE(podsim::bootNodeState(a).offsets.size(), size_t(10));
    QFile working(DialogLINBootloader::workingFileName());
    QVERIFY(working.open(QIODevice::ReadOnly));
    QCOMPARE(working.readAll(), image);
    QCOMPARE(pause.count(), 2);

    // Only a node with a big buffer: blocks of 256.
    table->item(0, 0)->setCheckState(Qt::Unchecked);
    window.findChild<QPushButton *>(QStringLiteral("updateFirmwarePushButton"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 60000);
    const auto offsets = podsim::bootNodeState(b).offsets;
    QCOMPARE(QVector<uint32_t>(offsets.begin(), offsets.end()), (QVector<uint32_t>{0, 256, 512, 768}));
    // An S-record image with a gap goes out flat, the gap filled with 0xFF.
    const QString s19 = m_dir.filePath(QStringLiteral("lin.s19"));
    QVERIFY(writeFileBytes(s19, "S107000001020304EE\nS107000805060708D6\nS9030000FC\n"));
    window.findChild<QLineEdit *>(QStringLiteral("firmwareLineEdit"))->setText(s19);
    window.findChild<QPushButton *>(QStringLiteral("updateFirmwarePushButton"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 60000);
    QVERIFY2(prompter.prompts().isEmpty(), qPrintable(prompter.texts().join('\n')));
    QCOMPARE(column(table, 4).at(1), QStringLiteral("固件更新成功！"));
    QCOMPARE(nodeFlash(b, 0, 12), QByteArray::fromHex("01020304ffffffff05060708"));

    // An erase answered with status 2.
    podsim::failBootCommand(b, 0x42, 2);
    window.findChild<QPushButton *>(QStringLiteral("updateFirmwarePushButton"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 60000);
    QCOMPARE(column(table, 4).at(1), QStringLiteral("执行固件擦除指令失败！\r\n[2]当前模式为APP，不能擦除固件"));
}

void TestNodeBoot::linWindowRefusals()
{
    addAdapter(kFd, "PODLCANF");
    const DEV_STATE dev = startLin(kFd);
    const std::string a = addNode(podsim::BusKind::Lin, kFd, 0x10);
    ScriptedPrompter prompter;
    Prompts prompts;
    DialogLINBootloader window({dev}, nullptr);
    prompts.nodeAddr = 0x10;
    window.findChild<QPushButton *>(QStringLiteral("pushButtonAddNode"))->click();
    auto *table = window.findChild<QTableWidget *>(QStringLiteral("nodeListTableWidget"));
    QCOMPARE(column(table, 1), QStringList{QStringLiteral("0x10")});

    // A missing image never sends an older working file.
    QFile stale(DialogLINBootloader::workingFileName());
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write(pattern(300));
    stale.close();
    window.findChild<QLineEdit *>(QStringLiteral("firmwareLineEdit"))->setText(m_dir.path() + QStringLiteral("/none.bin"));
    podsim::clearCallLog();
    window.findChild<QPushButton *>(QStringLiteral("updateFirmwarePushButton"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 60000);
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("打开文件失败！")});
    QCOMPARE(podsim::callCount("LIN_EX_MasterTransfer"), 0);

    // The node vanishes in the middle of the data: the run stops and says so.
    const QString path = m_dir.path() + QStringLiteral("/vanish.bin");
    QFile image(path);
    QVERIFY(image.open(QIODevice::WriteOnly));
    image.write(pattern(2000));
    image.close();
    window.findChild<QLineEdit *>(QStringLiteral("firmwareLineEdit"))->setText(path);
    int sleeps = 0;
    WaitClock::install(
        [&](int ms) {
            if (++sleeps == 14)
                podsim::setNodeEnabled(a, false);
            podsim::advanceMs(ms);
        },
        [] { return podsim::nowUs() / 1000; });
    prompter.clear();
    window.findChild<QPushButton *>(QStringLiteral("updateFirmwarePushButton"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 60000);
    const QString state = column(table, 4).at(0);
    QVERIFY2(state.endsWith(QStringLiteral("[-32]节点无应答")), qPrintable(state));
    QVERIFY(podsim::bootNodeState(a).bootMode);
    QVERIFY(podsim::bootNodeState(a).bytesWritten < 2000);
    podsim::setNodeEnabled(a, true);

    // A scan that finds nobody, and one whose requests cannot go out.
    prompts.start = 0x30;
    prompts.end = 0x31;
    prompter.clear();
    window.findChild<QPushButton *>(QStringLiteral("pushButtonScanNode"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 60000);
    QVERIFY(prompter.texts().value(0).startsWith(QStringLiteral("没有扫描到节点！\r\n")));
    podsim::failCall("LIN_EX_MasterTransfer", -3, 1, -1);
    prompter.clear();
    window.findChild<QPushButton *>(QStringLiteral("pushButtonScanNode"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 60000);
    QVERIFY(prompter.texts().value(0).startsWith(QStringLiteral("发送LIN数据失败！\r\n")));
}

namespace {

// A node boot client of two nodes (NAD 1 and 2) that does what it is told,
// with one fault at a time.
struct FakeNodes : NodeBootClient
{
    QString fault;    // "erase2", "check2", "boot2" (stays in its boot loader), "silent2",
                      // "stop1" (the client's stop comes while node 1 erases)
    bool started = false;
    bool stop = false;
    int askedNode2 = 0; // calls for node 2
    FakeNodes() { setStop([this] { return stop; }); }
    int getFWInfo(uint8_t nad, uint8_t *mode, uint32_t *version, int) override
    {
        askedNode2 += nad == 2;
        *version = 0x01020304;
        if (started && nad == 2 && fault == QLatin1String("silent2"))
            return NodeBoot::NoAnswer;
        *mode = (started && !(nad == 2 && fault == QLatin1String("boot2"))) ? NodeBoot::ModeApp
                                                                            : NodeBoot::ModeBoot;
        return 0;
    }
    int enterBootMode(uint8_t nad) override
    {
        askedNode2 += nad == 2;
        return 0;
    }
    int eraseFlash(uint8_t nad, uint32_t, int) override
    {
        askedNode2 += nad == 2;
        if (nad == 1 && fault == QLatin1String("stop1")) {
            stop = true;
            return NodeBoot::NoAnswer; // the wait ended by the stop
        }
        return nad == 2 && fault == QLatin1String("erase2") ? 6 : 0;
    }
    int setAddrOffset(uint8_t, uint32_t, uint16_t *size, int) override
    {
        *size = 64;
        return 0;
    }
    int sendAppData(uint8_t, const uint8_t *, uint16_t, uint16_t *crc) override
    {
        *crc = 0;
        return 0;
    }
    int checkAppData(uint8_t nad, uint16_t, int) override { return nad == 2 && fault == QLatin1String("check2") ? 8 : 0; }
    int executeApp(uint8_t) override
    {
        started = true;
        return 0;
    }
};

} // namespace

void TestNodeBoot::downloadReportsEveryNode_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("states");
    const QString erased = QStringLiteral("固件已擦除，未写入新固件！");
    QTest::newRow("all programmed") << QString() << int(NodeBootEngine::Outcome::Done)
                                    << QStringList{"固件更新成功！", "固件更新成功！"};
    QTest::newRow("second erase fails") << "erase2" << int(NodeBootEngine::Outcome::Failed)
                                        << QStringList{erased, "执行固件擦除指令失败！\r\n" + NodeBoot::Texts::errorText(6)};
    QTest::newRow("second check fails") << "check2" << int(NodeBootEngine::Outcome::Failed)
                                        << QStringList{erased, "APP数据写入失败！" + NodeBoot::Texts::errorText(8)};
    QTest::newRow("second stays in boot loader") << "boot2" << int(NodeBootEngine::Outcome::Failed)
                                                 << QStringList{"固件更新成功！", "固件已写入，但节点仍处于BOOT模式！"};
    QTest::newRow("second silent after start") << "silent2" << int(NodeBootEngine::Outcome::Failed)
                                               << QStringList{"固件更新成功！", "固件已写入，但节点无应答！"};
    QTest::newRow("cancelled") << "cancel" << int(NodeBootEngine::Outcome::Cancelled) << QStringList{erased, erased};
    QTest::newRow("stopped in the first erase: the second node is not asked")
        << "stop1" << int(NodeBootEngine::Outcome::Cancelled) << QStringList{erased, QString()};
}

// Every node of a download is reported for what it is at the end:
// programmed and running, erased but not programmed, still in its boot
// loader, or not answering; success only when all run their application.
void TestNodeBoot::downloadReportsEveryNode()
{
    QFETCH(QString, fault);
    QFETCH(int, outcome);
    QFETCH(QStringList, states);
    FakeNodes nodes;
    nodes.fault = fault;
    QStringList cells{QString(), QString()};
    NodeBootEngine::DownloadHooks hooks;
    hooks.setCell = [&](int row, int column, const QString &text) {
        if (column == NodeBootEngine::ColumnState)
            cells[row] = text;
    };
    hooks.progress = [&](qint64) { return fault != QLatin1String("cancel"); };
    NodeBootEngine::DownloadOptions o;
    o.bootPauseMs = 0;
    o.startPauseMs = 0;
    o.verifyAttempts = 2;
    o.verifyIntervalMs = 0;
    NodeBootEngine::Block block;
    block.start = 0;
    block.data = pattern(200);
    const NodeBootEngine::Outcome got =
        NodeBootEngine::download(nodes, {{0, 1}, {1, 2}}, 2, {block}, o, hooks);
    QCOMPARE(int(got), outcome);
    QCOMPARE(cells, states);
    if (fault == QLatin1String("stop1"))
        QCOMPARE(nodes.askedNode2, 0);
}

// Closing the window while a download runs cancels the download: the
// window closes once the worker has ended, the node is reported erased but
// not programmed, and a window deleted in the middle (the program ends)
// stops its worker first.
void TestNodeBoot::closingTheWindowDuringADownload()
{
    {
        // The window's identifiers as a fresh installation has them.
        auto settings = openSettings();
        settings->remove(QStringLiteral("CANBootloader"));
        settings->sync();
    }
    addAdapter(kFd, "PODLCANF");
    const DEV_STATE dev = startCan(kFd, true);
    // Small blocks: the download takes thousands of exchanges, so it is
    // still on when the close comes, however fast the build.
    const std::string a = addNode(podsim::BusKind::Can, kFd, 3, 16, 0);
    ScriptedPrompter prompter;
    Prompts prompts;
    prompts.startAddr = QStringLiteral("00000000");
    prompts.nodeAddr = 3;
    const QString path = m_dir.path() + QStringLiteral("/long.bin");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(pattern(60000));
    f.close();
    for (int round = 0; round < 2; ++round) {
        auto *window = new DialogCANBootloader({dev}, nullptr);
        window->show();
        window->findChild<QPushButton *>(QStringLiteral("pushButtonAddNode"))->click();
        window->findChild<QLineEdit *>(QStringLiteral("firmwareLineEdit"))->setText(path);
        auto *table = window->findChild<QTableWidget *>(QStringLiteral("nodeListTableWidget"));
        window->findChild<QPushButton *>(QStringLiteral("updateFirmwarePushButton"))->click();
        QVERIFY(window->isBusy());
        QTRY_VERIFY_WITH_TIMEOUT(podsim::bootNodeState(a).bytesWritten > 0, 30000);
        if (round == 0) {
            QVERIFY(!window->close()); // refused while the worker stops
            QVERIFY(window->isVisible());
            QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 30000);
            QVERIFY(!window->isBusy());
            QCOMPARE(column(table, 4).at(0), QStringLiteral("固件已擦除，未写入新固件！"));
        }
        delete window;
        QVERIFY(podsim::bootNodeState(a).bytesWritten < 60000);
        QVERIFY(podsim::bootNodeState(a).bootMode);
    }
}

// Closing the window while the first of two nodes erases: the download
// ends at the erase wait's next poll, the second node is never asked
// (nothing more goes to the bus), the first is reported erased, and the
// window closes once the worker has ended.
void TestNodeBoot::closingDuringAnEraseAsksNoOtherNode()
{
    {
        auto settings = openSettings();
        settings->remove(QStringLiteral("CANBootloader"));
        settings->sync();
    }
    addAdapter(kFd, "PODLCANF");
    const DEV_STATE dev = startCan(kFd, true);
    const std::string first = addNode(podsim::BusKind::Can, kFd, 3);
    const std::string second = addNode(podsim::BusKind::Can, kFd, 4);
    ScriptedPrompter prompter;
    Prompts prompts;
    prompts.startAddr = QStringLiteral("00000000");
    const QString path = m_dir.path() + QStringLiteral("/two.bin");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(pattern(2000));
    f.close();
    auto *window = new DialogCANBootloader({dev}, nullptr);
    QPointer<DialogCANBootloader> guard(window);
    window->show();
    for (int nad : {3, 4}) {
        prompts.nodeAddr = nad;
        window->findChild<QPushButton *>(QStringLiteral("pushButtonAddNode"))->click();
    }
    auto *table = window->findChild<QTableWidget *>(QStringLiteral("nodeListTableWidget"));
    QCOMPARE(table->rowCount(), 2);
    window->findChild<QLineEdit *>(QStringLiteral("firmwareLineEdit"))->setText(path);
    // The erase polls every millisecond (the other exchanges every 10): at
    // its first poll the window is closed, from its own thread, and the
    // worker goes on only once the close has run.
    std::atomic<bool> closed{false};
    bool asked = false;
    WaitClock::install(
        [&](int ms) {
            if (ms == 1 && !asked) {
                asked = true;
                QMetaObject::invokeMethod(window, [&] {
                    QVERIFY(!window->close()); // refused while the worker stops
                    closed = true;
                }, Qt::QueuedConnection);
                while (!closed)
                    QThread::yieldCurrentThread();
            }
            podsim::advanceMs(ms);
        },
        [] { return podsim::nowUs() / 1000; });
    window->findChild<QPushButton *>(QStringLiteral("updateFirmwarePushButton"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!guard || !window->isVisible(), 30000);
    QVERIFY(asked);
    QCOMPARE(podsim::bootNodeState(second).commands, 0);
    QCOMPARE(column(table, 4).at(0), QStringLiteral("固件已擦除，未写入新固件！"));
    delete window;
}

FERRO_TEST_MAIN(TestNodeBoot)
#include "tst_nodeboot.moc"
