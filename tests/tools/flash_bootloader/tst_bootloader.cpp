// Adapter firmware: the firmware catalogue in a folder of our own, the
// upgrade sequence of the dialog and of the background thread against the
// simulated adapter bootloader, the batch upgrade, and the SENT module
// upgrade with its frames and its decryption.

#include "adapterupgrade.h"
#include "batchedlogview.h"
#include "appsettings.h"
#include "crc.h"
#include "dialogbootloader.h"
#include "firmwarecatalog.h"
#include "firmwarecipher.h"
#include "podlink_sim.h"
#include "scriptedprompter.h"
#include "sentmoduleupgrade.h"
#include "testenv.h"
#include "threadbootloader.h"
#include "waitclock.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

namespace {

// The top byte 0x53 is what productOf() switches on, and bit 23 is clear, so the SENT tests use
// this handle as the adapter without modules.
constexpr uint32_t kFd = 0x53010203;   // KQV0503
// Differs from kFd in bit 23 alone (0x53810203 ^ 0x53010203 = 0x00800000). That bit is what gives
// this handle its SENT modules, its GD32H7 folder and the SENT row of the dialog.
constexpr uint32_t kSent = 0x53810203; // KQV0503 with two SENT modules

// A test key for the SENT module images (never a product key).
const QByteArray kTestKey = QByteArray::fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");

// Makes a deep copy through pointer and length, so the result stays valid after the simulator's
// temporary vector is gone, and zero bytes inside the data do not end it.
QByteArray bytesOf(const std::vector<uint8_t> &v)
{
    return QByteArray(reinterpret_cast<const char *>(v.data()), int(v.size()));
}

std::vector<uint8_t> vec(const QByteArray &b)
{
    return std::vector<uint8_t>(b.begin(), b.end());
}

// Creates missing parent folders and replaces an existing file of the same path. A failed check
// returns from this helper only: the test is marked as failed, but its function goes on behind the
// call.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// The product text that makes the simulator give the handle's own model.
std::string productOf(uint32_t handle)
{
    // The first three cases look at the top byte, the default at the top four bits only:
    // 0x43010305 gives PODLCANB because its first hex digit is 4, 0x31000001 gives PODLCAN1.
    switch (handle >> 24) {
    case 0x53: return "PODLCANF";
    case 0x54: return "PODLCFLI";
    case 0x55: return "NODLCFLI";
    default: return (handle >> 28) == 4 ? "PODLCANB" : "PODLCAN1";
    }
}

// The default firmware 0x01080001 is older than the 1.9.x images of the tests, so a changed
// version proves that an upgrade ran. Tests pass functions = 1 for an adapter that starts in its
// bootloader, and a name where the catalogue decides by the firmware name.
void addAdapter(uint32_t handle, uint32_t firmware = 0x01080001, uint32_t functions = 0,
                const std::string &name = std::string())
{
    podsim::DeviceSetup d;
    d.handle = handle;
    d.product = productOf(handle);
    d.firmware = firmware;
    d.functions = functions;
    d.firmwareName = name;
    std::string error;
    QVERIFY2(podsim::createDevice(d, &error), error.c_str());
}

// Builds the record a dialog is given for an adapter. The adapter must exist in the simulator
// first; it is opened here and left open, and its information is read now, so later changes in the
// simulator do not reach the record.
DEV_STATE recordOf(uint32_t handle)
{
    DEV_STATE r;
    r.DevHandle = int32_t(handle);
    r.ModelName = QString::fromStdString(podsim::modelName(handle));
    DEV_OpenUsb(r.DevHandle);
    DEV_GetDeviceInfo(r.DevHandle, &r.DeviceInfo, nullptr);
    return r;
}

QStringList logLines(DialogBootloader &dialog)
{
    // Returns the log with the time stamps cut off, so that tests can compare whole lines. An
    // empty log still gives one empty line, so last() on the result has an element to return.
    QStringList lines;
    const QString text = dialog.findChild<BatchedLogView *>(QStringLiteral("logTextBrowser"))->logText();
    // Log lines begin with "hh:mm:ss:zzz-->"; the information rows do not.
    static const QRegularExpression stamp(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d-->"));
    // The loop variable is a copy on purpose: remove() changes the string in place.
    for (QString line : text.split(QLatin1Char('\n')))
        lines << line.remove(stamp);
    return lines;
}

// Takes the second argument of each logged write, which is the block length. It counts the writes
// of all adapters since the last clearCallLog(), so a test clears the log right before its run.
QList<int> writeLengths()
{
    QList<int> out;
    for (const auto &r : podsim::callLog("BOOT_WriteFirmware"))
        out << QString::fromStdString(r.args).split(QStringLiteral(", ")).at(1).toInt();
    return out;
}

QByteArray md5(const QByteArray &b)
{
    return QCryptographicHash::hash(b, QCryptographicHash::Md5);
}

} // namespace

// Qt Test runs the slots in the order of declaration, with init() and cleanup() around each test
// and each data row. A test puts its adapters into the freshly reset simulator, writes images
// below m_base, runs a dialog or a thread, and then compares the log, the simulator's call log and
// the simulated flash. The settings are not reset in between, so the SENT tests set the key they
// need themselves.
class TestBootloader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void versionFromFileName_data();
    void versionFromFileName();
    void nameFitsModel();
    void catalogueNewestImage();
    void catalogueKeepsNewerSelection();
    void catalogueFolders();
    void needUpdateRules();

    void upgradeHappyPath();
    void upgradeAlreadyInBootloader();
    void upgradeModelMismatch();
    void upgradeBlocks_data();
    void upgradeBlocks();
    void upgradeBadFiles();
    void upgradeReconnectTimeout();
    void upgradeBoundedBootJumps();
    void upgradeAdapterVanishesWhileWriting();
    void closingDuringAnUpgrade();

    void threadProgress();
    void threadAlreadyInBootloaderAndWrongModel();
    void batchGroupsByTopBits();
    void dialogInformationAndErase();

    void sentFrames();
    void aesKnownAnswer();
    void cbcAcrossPiecesAgreesWithOpenssl();
    void sentUpgrade();
    void sentRefusals();

private:
    // Root of all run folders, created once in initTestCase(); init() makes one numbered subfolder
    // per run.
    QTemporaryDir *m_dir = nullptr;
    // Working folder of the running test, with no slash at the end. It is also the current
    // directory of the process, which is how the dialogs find the images written below it.
    QString m_base;
};

void TestBootloader::initTestCase()
{
    initConfigDir();
    m_dir = new QTemporaryDir();
    QVERIFY(m_dir->isValid());
}

void TestBootloader::init()
{
    podsim::reset();
    podsim::useVirtualClock(true);
    // Waiting code advances the simulated time instead of sleeping, and reads the same clock in
    // milliseconds (nowUs() / 1000). The reconnect loops therefore run through seconds of waiting
    // almost at once, and their duration can be checked exactly.
    WaitClock::install([](int ms) { podsim::advanceMs(ms); }, [] { return podsim::nowUs() / 1000; });
    // A fresh working folder for every test: the catalogue works below it.
    static int n = 0;
    // The counter is raised on every call, so each row of a data-driven test gets a folder of its
    // own and sees no image of the row before.
    m_base = m_dir->path() + QStringLiteral("/run%1").arg(++n);
    QDir().mkpath(m_base);
    QDir::setCurrent(m_base);
    // The path is read back after the change of directory. If the temporary folder is reached
    // through a symbolic link, the system may report another spelling, and the tests compare paths
    // as plain text.
    m_base = QDir::currentPath();
}

// Runs after failed tests too, so neither the replaced clock nor an injected fault reaches the
// next test.
void TestBootloader::cleanup()
{
    WaitClock::reset();
    podsim::clearFaults();
}

// ------------------------------------------------------------- catalogue

void TestBootloader::versionFromFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<uint>("version");
    // The major number stands in the top byte, the minor number in the next one and the third
    // number at the low end: 1.8.0 becomes 0x01080000, 1.2.3 becomes 0x01020003.
    QTest::newRow("plain") << "KQV0504_firmware_v1.8.0.bin" << true << 0x01080000u;
    // The fields are numbers, not digits: 10 becomes 0x0A, which makes 1.10.0 newer than 1.9.0.
    QTest::newRow("minor 10") << "KQV0301_firmware_v1.10.0.bin" << true << 0x010A0000u;
    // Two numbers are not enough for a version, so the name is refused. The 0 in the last column
    // is a filler, since the version is compared only for accepted names.
    QTest::newRow("two fields") << "KQV0301_v1.2.bin" << false << 0u;
    QTest::newRow("fourth field ignored") << "KQV0301_v1.2.3.4.bin" << true << 0x01020003u;
    QTest::newRow("no number counts 0") << "KQV0301_va.2.3.bin" << true << 0x00020003u;
    // Reading starts behind the first "_v", so the fields are "2", "0" and "1_v3". The third is
    // not a number and counts 0, which is why the result is 0x02000000 and not 0x02000001.
    QTest::newRow("first _v") << "KQV0301_v2.0.1_v3.0.0.bin" << true << 0x02000000u;
    QTest::newRow("no _v") << "K1.2.3.bin" << true << 0x01020003u;
    // 256 shifted into the top byte falls out of the 32 bits, so the name is accepted with version
    // 0.
    QTest::newRow("wrap-around") << "K_v256.0.0.bin" << true << 0x00000000u;
}

void TestBootloader::versionFromFileName()
{
    QFETCH(QString, name);
    QFETCH(bool, ok);
    QFETCH(uint, version);
    // Starts with a value that no row expects, so a call that returns true without setting the
    // version is noticed.
    uint32_t v = 0xDEAD;
    QCOMPARE(FirmwareCatalog::versionFromFileName(name, &v), ok);
    if (ok)
        QCOMPARE(v, version);
}

void TestBootloader::nameFitsModel()
{
    // The shared KQV04XX image fits some models of the 04 family only: 0401 and 0403 take it, 0404
    // and 0406 do not, so the XX must not be treated as a plain wildcard.
    const QString shared = QStringLiteral("KQV04XX_firmware_v2.0.1.bin");
    QVERIFY(FirmwareCatalog::nameFitsModel(shared, QStringLiteral("KQV0403")));
    QVERIFY(FirmwareCatalog::nameFitsModel(shared, QStringLiteral("KQV0401")));
    QVERIFY(!FirmwareCatalog::nameFitsModel(shared, QStringLiteral("KQV0404")));
    QVERIFY(!FirmwareCatalog::nameFitsModel(shared, QStringLiteral("KQV0406")));
    // The comparison is case-sensitive: the model in lower case does not fit, although the rest of
    // the name is right.
    QVERIFY(!FirmwareCatalog::nameFitsModel(QStringLiteral("kqv0301_v1.0.0.bin"), QStringLiteral("KQV0301")));
}

void TestBootloader::catalogueNewestImage()
{
    const QString folder = m_base + QStringLiteral("/firmware/KQV0301");
    // Only the first two names are candidates. The others would win or confuse if a rule were
    // lost: one has no third number, one belongs to KQV0302, one is not a .bin file. 1.10.0 must
    // beat 1.2.3 by number (0x010A0000 > 0x01020003), although it sorts before it as text.
    for (const char *name : {"KQV0301_firmware_v1.2.3.bin", "KQV0301_firmware_v1.10.0.bin", "KQV0301_v1.2.bin",
                             "KQV0302_firmware_v9.0.0.bin", "KQV0301_firmware_v9.9.9.txt"})
        writeFile(folder + QLatin1Char('/') + QLatin1String(name), "x");
    QDir().mkpath(folder + QStringLiteral("/KQV0301_firmware_v8.0.0.bin")); // a folder, not an image
    QString selected;
    QCOMPARE(FirmwareCatalog::scanFolder(folder, QStringLiteral("KQV0301"), &selected), 0x010A0000u);
    QCOMPARE(selected, folder + QStringLiteral("/KQV0301_firmware_v1.10.0.bin"));

    // Equal versions: the first in directory order stays.
    const QString same = m_base + QStringLiteral("/same");
    writeFile(same + QStringLiteral("/KQV0301_a_v1.0.0.bin"), "x");
    writeFile(same + QStringLiteral("/KQV0301_b_v1.0.0.bin"), "x");
    // The file system decides the unsorted order, so the expected winner is read from the same
    // kind of listing instead of being written down as "a" or "b".
    const QFileInfoList order = QDir(same).entryInfoList(QStringList{QStringLiteral("*.bin")}, QDir::Files, QDir::Unsorted);
    // Emptied so that the result of the scan above cannot pass for a result of this one.
    selected.clear();
    FirmwareCatalog::scanFolder(same, QStringLiteral("KQV0301"), &selected);
    QCOMPARE(selected, order.first().absoluteFilePath());

    // A missing folder gives 0 and leaves the selection alone.
    QCOMPARE(FirmwareCatalog::scanFolder(m_base + QStringLiteral("/none"), QStringLiteral("KQV0301"), &selected), 0u);
    QCOMPARE(selected, order.first().absoluteFilePath());
}

void TestBootloader::catalogueKeepsNewerSelection()
{
    addAdapter(0x31000001); // KQV0301
    const QString folder = m_base + QStringLiteral("/firmware/KQV0301");
    writeFile(folder + QStringLiteral("/KQV0301_firmware_v1.2.3.bin"), "x");
    // The constructor alone already scans the model's folder below the current directory and
    // selects the image found there.
    DialogBootloader dialog(recordOf(0x31000001), nullptr);
    QCOMPARE(dialog.firmwareFileName, folder + QStringLiteral("/KQV0301_firmware_v1.2.3.bin"));

    // A newer image elsewhere was selected: the folder's older one does not
    // replace it, and the field goes back to it.
    const QString newer = m_base + QStringLiteral("/elsewhere/KQV0301_firmware_v2.0.0.bin");
    writeFile(newer, "x");
    // 2.0.0 is newer than the selected 1.2.3, so this call also makes it the dialog's selection;
    // the checks below depend on that.
    QCOMPARE(dialog.getNewVersionFileName(QFileInfo(newer).absolutePath()), newer);
    auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("firmwareFileLineEdit"));
    field->setText(QStringLiteral("/typed/by/hand.bin"));
    // The return value is the newest version in the model's folder (1.2.3), not the version of the
    // selection, which stays at 2.0.0. A caller must not take the two for the same thing.
    QCOMPARE(dialog.ScanFirmwareFiles(recordOf(0x31000001)), 0x01020003u);
    QCOMPARE(dialog.firmwareFileName, newer);
    QCOMPARE(field->text(), newer);

    // A folder without images keeps the selection.
    QDir().mkpath(m_base + QStringLiteral("/empty"));
    // An existing folder without images returns the current selection, while a missing folder
    // returns an empty string. The two cases are told apart by the return value.
    QCOMPARE(dialog.getNewVersionFileName(m_base + QStringLiteral("/empty")), newer);
    QCOMPARE(dialog.getNewVersionFileName(m_base + QStringLiteral("/missing")), QString());
}

void TestBootloader::catalogueFolders()
{
    const auto folderOf = [this](const QString &model, uint32_t handle, const QString &firmwareName = QString(),
                                 bool readOk = true) {
        return FirmwareCatalog::chooseFolder(m_base, model, int32_t(handle), [&](DEV_INFO *info) {
            // Limits the copy to the field's size and always ends it with a zero byte.
            qstrncpy(info->FirmwareName, firmwareName.toLatin1().constData(), sizeof info->FirmwareName);
            return readOk;
        });
    };
    const QString backup = m_base + QStringLiteral("/备用固件");
    // KQV0201 shares one folder with KQV0101, so its folder name is not simply the model name.
    QCOMPARE(folderOf(QStringLiteral("KQV0201"), 0x21000000).folder, m_base + QStringLiteral("/firmware/KQV0101_KQV0201"));
    QCOMPARE(folderOf(QStringLiteral("KQV0302"), 0x32000000).folder, m_base + QStringLiteral("/firmware/KQV0302"));
    QCOMPARE(folderOf(QStringLiteral("KQV0406"), 0x46000000).folder, backup);
    QCOMPARE(folderOf(QStringLiteral("KQV0503"), 0x53000000).folder, backup);
    // The same model as the line before, but bit 23 of the handle is set: the folder moves to the
    // GD32H7 subfolder and a SENT module image is named as well.
    const FirmwareCatalog::Choice sent = folderOf(QStringLiteral("KQV0503"), kSent);
    QCOMPARE(sent.folder, backup + QStringLiteral("/GD32H7"));
    QCOMPARE(sent.sentModuleFile, backup + QStringLiteral("/GD32H7/sent_module_firmware_v1.0.0.bin"));
    QCOMPARE(folderOf(QStringLiteral("KQV0505"), 0x55000010).folder, backup + QStringLiteral("/GD32H7"));
    // For KQV0504 the firmware name decides. With F4 it is an ordinary backup folder to scan; with
    // H7 there is no folder at all but one fixed file, so callers have to look at both fields.
    QCOMPARE(folderOf(QStringLiteral("KQV0504"), 0x54000001, QStringLiteral("PODLINK F4")).folder, backup);
    const FirmwareCatalog::Choice h7 = folderOf(QStringLiteral("KQV0504"), 0x54000001, QStringLiteral("PODLINK H7"));
    QVERIFY(h7.folder.isEmpty());
    QCOMPARE(h7.fixedFile, m_base + QStringLiteral("/firmware/KQV0504/KQV0504_firmware_v1.8.0.bin"));
    // If the information cannot be read, the choice falls back to the base folder, as it does for
    // an unknown model.
    QCOMPARE(folderOf(QStringLiteral("KQV0504"), 0x54000001, QString(), false).folder, m_base);
    QCOMPARE(folderOf(QStringLiteral("KQV0999"), 0x99000000).folder, m_base);

    // Bit 23 in 0x53810000 selects the GD32H7 subfolder and 0x53010000 without it does not.
    // 0x56000010 gets there with bit 23 clear, so that bit is not the only criterion.
    QCOMPARE(FirmwareCatalog::backupFolder(m_base, int32_t(0x53810000), QStringLiteral("B")), m_base + QStringLiteral("/B/GD32H7"));
    QCOMPARE(FirmwareCatalog::backupFolder(m_base, int32_t(0x53010000), QStringLiteral("B")), m_base + QStringLiteral("/B"));
    QCOMPARE(FirmwareCatalog::backupFolder(m_base, int32_t(0x56000010), QStringLiteral("B")), m_base + QStringLiteral("/B/GD32H7"));
    QCOMPARE(FirmwareCatalog::modelOfHandle(int32_t(0x53010203)), QStringLiteral("KQV0503"));
}

void TestBootloader::needUpdateRules()
{
    addAdapter(kFd, 0x01080001);
    addAdapter(0x54000001, 0x01080001, 0, "PODLINK CANFD H7");
    // 1.9.0 (0x01090000) is newer than the adapter's 0x01080001, which makes the first case need
    // an update. The same file serves the third case with an equal version.
    writeFile(m_base + QStringLiteral("/备用固件/KQV0503_firmware_v1.9.0.bin"), "x");
    {
        DialogBootloader dialog(recordOf(kFd), nullptr);
        QVERIFY(dialog.needUpdate());
    }
    {
        // Firmware named "H7" never needs an update; its fixed image is shown.
        DialogBootloader dialog(recordOf(0x54000001), nullptr);
        QVERIFY(!dialog.needUpdate());
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("firmwareFileLineEdit"))->text(),
                 m_base + QStringLiteral("/firmware/KQV0504/KQV0504_firmware_v1.8.0.bin"));
    }
    {
        DEV_STATE same = recordOf(kFd);
        // Only the record is changed, not the simulated adapter: needUpdate() goes by the record
        // it was given. An equal version needs no update.
        same.DeviceInfo.FirmwareVersion = 0x01090000;
        DialogBootloader dialog(same, nullptr);
        QVERIFY(!dialog.needUpdate());
    }
    {
        // No folder of the model: nothing to update to.
        QDir(m_base + QStringLiteral("/备用固件")).removeRecursively();
        DialogBootloader dialog(recordOf(kFd), nullptr);
        QVERIFY(!dialog.needUpdate());
    }
}

// ---------------------------------------------------------------- upgrade

namespace {

// Without a name the file is always fw.bin, and a second call in the same test overwrites the
// first image. Tests that need a separate file pass a name.
QString makeImageFile(const QString &base, const podsim::FirmwareLayout &cfg, const QString &name = QString())
{
    const QString path = base + QLatin1Char('/') + (name.isEmpty() ? QStringLiteral("fw.bin") : name);
    writeFile(path, bytesOf(podsim::makeFirmwareFile(cfg)));
    return path;
}

// What one upgrade leaves behind. ok starts as false, so a run whose end callback never came
// counts as failed.
struct UpgradeRun
{
    bool ok = false;
    QStringList log;
    QStringList prompts;
};

// Runs one upgrade from start to end in a dialog of its own and collects result, log and
// questions. The job works in the background and ends in a callback, so the function has to keep
// the event loop running until then. With batch set, the dialog must not ask anything.
UpgradeRun runDialogUpgrade(uint32_t handle, const QString &file, bool batch,
                            QMessageBox::StandardButton answer = QMessageBox::No)
{
    // Has to exist before the dialog starts its work: it answers each question with the given
    // button and records the text, so no real message box blocks the test.
    ScriptedPrompter prompter(answer);
    QList<DEV_STATE> list{recordOf(handle)};
    DialogBootloader dialog(list, nullptr);
    // Set after the constructor, whose scan fills this field itself and would otherwise replace
    // the path under test.
    dialog.findChild<QLineEdit *>(QStringLiteral("firmwareFileLineEdit"))->setText(file);
    UpgradeRun r;
    bool ended = false;
    dialog.upgradeOneDevice(int(handle), batch, [&](bool ok) {
        r.ok = ok;
        ended = true;
    });
    // The 60 s are real time and only a limit against hanging; the waits of the upgrade run on the
    // simulated clock.
    if (!QTest::qWaitFor([&] { return ended; }, 60000)) // the job ends in a callback
        QTest::qFail("the upgrade did not end within 60 s", __FILE__, __LINE__);
    r.log = logLines(dialog);
    r.prompts = prompter.texts();
    return r;
}

} // namespace

void TestBootloader::upgradeHappyPath()
{
    addAdapter(kFd, 0x01080001);
    podsim::FirmwareLayout cfg;
    cfg.model = 0x53;
    cfg.version = 0x01090002;
    cfg.imageSize = 12000;
    const auto file = podsim::makeFirmwareFile(cfg);
    const QString path = m_base + QStringLiteral("/KQV0503_firmware_v1.9.2.bin");
    writeFile(path, bytesOf(file));
    // Adding the adapter and writing files may have left calls behind; after this, front() in the
    // checks below is the first call of the upgrade itself.
    podsim::clearCallLog();

    const UpgradeRun r = runDialogUpgrade(kFd, path, false);
    QVERIFY2(r.ok, qPrintable(r.log.join('\n')));
    QVERIFY(r.prompts.isEmpty());
    // These lines are looked up one by one, so their presence is checked but not their order;
    // threadProgress() compares a full sequence.
    for (const char *step : {"跳转到Bootloader!", "重新获取设备固件信息成功！", "固件擦除成功！", "正在写固件，请稍后...",
                             "写固件数据成功！", "MD5值校验成功！", "跳转到用户程序成功！", "重新连接设备成功！"})
        QVERIFY2(r.log.contains(QString::fromUtf8(step)), step);

    // The adapter's flash holds the image and its digest; it runs the new version.
    const QByteArray image = bytesOf(podsim::firmwareImageOf(file));
    QCOMPARE(bytesOf(podsim::adapterFlash(kFd, 0x08020000, uint32_t(image.size()))), image);
    // The digest lies directly behind the image, 16 bytes long.
    QCOMPARE(bytesOf(podsim::adapterFlash(kFd, 0x08020000 + uint32_t(image.size()), 16)), md5(image));
    const podsim::AdapterBootState st = podsim::adapterBootState(kFd);
    QVERIFY(!st.inBootloader);
    QCOMPARE(st.firmwareVersion, 0x01090002u);
    // The erased range includes the digest: 12000 + 16 = 12016 = 0x2EF0, added to 0x08020000 gives
    // the end address 0x08022EF0. The MD5 check covers only the 12000 bytes of the image, without
    // the digest.
    QCOMPARE(podsim::callLog("BOOT_EraseFirmware").front().args, std::string("0x08020000, 0x08022EF0"));
    QCOMPARE(podsim::callLog("BOOT_CheckMD5").front().args, std::string("0x08020000, 12000"));
    // Closed after success.
    QVERIFY(!podsim::deviceOpen(kFd));
}

void TestBootloader::upgradeAlreadyInBootloader()
{
    // The last argument starts the adapter in its bootloader, so the jump into the bootloader is
    // left out and only the one to the application address remains.
    addAdapter(kFd, 0x01080001, 1);
    podsim::FirmwareLayout cfg;
    cfg.model = 0x53;
    const QString path = makeImageFile(m_base, cfg);
    podsim::clearCallLog();
    const UpgradeRun r = runDialogUpgrade(kFd, path, false);
    QVERIFY(r.ok);
    // One jump only: to the new application.
    const auto jumps = podsim::callLog("BOOT_JumpTo");
    QCOMPARE(int(jumps.size()), 1);
    QCOMPARE(jumps.front().args, std::string("0x08020000"));
}

void TestBootloader::upgradeModelMismatch()
{
    addAdapter(kFd);
    podsim::FirmwareLayout cfg;
    // 0x43 does not match the adapter's top byte 0x53.
    cfg.model = 0x43;
    const QString path = makeImageFile(m_base, cfg);
    const QString refused = QStringLiteral("当前固件文件跟设备不匹配，请选择正确的文件！");

    podsim::clearCallLog();
    UpgradeRun r = runDialogUpgrade(kFd, path, true);
    QVERIFY(!r.ok);
    QVERIFY(r.prompts.isEmpty()); // a batch never asks
    QVERIFY(r.log.contains(refused));
    // The refusal comes before the first step that changes the adapter: it neither left its
    // application nor lost its firmware.
    QCOMPARE(podsim::callCount("BOOT_JumpTo") + podsim::callCount("BOOT_EraseFirmware"), 0);

    // Outside a batch the user is asked; with No the outcome is the same refusal in the log.
    r = runDialogUpgrade(kFd, path, false, QMessageBox::No);
    QCOMPARE(r.prompts, QStringList{QStringLiteral("当前固件文件跟设备不匹配，是否继续更新！")});
    QVERIFY(!r.ok);
    QVERIFY(r.log.contains(refused));

    // Going on flashes the image, but it does not start on this adapter.
    r = runDialogUpgrade(kFd, path, false, QMessageBox::Yes);
    QVERIFY(!r.ok);
    QVERIFY(r.log.contains(QStringLiteral("MD5值校验成功！")));
    QCOMPARE(r.log.last(), QStringLiteral("固件升级失败！建议重新尝试升级！"));
    QVERIFY(podsim::adapterBootState(kFd).inBootloader);

    // KQV0405 takes the family image 0x41, KQV0503 does not.
    QVERIFY(AdapterUpgrade::modelMatches(0x41, int(0x45000001)));
    QVERIFY(!AdapterUpgrade::modelMatches(0x41, int(0x53000001)));
    QVERIFY(!AdapterUpgrade::modelMatches(0x41, int(0x44000001)));
    QVERIFY(AdapterUpgrade::modelMatches(0x44, int(0x44000001)));
}

void TestBootloader::upgradeBlocks_data()
{
    QTest::addColumn<int>("imageSize");
    QTest::addColumn<QList<int>>("writes");
    // Blocks have 5120 bytes: 12000 = 5120 + 5120 + 1760. The digest follows as a write of its own
    // with 16 bytes.
    QTest::newRow("short last block") << 12000 << QList<int>{5120, 5120, 1760, 16};
    // 10240 is exactly two blocks, so no empty third write may come before the digest.
    QTest::newRow("exact blocks") << 10240 << QList<int>{5120, 5120, 16};
    QTest::newRow("short only") << 3000 << QList<int>{3000, 16};
}

void TestBootloader::upgradeBlocks()
{
    QFETCH(int, imageSize);
    QFETCH(QList<int>, writes);
    addAdapter(kFd);
    podsim::FirmwareLayout cfg;
    // The model is left at the layout's default, which fits this adapter; otherwise the run would
    // stop at the model check.
    cfg.imageSize = size_t(imageSize);
    const QString path = makeImageFile(m_base, cfg);
    podsim::clearCallLog();
    QVERIFY(runDialogUpgrade(kFd, path, false).ok);
    QCOMPARE(writeLengths(), writes);
}

void TestBootloader::upgradeBadFiles()
{
    addAdapter(kFd);
    podsim::FirmwareLayout cfg;
    cfg.model = 0x53;
    QByteArray good = bytesOf(podsim::makeFirmwareFile(cfg));

    QByteArray corrupt = good;
    // One flipped bit is enough to make the stored digest wrong.
    corrupt[100] = char(corrupt[100] ^ 0x01);
    const QString corruptPath = m_base + QStringLiteral("/corrupt.bin");
    writeFile(corruptPath, corrupt);
    const QString truncatedPath = m_base + QStringLiteral("/truncated.bin");
    writeFile(truncatedPath, good.left(good.size() - 1000));
    podsim::clearCallLog();
    // A damaged, a shortened and a missing file all end with the same message, and the check below
    // the loop proves that no flash was erased for them.
    for (const QString &path : {corruptPath, truncatedPath, m_base + QStringLiteral("/missing.bin")}) {
        const UpgradeRun r = runDialogUpgrade(kFd, path, false);
        QVERIFY(!r.ok);
        QCOMPARE(r.log.last(), QStringLiteral("固件文件校验失败！"));
    }
    // An empty field has its own message, separate from a file that cannot be checked.
    QVERIFY(runDialogUpgrade(kFd, QString(), false).log.contains(QStringLiteral("请先打开固件文件！")));
    QCOMPARE(podsim::callCount("BOOT_EraseFirmware"), 0);

    // A file without header is flashed whole: its last 16 bytes are the digest.
    cfg.header = false;
    // 6000 = 5120 + 880, and the digest again goes out as a separate write of 16 bytes, the same
    // as for files with a header.
    cfg.imageSize = 6000;
    const auto headerless = podsim::makeFirmwareFile(cfg);
    const QString path = m_base + QStringLiteral("/headerless.bin");
    writeFile(path, bytesOf(headerless));
    podsim::clearCallLog();
    QVERIFY(runDialogUpgrade(kFd, path, false).ok);
    QCOMPARE(writeLengths(), (QList<int>{5120, 880, 16}));
}

void TestBootloader::upgradeReconnectTimeout()
{
    addAdapter(kFd);
    // The first number is the absence after the jump into the bootloader, so the upgrade gets
    // through to its last step; -1 means the adapter never comes back after the second jump.
    podsim::setAdapterBootAbsence(kFd, 300, -1); // gone for good after the jump to the application
    podsim::FirmwareLayout cfg;
    const QString path = makeImageFile(m_base, cfg);
    podsim::clearCallLog();
    const int64_t before = podsim::nowUs();
    const UpgradeRun r = runDialogUpgrade(kFd, path, false);
    QVERIFY(!r.ok);
    QCOMPARE(r.log.last(), QStringLiteral("重新连接设备失败！建议重新尝试升级！"));
    // After the final jump: 27 attempts, 200 ms apart.
    int afterJump = 0;
    // Reconnects also happen after the jump into the bootloader. Only those after the jump to the
    // application address belong to the final wait, so counting starts there.
    bool jumped = false;
    for (const auto &c : podsim::callLog()) {
        if (c.function == "BOOT_JumpTo" && c.args == "0x08020000")
            jumped = true;
        else if (jumped && c.function == "DEV_ReconnectUsb")
            ++afterJump;
    }
    QCOMPARE(afterJump, 27);
    // 27 attempts of 200 ms are 5400 ms, or 5400000 µs on the simulated clock. It is a lower
    // bound, since erasing and writing may take time as well.
    QVERIFY(podsim::nowUs() - before >= 5400000);
}

void TestBootloader::upgradeBoundedBootJumps()
{
    addAdapter(kFd);
    // The adapter stays in its application however often it is told to jump. The upgrade has to
    // give up after MaxBootJumps tries instead of looping, and must not erase while the bootloader
    // is not running.
    podsim::setAdapterIgnoresBootJump(kFd, true);
    podsim::FirmwareLayout cfg;
    const QString path = makeImageFile(m_base, cfg);
    podsim::clearCallLog();
    const UpgradeRun r = runDialogUpgrade(kFd, path, false);
    QVERIFY(!r.ok);
    QCOMPARE(r.log.last(), QStringLiteral("设备未能进入Bootloader模式，建议重新尝试升级！"));
    QCOMPARE(podsim::callCount("BOOT_JumpTo"), AdapterUpgrade::MaxBootJumps);
    QCOMPARE(podsim::callCount("BOOT_EraseFirmware"), 0);
}

void TestBootloader::upgradeAdapterVanishesWhileWriting()
{
    addAdapter(kFd);
    podsim::FirmwareLayout cfg;
    cfg.imageSize = 20000;
    const QString path = makeImageFile(m_base, cfg);
    // The adapter is unplugged after the first block.
    podsim::failCall("BOOT_WriteFirmware", 0, 2, -1);
    const UpgradeRun r = runDialogUpgrade(kFd, path, false);
    QVERIFY(!r.ok);
    QCOMPARE(r.log.last(), QStringLiteral("写固件数据失败！"));
    QVERIFY(!r.log.contains(QStringLiteral("写固件数据成功！")));
    // The adapter is left in its bootloader, not started with half an image, so the upgrade can be
    // repeated.
    QVERIFY(podsim::adapterBootState(kFd).inBootloader);
}

namespace {

// One bootStatus signal of the thread, without the handle. progress is a percentage or -1 while
// none is known yet, and state is true only in the final report of success.
struct Report
{
    QString text;
    int progress;
    bool state;
};

// Runs the background upgrade to its end and returns its reports in order. The adapter is opened
// here, since the thread is given only a handle and a file.
QList<Report> runThread(uint32_t handle, const QString &file, bool *ok)
{
    DEV_OpenUsb(int(handle));
    ThreadBootloader thread(int(handle), file);
    QList<Report> reports;
    // The direct connection runs the lambda in the emitting thread at once. This thread is blocked
    // in wait() and handles no events, so queued reports would not arrive before the list is
    // returned. Because reports is read only after wait(), the two threads do not use it at the
    // same time.
    QObject::connect(&thread, &ThreadBootloader::bootStatus, &thread,
                     [&](int, QString text, int progress, bool state) { reports.append({text, progress, state}); },
                     Qt::DirectConnection);
    thread.start();
    thread.wait();
    *ok = thread.succeeded();
    return reports;
}

} // namespace

void TestBootloader::threadProgress()
{
    addAdapter(kFd);
    podsim::FirmwareLayout cfg;
    // Three full blocks give 1/3, 2/3 and 3/3 of the image, cut to whole percentages: 33, 66 and
    // 100.
    cfg.imageSize = 3 * 5120;
    cfg.version = 0x01090000;
    const QString path = makeImageFile(m_base, cfg);
    bool ok = false;
    const QList<Report> reports = runThread(kFd, path, &ok);
    QVERIFY(ok);
    QStringList seen;
    for (const Report &r : reports)
        seen << QStringLiteral("%1 %2 %3").arg(r.text).arg(r.progress).arg(r.state);
    // The full sequence is compared, so order, repeats and the progress at each step all count.
    // The final 1 stands on the success line only.
    const QStringList expected = {
        "开始进入固件升级模式... -1 0", "开始擦除固件，请稍后... -1 0", "固件擦除成功！ 0 0", "正在写固件，请稍后... 0 0",
        "正在更新固件数据... 33 0", "正在更新固件数据... 66 0", "正在更新固件数据... 100 0", "写固件数据成功！ 100 0",
        "MD5值校验成功！ 100 0", "跳转到用户程序成功！ 100 0", "固件升级成功！ 100 1",
    };
    QCOMPARE(seen, expected);
    QCOMPARE(podsim::adapterBootState(kFd).firmwareVersion, 0x01090000u);

    // A short last block: the full blocks report their share, the last one 100.
    cfg.imageSize = 12000;
    // 5120 / 12000 is 42.6 % and 10240 / 12000 is 85.3 %, reported as 42 and 85; the remaining
    // 1760 bytes bring it to 100.
    const QString second = makeImageFile(m_base, cfg, QStringLiteral("second.bin"));
    QList<int> progress;
    for (const Report &r : runThread(kFd, second, &ok))
        if (r.text == QStringLiteral("正在更新固件数据..."))
            progress << r.progress;
    QVERIFY(ok);
    QCOMPARE(progress, (QList<int>{42, 85, 100}));
}

void TestBootloader::threadAlreadyInBootloaderAndWrongModel()
{
    addAdapter(kFd, 0x01080001, 1);
    podsim::FirmwareLayout cfg;
    QString path = makeImageFile(m_base, cfg);
    bool ok = false;
    QList<Report> reports = runThread(kFd, path, &ok);
    QVERIFY(ok);
    // The report about entering upgrade mode is missing here because the adapter was in its
    // bootloader from the start; erasing is the first thing reported.
    QCOMPARE(reports.at(0).text, QStringLiteral("开始擦除固件，请稍后..."));
    QCOMPARE(reports.at(0).progress, -1);
    QCOMPARE(reports.at(1).text, QStringLiteral("固件擦除成功！"));

    cfg.model = 0x44;
    path = makeImageFile(m_base, cfg, QStringLiteral("other.bin"));
    // Also the starting point for the count of 51 below: the refused run must add no information
    // read, so all 51 come from the third run.
    podsim::clearCallLog();
    reports = runThread(kFd, path, &ok);
    QVERIFY(!ok);
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.first().text, QStringLiteral("当前固件文件跟设备不匹配，请选择正确的文件！"));
    // The model is compared from handle and file alone, before the adapter is asked anything.
    QCOMPARE(podsim::callCount("DEV_GetDeviceInfo"), 0);

    // Information never readable: 51 attempts, then the report.
    podsim::failCall("DEV_GetDeviceInfo", 0, 1, -1);
    reports = runThread(kFd, makeImageFile(m_base, podsim::FirmwareLayout(), QStringLiteral("third.bin")), &ok);
    QVERIFY(!ok);
    QCOMPARE(reports.last().text, QStringLiteral("获取设备固件信息失败!"));
    QCOMPARE(podsim::callCount("DEV_GetDeviceInfo"), 51);
}

void TestBootloader::batchGroupsByTopBits()
{
    // The first three share their top 12 bits, 0x530, although c differs in the third byte; other
    // has 0x430. These bits, shown as three hex digits in the question, form the batch group.
    const uint32_t a = 0x53010203, b = 0x53010204, c = 0x53020205, other = 0x43010305;
    for (uint32_t h : {a, other, b, c})
        addAdapter(h);
    podsim::FirmwareLayout cfg;
    const QString path = makeImageFile(m_base, cfg);
    // The second of the group cannot be erased.
    podsim::failCall("BOOT_EraseFirmware", 0, 1, -1, b);

    ScriptedPrompter prompter(QMessageBox::Yes);
    // The dialog is given only two records, and b is in neither. That three adapters are upgraded
    // shows that the batch looks for connected adapters itself and goes by the bits of the
    // selected one, a.
    DialogBootloader dialog(QList<DEV_STATE>{recordOf(a), recordOf(other)}, nullptr);
    dialog.findChild<QLineEdit *>(QStringLiteral("firmwareFileLineEdit"))->setText(path);
    dialog.findChild<QPushButton *>(QStringLiteral("pushButtonUpgradeAll"))->click();
    // The click returns while the batch is still running, so the summary line is awaited with the
    // event loop running.
    QTRY_VERIFY_WITH_TIMEOUT(logLines(dialog).join('\n').contains(QStringLiteral("批量升级完成")), 60000);

    QCOMPARE(prompter.texts(),
             QStringList{QStringLiteral("即将依次升级 3 台设备(设备号高3位: 530)，升级过程中请勿断开任何设备。是否继续？")});
    const QStringList log = logLines(dialog);
    QVERIFY(log.contains(QStringLiteral("---- 开始升级第 2/3 台设备(设备号: 53010204) ----")));
    QVERIFY(log.contains(QStringLiteral("---- 批量升级完成：成功 2 台，失败 1 台 ----")));
    QCOMPARE(log.last(), QStringLiteral("失败设备号：53010204"));
    QCOMPARE(podsim::adapterBootState(a).firmwareVersion, 0x01090000u);
    QCOMPARE(podsim::adapterBootState(c).firmwareVersion, 0x01090000u);
    // The adapter of the other group keeps its old version, although it was in the dialog's list.
    QCOMPARE(podsim::adapterBootState(other).firmwareVersion, 0x01080001u);
    // The button has to be enabled again after the batch, also for the next click below: click()
    // on a disabled button does nothing.
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("pushButtonUpgradeAll"))->isEnabled());

    // A file of another model is refused before anything is scanned.
    cfg.model = 0x43;
    dialog.findChild<QLineEdit *>(QStringLiteral("firmwareFileLineEdit"))->setText(makeImageFile(m_base, cfg, "x.bin"));
    prompter.clear();
    dialog.findChild<QPushButton *>(QStringLiteral("pushButtonUpgradeAll"))->click();
    // Checked directly after the click without waiting, so the refusal happens before any question
    // is asked.
    QVERIFY(prompter.texts().isEmpty());
    QCOMPARE(logLines(dialog).last(), QStringLiteral("固件文件与该型号设备不匹配，已取消批量升级！"));
}

void TestBootloader::dialogInformationAndErase()
{
    podsim::DeviceSetup d;
    d.handle = kSent;
    // The highest bit is set, so a serial number treated as signed would show; the last eight
    // digits of the expected line are 80000001.
    d.serial = 0x80000001;
    d.functionText = "CAN:2,CANFD,LIN:2,PWM:2,SENT:2,SIF:2,DIO";
    QVERIFY(podsim::createDevice(d));
    ScriptedPrompter prompter(QMessageBox::Yes);
    DialogBootloader dialog(QList<DEV_STATE>{recordOf(kSent)}, nullptr);
    // A handle with bit 23 shows the SENT row.
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("pushButtonUpgradeSentFirmware"))->isHidden());
    // The adapter calls run in the dialog's worker.
    dialog.findChild<QPushButton *>(QStringLiteral("getFirmwareInfoPushButton"))->click();
    QVERIFY(dialog.isBusy());
    QTRY_VERIFY(!dialog.isBusy());
    QStringList log = logLines(dialog);
    QVERIFY(log.contains(QStringLiteral("               设备序号:504F444C43414E4680000001")));
    // indexOf() matches the expression against the whole line, so it needs the ".*" on both sides.
    const int at = log.indexOf(QRegularExpression(QStringLiteral(".*固件功能:.*")));
    QVERIFY(at >= 0);
    QCOMPARE(log.at(at), QStringLiteral("               固件功能:CAN:2 CANFD LIN:2 PWM:2 SENT:2 SIF:2 "));
    // The commas of the function text become spaces, and after six entries the list goes on in a
    // new line. Its 24 spaces line up with the text above: 15 spaces, four characters of double
    // width and the colon.
    QCOMPARE(log.at(at + 1), QString(24, QLatin1Char(' ')) + QStringLiteral("DIO "));
    QVERIFY2(log.contains(QStringLiteral("               产品型号:------> KQV0503")), qPrintable(log.join('\n')));
    QVERIFY(log.contains(QStringLiteral("               以太网控制:----> 不支持")));

    // Erasing goes on past a failed area.
    podsim::failCall("DEV_EraseUserData", 0, 2, 1);
    dialog.findChild<QPushButton *>(QStringLiteral("pushButtonEraseUserData"))->click();
    QTRY_VERIFY(logLines(dialog).constLast() == QStringLiteral("默认用户区数据成功擦除！"));
    QVERIFY(!dialog.isBusy());
    log = logLines(dialog);
    QCOMPARE(log.mid(log.size() - 5),
             (QStringList{"用户区数据1成功擦除！", "用户区数据2擦除失败！", "用户区数据3成功擦除！", "用户区数据4成功擦除！",
                          "默认用户区数据成功擦除！"}));

    // A network adapter is not upgraded.
    prompter.clear();
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("comboBoxDevHandle"));
    combo->addItem(QStringLiteral("55000010"), 0x55000010); // an item holds its adapter's handle
    combo->setCurrentIndex(combo->count() - 1);
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("pushButtonUpgradeSentFirmware"))->isHidden());
    // The network adapter was never created in the simulator. The refusal goes by the selected
    // handle and ends with this one message.
    dialog.findChild<QPushButton *>(QStringLiteral("upgradeFirmwarePushButton"))->click();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral(
                                   "网络设备在网络连接状态下不能升级固件！请先通过USB连接设备后再进行固件升级！")});
}

// The upgrade runs in a worker: the dialog cannot be closed meanwhile, and
// a dialog deleted in the middle (the program ends) lets the upgrade finish,
// so the adapter is not left in its bootloader.
void TestBootloader::closingDuringAnUpgrade()
{
    addAdapter(kFd, 0x01080001);
    podsim::FirmwareLayout cfg;
    cfg.model = 0x53;
    cfg.version = 0x01090002;
    // 200000 bytes are 39 full blocks and one of 320, which gives the worker enough to do while
    // the dialog is checked for being busy.
    cfg.imageSize = 200000;
    const QString path = makeImageFile(m_base, cfg);
    ScriptedPrompter prompter(QMessageBox::No);
    // Created on the heap because it is deleted in the middle of the job.
    auto *dialog = new DialogBootloader(QList<DEV_STATE>{recordOf(kFd)}, nullptr);
    dialog->show();
    dialog->findChild<QLineEdit *>(QStringLiteral("firmwareFileLineEdit"))->setText(path);
    bool ended = false;
    dialog->upgradeOneDevice(int(kFd), false, [&](bool) { ended = true; });
    QVERIFY(dialog->isBusy());
    // close() returns false when the dialog ignores the close event.
    QVERIFY(!dialog->close());
    QVERIFY(dialog->isVisible());
    // The destructor returns only after the worker has finished, so the adapter's state can be
    // read directly below. The end callback is dropped, so nothing reaches a receiver that no
    // longer exists.
    delete dialog;
    QVERIFY(!ended); // the gone dialog hears nothing
    const podsim::AdapterBootState st = podsim::adapterBootState(kFd);
    QVERIFY(!st.inBootloader);
    QCOMPARE(st.firmwareVersion, 0x01090002u);
}

// ------------------------------------------------------------------- SENT

void TestBootloader::sentFrames()
{
    // 0x31C3 is the published check value of CRC-16/XMODEM for these nine digits; it pins down
    // polynomial, start value and bit order.
    QCOMPARE(crc16Xmodem(reinterpret_cast<const quint8 *>("123456789"), 9), quint16(0x31C3));
    // A frame is 0x55, the command, the payload length in two bytes with the high byte first, the
    // payload and two check bytes. An empty payload thus gives 6 bytes, the 4-byte payload below
    // gives 10.
    QCOMPARE(SentModuleUpgrade::frame(0x00, QByteArray()).toHex(' '), QByteArray("55 00 00 00 c9 7e"));
    QCOMPARE(SentModuleUpgrade::frame(0xAA, QByteArray()).toHex(' '), QByteArray("55 aa 00 00 b3 23"));
    QCOMPARE(SentModuleUpgrade::frame(0x10, QByteArray::fromHex("00001000")).toHex(' '),
             QByteArray("55 10 00 04 00 00 10 00 3e d4"));
    // The count depends on the model and on bit 23: 0x5381 has two modules, 0x5481 four, and
    // 0x5401 with the bit clear none.
    QCOMPARE(SentModuleUpgrade::moduleCount(int(0x53810000)), 2);
    QCOMPARE(SentModuleUpgrade::moduleCount(int(0x54810000)), 4);
    QCOMPARE(SentModuleUpgrade::moduleCount(int(0x54010000)), 0);

    // Pieces of 1024 bytes; the last one's length field; 28 blocks of 452
    // bytes decrypted, the last 4 bytes as stored.
    const QByteArray image = bytesOf(podsim::makeSentModuleImage(2500));
    FirmwareCipher cipher;
    memcpy(cipher.aesKey, kTestKey.constData(), 32);
    QVERIFY(cipher.aesInit());
    // The chain holds the last encrypted block and is carried from one piece to the next, so the
    // pieces of an image must be handled in order with the same array.
    uint8_t chain[16] = {};
    QList<int> lengths;
    QByteArray last;
    for (int offset = 0; offset < image.size(); offset += 1024) {
        last = SentModuleUpgrade::writeFrame(image, offset, cipher, chain);
        lengths << last.size();
    }
    QCOMPARE(lengths, (QList<int>{1034, 1034, 462}));
    // The length field counts the four offset bytes too: 452 + 4 = 456 = 0x01C8. The offset 2048
    // follows as 0x00000800.
    QCOMPARE(last.mid(2, 6).toHex(), QByteArray("01c800000800"));
    // 452 is 28 blocks of 16 and a rest of 4. The rest is not a whole block and goes out
    // unchanged, while the 448 bytes before it must differ from the file.
    QCOMPARE(last.mid(8 + 448, 4), image.mid(2048 + 448, 4));
    QVERIFY(last.mid(8, 448) != image.mid(2048, 448));
    const QByteArray exact = bytesOf(podsim::makeSentModuleImage(2048));
    lengths.clear();
    // 2048 is a multiple of 1024, so there must be no third frame without data. Only the lengths
    // matter here, so the chain left over from the first image does no harm.
    for (int offset = 0; offset < exact.size(); offset += 1024)
        lengths << SentModuleUpgrade::writeFrame(exact, offset, cipher, chain).size();
    QCOMPARE(lengths, (QList<int>{1034, 1034}));
}

void TestBootloader::aesKnownAnswer()
{
    // FIPS-197 appendix C.3 (AES-256).
    FirmwareCipher cipher;
    const QByteArray key = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    memcpy(cipher.aesKey, key.constData(), 32);
    QVERIFY(cipher.aesInit());
    QByteArray block = QByteArray::fromHex("8ea2b7ca516745bfeafc49904b496089");
    // With a chain of zeros the XOR of CBC changes nothing, so the result is the bare block
    // decryption that the standard's example gives.
    uint8_t chain[16] = {};
    cipher.aesCbcDecryptBlock(reinterpret_cast<uint8_t *>(block.data()), chain);
    QCOMPARE(block.toHex(), QByteArray("00112233445566778899aabbccddeeff"));
    // After the call the chain is the encrypted block as it was before decryption in place; the
    // next block needs it.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(chain), 16).toHex(), QByteArray("8ea2b7ca516745bfeafc49904b496089"));
}

void TestBootloader::cbcAcrossPiecesAgreesWithOpenssl()
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        FERRO_ORACLE_MISSING("openssl not installed");
    // 1030 is 64 blocks of 16 and a rest of 6, spread over two pieces of 1024 and 6 bytes.
    QByteArray plain(1030, Qt::Uninitialized);
    for (int i = 0; i < plain.size(); ++i)
        plain[i] = char((i * 7 + 3) & 0xFF);
    const QString in = m_base + QStringLiteral("/plain.bin");
    // Only the whole blocks go to openssl: with -nopad it accepts nothing but multiples of 16. The
    // 6 remaining bytes are appended unencrypted below, the way the module images store them.
    writeFile(in, plain.left(1024));
    QProcess p;
    p.start(openssl, {QStringLiteral("enc"), QStringLiteral("-aes-256-cbc"), QStringLiteral("-nopad"), QStringLiteral("-K"),
                      QString::fromLatin1(kTestKey.toHex()), QStringLiteral("-iv"), QString(32, QLatin1Char('0')),
                      QStringLiteral("-in"), in});
    QVERIFY(p.waitForFinished(10000));
    const QByteArray encrypted = p.readAllStandardOutput() + plain.mid(1024);
    QCOMPARE(encrypted.size(), 1030);
    // The simulator's maker encrypts the same way.
    QCOMPARE(bytesOf(podsim::makeSentModuleFile(vec(plain), reinterpret_cast<const uint8_t *>(kTestKey.constData()), 1, false)).left(1030),
             encrypted);
    // Decrypted in two pieces with one chain: the whole plain image, the 6
    // bytes of the second piece untouched.
    FirmwareCipher cipher;
    memcpy(cipher.aesKey, kTestKey.constData(), 32);
    QVERIFY(cipher.aesInit());
    uint8_t chain[16] = {};
    const QByteArray first = SentModuleUpgrade::writeFrame(encrypted, 0, cipher, chain);
    const QByteArray second = SentModuleUpgrade::writeFrame(encrypted, 1024, cipher, chain);
    // The data starts at byte 8 of a frame, behind start byte, command, length and offset.
    QCOMPARE(first.mid(8, 1024) + second.mid(8, 6), plain);
}

namespace {

// Writes a module file encrypted under the given key. Without the header the upgrade has nothing
// to check the decryption against, which sentRefusals() uses.
QString writeSentFile(const QString &base, const QByteArray &plain, const QByteArray &key, bool header = true,
                      const QString &name = QStringLiteral("sent.bin"))
{
    const QString path = base + QLatin1Char('/') + name;
    writeFile(path, bytesOf(podsim::makeSentModuleFile(vec(plain), reinterpret_cast<const uint8_t *>(key.constData()),
                                                       0x01000000, header)));
    return path;
}

// Runs the module upgrade through the dialog's slot. That slot takes no callback, so the end is
// seen by isBusy() and the outcome by the last log line. The key must be in the settings before
// the call.
QStringList runSentUpgrade(uint32_t handle, const QString &file)
{
    DialogBootloader dialog(QList<DEV_STATE>{recordOf(handle)}, nullptr);
    dialog.findChild<QLineEdit *>(QStringLiteral("lineEditSentFirmwareFile"))->setText(file);
    dialog.on_pushButtonUpgradeSentFirmware_clicked();
    if (!QTest::qWaitFor([&] { return !dialog.isBusy(); }, 60000)) // the job ends in a callback
        QTest::qFail("the upgrade did not end within 60 s", __FILE__, __LINE__);
    return logLines(dialog);
}

// Stores the key as hex text; an empty key removes the entry, so it is missing rather than blank.
// sync() writes it out before the dialog reads the settings through an object of its own.
void setKey(const QByteArray &key)
{
    auto settings = openSettings();
    if (key.isEmpty())
        settings->remove(QLatin1String(FirmwareCipher::SettingsKey));
    else
        settings->setValue(QLatin1String(FirmwareCipher::SettingsKey), QString::fromLatin1(key.toHex()));
    settings->sync();
}

} // namespace

void TestBootloader::sentUpgrade()
{
    addAdapter(kSent);
    setKey(kTestKey);
    const QByteArray plain = bytesOf(podsim::makeSentModuleImage(2500));
    const QString path = writeSentFile(m_base, plain, kTestKey);
    podsim::clearCallLog();
    const QStringList log = runSentUpgrade(kSent, path);
    QCOMPARE(log.last(), QStringLiteral("固件升级成功！"));
    // Both modules get the same image, one after the other. Each must have erased exactly the 2500
    // bytes of the image, hold the decrypted bytes and have left its bootloader.
    for (int module = 0; module < 2; ++module) {
        const podsim::SentModuleState st = podsim::sentModuleState(kSent, module);
        QVERIFY(!st.inBootloader);
        QCOMPARE(int(st.erasedLength), plain.size());
        QCOMPARE(bytesOf(st.flash).left(plain.size()), plain);
        QCOMPARE(st.badFrames, 0);
    }
    // Pin low before the modules, high after; the SENT module switched off.
    QCOMPARE(podsim::callLog("SENT_EnableModule").front().args, std::string("0"));
    const auto pins = podsim::callLog("IO_WritePins");
    // Exactly two pin writes for the whole upgrade, not two per module. The first argument is the
    // mask 0x400, the second the level: 0 is low, the same bit set is high.
    QCOMPARE(int(pins.size()), 2);
    QCOMPARE(pins.front().args, std::string("0x00000400, 0x00000000"));
    QCOMPARE(pins.back().args, std::string("0x00000400, 0x00000400"));
    QCOMPARE(podsim::callLog("UART_Init").front().args, std::string("5000000"));
    // Per module: 0x00, 0xAA, erase; three data frames each; then 0x00, 0xAA.
    QCOMPARE(podsim::callCount("UART_Write"), 2 * 3 + 3 * 2 + 2 * 2);
}

void TestBootloader::sentRefusals()
{
    addAdapter(kSent);
    addAdapter(kFd);
    const QByteArray plain = bytesOf(podsim::makeSentModuleImage(3000));
    const QString path = writeSentFile(m_base, plain, kTestKey);

    // Wrong key, and no key at all: nothing is touched.
    QByteArray wrong = kTestKey;
    // One changed bit in the key is enough; the header lets the upgrade notice it before anything
    // is sent.
    wrong[0] = char(wrong[0] ^ 0x80);
    setKey(wrong);
    podsim::clearCallLog();
    QCOMPARE(runSentUpgrade(kSent, path).last(), QStringLiteral("SENT模块固件解密校验失败，请检查固件密钥设置！"));
    // Removes the entry, which leads to a message of its own, different from the one for a wrong
    // key.
    setKey(QByteArray());
    QVERIFY(runSentUpgrade(kSent, path).last().startsWith(QStringLiteral("未设置SENT模块固件密钥")));
    // The call log was cleared before the run with the wrong key, so the sum covers both refusals:
    // no pin was moved and no frame was sent.
    QCOMPARE(podsim::callCount("IO_WritePins") + podsim::callCount("UART_Write"), 0);

    // The right key is back, so each refusal below has the cause it names and not the key.
    setKey(kTestKey);
    // A file of another model, a file over 64 KiB, an adapter without modules.
    podsim::FirmwareLayout adapterImage;
    const QString adapterFile = makeImageFile(m_base, adapterImage, QStringLiteral("adapter.bin"));
    QCOMPARE(runSentUpgrade(kSent, adapterFile).last(), QStringLiteral("当前固件文件跟设备不匹配，请选择正确的文件！"));
    // 70000 bytes are above the limit of 65536; model and key of this file are right.
    const QString big = writeSentFile(m_base, bytesOf(podsim::makeSentModuleImage(70000)), kTestKey, true, "big.bin");
    QCOMPARE(runSentUpgrade(kSent, big).last(), QStringLiteral("固件文件超过64KB，不是SENT模块固件！"));
    QCOMPARE(runSentUpgrade(kFd, path).last(), QStringLiteral("当前设备不支持该升级！"));
    QCOMPARE(podsim::callCount("IO_WritePins") + podsim::callCount("UART_Write"), 0);

    // A module that does not answer.
    podsim::setSentModuleAnswering(kSent, 1, false);
    QCOMPARE(runSentUpgrade(kSent, path).last(), QStringLiteral("进入BOOT模式失败！ret=0 rdata=0"));
    // Switched on again, or the last case would stop at the silent module before it reached the
    // step it is about.
    podsim::setSentModuleAnswering(kSent, 1, true);

    // A file whose image was stored under another key and has no header to
    // tell: the modules get garbage and stay in their bootloader.
    const QString headerless = writeSentFile(m_base, plain, wrong, false, QStringLiteral("noheader.bin"));
    QCOMPARE(runSentUpgrade(kSent, headerless).last(), QStringLiteral("进入APP模式失败！"));
    QVERIFY(podsim::sentModuleState(kSent, 0).inBootloader);
}

// The moc output is included behind this line because the Q_OBJECT class is declared in this
// source file and not in a header.
FERRO_TEST_MAIN(TestBootloader)
#include "tst_bootloader.moc"
