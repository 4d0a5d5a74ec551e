// The simulator's firmware side on its own: firmware files written by an
// independent maker (tools/make-firmware.py) against the library's checks,
// the scenario fields of the boot nodes, and the bootloader's refusals.

#include "nodeimage.h"
#include "podlink_sim.h"
#include "sentmoduleupgrade.h"
#include "testenv.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Checks the simulated adapter's boot side from two directions: files built by a separate Python
// tool are read back through the library, and the boot calls are driven directly against simulated
// devices. The file tests run the tool into a shared temporary directory, then compare what the
// loaders return with the sizes, versions and addresses given on the command line. The other two
// load scenario text or create a device and walk it from application to bootloader. Simulator
// state is global, so it is reset before each test function.
class TestPodlinkBoot : public QObject
{
    Q_OBJECT

private slots:
    void init() { podsim::reset(); }

    void filesOfTheIndependentMaker();
    void nodeImagesOfTheMaker();
    void scenarioBootNodes();
    void bootloaderRefusals();

private:
    // Lives as long as the test object, so its files outlast init(); each test writes under its
    // own names.
    QTemporaryDir m_dir;
};

void TestPodlinkBoot::filesOfTheIndependentMaker()
{
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFileInfo::exists(python))
        FERRO_ORACLE_MISSING("no /usr/bin/python3");
    const QString tool = QStringLiteral(FERRO_SOURCE_DIR "/tools/make-firmware.py");
    const QString adapter = m_dir.path() + QStringLiteral("/a.bin");
    const QString sent = m_dir.path() + QStringLiteral("/s.bin");
    const QString key = QStringLiteral("00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF");
    // execute() waits for the tool and returns its exit code, so 0 means the file is finished
    // before it is read.
    QCOMPARE(QProcess::execute(python, {tool, "adapter", "--model", "0x45", "--version", "2.3.4", "--size", "7000", adapter}), 0);
    QCOMPARE(QProcess::execute(python, {tool, "sent", "--key", key, "--size", "3000", sent}), 0);

    QVERIFY(BOOT_CheckFirmwareFile(QFile::encodeName(adapter).constData()));
    FIRMWARE_HEADER h{};
    QVERIFY(BOOT_ReadFirmwareHeader(QFile::encodeName(adapter).constData(), &h));
    QCOMPARE(h.Model, uint8_t(0x45));
    // 2.3.4 packs as 2 << 24 | 3 << 16 | 4.
    QCOMPARE(h.Version, 0x02030004u);
    QCOMPARE(h.ImageLength, 7000u);
    QFile f(adapter);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The digest sits directly behind the image, at offsets 7000 to 7015, and covers bytes 0 to
    // 6999 only.
    QCOMPARE(bytes.mid(7000, 16), QCryptographicHash::hash(bytes.left(7000), QCryptographicHash::Md5));

    // The SENT image decrypts under its key to the CRC its header names.
    SentModuleUpgrade::Loaded loaded;
    QCOMPARE(SentModuleUpgrade::load(sent, &loaded), SentModuleUpgrade::LoadError::None);
    QCOMPARE(loaded.image.size(), 3000);
    QVERIFY(loaded.encrypted);
    QVERIFY(SentModuleUpgrade::keyFits(loaded, QByteArray::fromHex(key.toLatin1())));
    // Also 32 bytes long, so the refusal has to come from the key's content and not its length.
    QVERIFY(!SentModuleUpgrade::keyFits(loaded, QByteArray(32, 'k')));
}

// The maker's HEX, S-record and binary node images of one content read as
// the same bytes at the same address.
void TestPodlinkBoot::nodeImagesOfTheMaker()
{
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFileInfo::exists(python))
        FERRO_ORACLE_MISSING("no /usr/bin/python3");
    const QString tool = QStringLiteral(FERRO_SOURCE_DIR "/tools/make-firmware.py");
    QByteArray reference;
    for (const char *format : {"bin", "hex", "s19"}) {
        const QString path = m_dir.filePath(QStringLiteral("node.") + QLatin1String(format));
        // The image runs from 0x1FFF0 to 0x21377 and crosses 0x20000 after 16 bytes. Intel HEX
        // must change its upper address there, yet the loader still has to return one block.
        QCOMPARE(QProcess::execute(python, {tool, "node", "--format", format, "--start", "0x1FFF0", "--size", "5000", path}), 0);
        QVector<NodeBootEngine::Block> blocks;
        QString problem;
        QCOMPARE(NodeImage::load(path, 1, 0x1FFF0, &blocks, &problem), NodeImage::Error::None);
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(blocks.first().start, 0x1FFF0u);
        // The binary pass sets the reference and so compares with itself; only the hex and s19
        // passes test anything here. The size check after the loop rules out an empty reference.
        if (reference.isEmpty())
            reference = blocks.first().data;
        QCOMPARE(blocks.first().data, reference);
    }
    QCOMPARE(reference.size(), 5000);
}

void TestPodlinkBoot::scenarioBootNodes()
{
    std::string error;
    QVERIFY2(podsim::loadScenarioFile("bootloader", &error), error.c_str());
    const podsim::BootNodeState can2 = podsim::bootNodeState("canNode2");
    QVERIFY(can2.exists);
    QVERIFY(can2.bootMode);
    QCOMPARE(int(can2.flash.size()), 65536);
    QVERIFY(podsim::bootNodeState("linNode11").exists);
    QCOMPARE(podsim::sentModuleState(0x53810203, 1).exists, true);
    QCOMPARE(podsim::sentModuleState(0x53810203, 2).exists, false);

    // The device is declared, so the error can be pinned to the field name inside the boot object.
    const std::string bad = R"({"devices":[{"handle":"0x53000001"}],
        "nodes":[{"type":"linBootNode","device":"0x53000001","channel":0,"boot":{"nad":1,"colour":"red"}}]})";
    QVERIFY(!podsim::loadScenarioJson(bad, &error));
    QVERIFY2(QString::fromStdString(error).contains(QStringLiteral("nodes[0].boot")), error.c_str());
    QVERIFY(QString::fromStdString(error).contains(QStringLiteral("colour")));
}

void TestPodlinkBoot::bootloaderRefusals()
{
    podsim::DeviceSetup d;
    d.handle = 0x53000001;
    QVERIFY(podsim::createDevice(d));
    QVERIFY(DEV_OpenUsb(0x53000001));
    const uint8_t block[16] = {1, 2, 3};
    // The application does not erase or write its own flash.
    QVERIFY(!BOOT_EraseFirmware(0x53000001, 0x08020000, 0x08030000));
    QVERIFY(!BOOT_WriteFirmware(0x53000001, 0x08020000, block, 16, 1));
    QVERIFY(BOOT_JumpTo(0x53000001, 0x08000000));
    QVERIFY(!podsim::adapterBootState(0x53000001).present); // gone for a moment
    QVERIFY(!BOOT_JumpTo(0x53000001, 0x08000000));
    // The adapter returns on its own after a jump, so reconnecting is retried until it succeeds.
    QTRY_VERIFY(DEV_ReconnectUsb(0x53000001));
    QVERIFY(podsim::adapterBootState(0x53000001).inBootloader);
    // Outside the application area, and over bytes not erased.
    QVERIFY(!BOOT_EraseFirmware(0x53000001, 0x08000000, 0x08010000));
    QVERIFY(BOOT_EraseFirmware(0x53000001, 0x08020000, 0x08021000));
    // The same write as the one refused above; now the bootloader runs and the range is erased.
    QVERIFY(BOOT_WriteFirmware(0x53000001, 0x08020000, block, 16, 1));
    const uint8_t other[16] = {0xFF, 0xFF, 0x0C};
    QVERIFY(!BOOT_WriteFirmware(0x53000001, 0x08020000, other, 16, 1));
    // No digest written: nothing to check; the application does not start.
    QVERIFY(!BOOT_CheckMD5(0x53000001, 0x08020000, 16));
    // The jump itself reports success even without a digest; only the state after reconnecting
    // shows that the bootloader kept control.
    QVERIFY(BOOT_JumpTo(0x53000001, 0x08020000));
    QTRY_VERIFY(DEV_ReconnectUsb(0x53000001));
    QVERIFY(podsim::adapterBootState(0x53000001).inBootloader);
    // A file that is no firmware file.
    QVERIFY(!BOOT_CheckFirmwareFile(QFile::encodeName(m_dir.path()).constData()));
    QVERIFY(!BOOT_CheckFirmwareFile(nullptr));
}

FERRO_TEST_MAIN(TestPodlinkBoot)
#include "tst_podlink_boot.moc"
