// The key-triggered sending window on the simulated adapter: the class
// table, the combination rows, images built from list files, stored and
// read back into the tables and new list files, and the refusals.

#include "dialogcanlinkey.h"
#include "userpaths.h"
#include "englishui.h"
#include "fitcontents.h"
#include "keylistfile.h"
#include "metatypes.h"
#include "offlinestore.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QDir>
#include <QLineEdit>
#include <QtTest>

#include <cstring>

namespace {

DEV_STATE openDevice(uint32_t handle, int linChannels, uint32_t firmware = 0x01080004)
{
    podsim::DeviceSetup s;
    s.handle = handle;
    s.product = "PODLCANF";
    s.canfd = 1;
    s.canChannels = 2;
    s.linChannels = linChannels;
    s.firmware = firmware;
    std::string e;
    podsim::createDevice(s, &e);
    DEV_OpenUsb(int(handle));
    DEV_STATE d;
    d.DevHandle = int32_t(handle);
    d.ModelName = QStringLiteral("KQV0503");
    d.CANFDSupport = 1;
    d.CANChannelNum = 2;
    d.LINChannelNum = linChannels;
    for (int i = 0; i < 2; ++i) {
        d.CANChStarted[i] = 1;
        d.CANFDConfig[i].NBT_BRP = 2;
        d.CANFDConfig[i].NBT_SEG1 = 63;
    }
    for (int i = 0; i < linChannels && i < 4; ++i) {
        d.LINChStarted[i] = 1;
        d.LINConfig[i].Baudrate = 19200;
    }
    d.DeviceInfo.FirmwareVersion = firmware;
    return d;
}

OFFLINE_CAN_DATA canFrame(uint32_t id, uint8_t len)
{
    OFFLINE_CAN_DATA r = {};
    r.ID = id;
    r.DelayMs = 10;
    r.SendTimes = 1;
    r.DataLen = len;
    for (int i = 0; i < len; ++i)
        r.Data[i] = uint8_t(i + 1);
    return r;
}

OFFLINE_LIN_DATA linFrame(uint8_t id)
{
    OFFLINE_LIN_DATA r = {};
    r.FramePeriodMs = 100;
    r.SendTimes = 1;
    r.FrameInfo = 0x29;
    r.Sync = 0x55;
    r.FrameID = id;
    r.Data[0] = 0x11;
    r.Data[1] = 0x22;
    return r;
}

QComboBox *cellCombo(QTableWidget *t, int row, int col)
{
    return qobject_cast<QComboBox *>(t->cellWidget(row, col));
}

void setRow(QTableWidget *t, int row, int pin, int type, int channel, const QString &file)
{
    t->cellWidget(row, 0)->findChild<QCheckBox *>()->setChecked(true);
    cellCombo(t, row, 1)->setCurrentIndex(pin);
    cellCombo(t, row, 2)->setCurrentIndex(type);
    cellCombo(t, row, 3)->setCurrentIndex(channel);
    t->item(row, 5)->setText(file);
}


} // namespace

class TestBridgeKeyTrigger : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerCoreMetaTypes();
        QVERIFY(EnglishUi::install());
    }
    void init()
    {
        podsim::reset();
        podsim::useVirtualClock(true);
    }
    void cleanup() { podsim::reset(); }

    void classTable();
    void combinationRows();
    void singleKeyImageStoredAndReadBack();
    void singleKeyRefusals();
    void combinationStoredAndReadBack();
    void screenshot();

private:
    QTemporaryDir m_dir;
    QString canList(int frames, uint32_t id = 0x18FF0102u | 0x80000000u)
    {
        QList<OFFLINE_CAN_DATA> r;
        for (int i = 0; i < frames; ++i)
            r << canFrame(id + uint32_t(i), 8);
        const QString path = m_dir.filePath(QStringLiteral("c%1.canlist").arg(frames));
        KeyListFile::writeCan(path, r);
        return path;
    }
    QString linList(int frames)
    {
        QList<OFFLINE_LIN_DATA> r;
        for (int i = 0; i < frames; ++i)
            r << linFrame(uint8_t(0x10 + i));
        const QString path = m_dir.filePath(QStringLiteral("l%1.linlist").arg(frames));
        KeyListFile::writeLin(path, r);
        return path;
    }
};

void TestBridgeKeyTrigger::classTable()
{
    ScriptedPrompter prompter;
    {
        DialogCANLINKey w({});
        QCOMPARE(w.singleTable()->rowCount(), 0);
        for (int i = 0; i < 8; ++i)
            QVERIFY(w.keyBox(i)->isEnabled() && !w.keyBox(i)->isChecked());
    }
    {
        DialogCANLINKey w({openDevice(0x45000101, 2)});
        QCOMPARE(w.singleTable()->rowCount(), 6);
        QCOMPARE(cellCombo(w.singleTable(), 2, 1)->currentText(), QStringLiteral("P10"));
        QVERIFY(!w.keyBox(2)->isEnabled() && !w.keyBox(3)->isEnabled());
        QCOMPARE(w.keyBox(4)->text(), QStringLiteral("DI0(P10)"));
        QCOMPARE(cellCombo(w.singleTable(), 0, 4)->currentText(), QStringLiteral("Falling Edge"));
        // CAN -> LIN offers the class's LIN channels and keeps only a LIN list.
        w.singleTable()->item(0, 5)->setText(QStringLiteral("/x/a.canlist"));
        w.singleTable()->item(1, 5)->setText(QStringLiteral("/x/b.linlist"));
        cellCombo(w.singleTable(), 0, 2)->setCurrentIndex(1);
        cellCombo(w.singleTable(), 1, 2)->setCurrentIndex(1);
        QCOMPARE(cellCombo(w.singleTable(), 0, 3)->count(), 3);
        QCOMPARE(cellCombo(w.singleTable(), 0, 3)->itemText(2), QStringLiteral("LIN1&LIN2"));
        QVERIFY(w.singleTable()->item(0, 5)->text().isEmpty());
        QCOMPARE(w.singleTable()->item(1, 5)->text(), QStringLiteral("/x/b.linlist"));
    }
    {
        DialogCANLINKey w({openDevice(0x55000102, 4)});
        QCOMPARE(w.singleTable()->rowCount(), 8);
        QCOMPARE(cellCombo(w.singleTable(), 7, 1)->currentText(), QStringLiteral("DI3"));
    }
    QVERIFY(prompter.prompts().isEmpty());
}

void TestBridgeKeyTrigger::combinationRows()
{
    ScriptedPrompter prompter;
    DialogCANLINKey w({openDevice(0x41000101, 1), openDevice(0x46000102, 4)});
    QCOMPARE(w.singleTable()->rowCount(), 1);
    QVERIFY(w.keyBox(0)->isEnabled() && !w.keyBox(1)->isEnabled());
    w.keyBox(0)->click();
    QCOMPARE(w.comboTable()->rowCount(), 2);
    QCOMPARE(w.comboTable()->item(1, 0)->text(), QStringLiteral("1"));
    cellCombo(w.comboTable(), 0, 1)->setCurrentIndex(1);
    QCOMPARE(cellCombo(w.comboTable(), 0, 2)->count(), 1); // "LIN1" only
    // Another device unticks everything.
    w.findChild<QComboBox *>(QStringLiteral("comboBoxDevHandle"))->setCurrentIndex(1);
    QCOMPARE(w.comboTable()->rowCount(), 0);
    for (int k : {0, 5, 7})
        w.keyBox(k)->click();
    QCOMPARE(w.comboTable()->rowCount(), 8);
    QCOMPARE(w.comboTable()->item(0, 0)->text(), QStringLiteral("000"));
    QCOMPARE(w.comboTable()->item(7, 0)->text(), QStringLiteral("111"));
    w.keyBox(1)->click();
    w.keyBox(2)->click();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("A key combination can use at most 4 keys; please untick the extra keys!")});
    QCOMPARE(w.comboTable()->rowCount(), 16);
    QCOMPARE(w.comboTable()->item(15, 0)->text(), QStringLiteral("1111"));
    // The write refuses five keys before anything else.
    prompter.clear();
    podsim::clearCallLog();
    w.on_pushButtonMulKeyWrite_clicked();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("A key combination can use at most 4 keys; please untick the extra keys!")});
    QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 0);
}

void TestBridgeKeyTrigger::singleKeyImageStoredAndReadBack()
{
    ScriptedPrompter prompter;
    const uint32_t dev = 0x53000103; // two LIN channels
    DialogCANLINKey w({openDevice(dev, 2)});
    const QString lin2 = linList(2), can3 = canList(3);
    setRow(w.singleTable(), 0, 0, 1, 1, lin2); // key LIN1 sends two LIN frames on LIN2
    setRow(w.singleTable(), 1, 1, 0, 2, can3); // key LIN2 sends three CAN frames on CAN1&CAN2
    const QByteArray img = w.buildSingleImage();
    QCOMPARE(img.size(), 228 + 48 + 240);
    OFFLINE_TYPE_HEAD h;
    std::memcpy(&h, img.constData(), sizeof h);
    QCOMPARE(h.DataSize, uint32_t(216 + 48 + 240));
    OFFLINE_KEY_CAN_LIN keys;
    std::memcpy(&keys, img.constData() + 12, sizeof keys);
    QCOMPARE(int(keys.KeyMask), 0x3);
    QCOMPARE(keys.FrameOffset[0], 228u);
    QCOMPARE(keys.FrameOffset[1], 276u);
    QCOMPARE(keys.FrameNum[1], 3u);
    QCOMPARE(KeyImage::field2(keys.SendChs, 0), 2u); // LIN2 on a two-LIN device
    QCOMPARE(KeyImage::field2(keys.SendChs, 1), 3u); // CAN1&CAN2
    QCOMPARE(KeyImage::field2(keys.TrigTypes, 0), 2u);
    QCOMPARE(int(keys.CANChConfig[0].Enable) + int(keys.CANChConfig[1].Enable), 2);
    QCOMPARE(int(keys.LINChConfig[1].Enable), 1);

    w.on_pushButtonWrite_clicked();
    QTRY_COMPARE(prompter.prompts().size(), 1);
    QCOMPARE(prompter.prompts().first().text, OfflineStore::messageOf(OfflineStore::Step::Ok));
    QCOMPARE(podsim::callLog("DEV_WriteUserData").size(), size_t(1)); // 516 bytes: one 5120-byte chunk

    // A fresh window reads it back: rows ticked, channels, new list files.
    prompter.clear();
    DialogCANLINKey r({openDevice(dev, 2)});
    r.on_pushButtonRead_clicked();
    QVERIFY(prompter.prompts().isEmpty());
    QTableWidget *t = r.singleTable();
    QVERIFY(t->cellWidget(1, 0)->findChild<QCheckBox *>()->isChecked());
    QCOMPARE(cellCombo(t, 0, 2)->currentText(), QStringLiteral("LIN"));
    QCOMPARE(cellCombo(t, 0, 3)->currentText(), QStringLiteral("LIN2"));
    QCOMPARE(cellCombo(t, 1, 3)->currentText(), QStringLiteral("CAN1&CAN2"));
    const QString linFile = t->item(0, 5)->text();
    const QString canFile = t->item(1, 5)->text();
    QVERIFY(linFile.startsWith(DialogCANLINKey::listFolder() + QStringLiteral("LIN_DATA_")));
    QVERIFY(canFile.endsWith(QStringLiteral(".canlist")));
    QCOMPARE(KeyListFile::readLin(linFile).size(), 2);
    const QList<OFFLINE_CAN_DATA> back = KeyListFile::readCan(canFile);
    QCOMPARE(back.size(), 3);
    QCOMPARE(back.first().ID, 0x18FF0102u | 0x80000000u);
    // Written again unchanged, the same image.
    QCOMPARE(r.buildSingleImage(), img);
}

void TestBridgeKeyTrigger::singleKeyRefusals()
{
    ScriptedPrompter prompter;
    DEV_STATE d = openDevice(0x53000104, 2);
    d.CANChStarted[1] = 0;
    DialogCANLINKey w({d});
    const QString can = canList(1);
    struct Case {
        int pin0, type0, ch0, pin1, type1, ch1;
        const char *message;
    };
    const Case cases[] = {
        {1, 0, 0, 1, 0, 0, "The same key cannot be given different data!"},
        {0, 1, 2, 1, 0, 0, "The send channel must not include a key's channel!"},
        {0, 0, 1, 1, 0, 0, "Please start the CAN or LIN channels that send the data first, so that their settings can be taken!"},
    };
    for (const Case &c : cases) {
        prompter.clear();
        podsim::clearCallLog();
        setRow(w.singleTable(), 0, c.pin0, c.type0, c.ch0, c.type0 ? linList(1) : can);
        setRow(w.singleTable(), 1, c.pin1, c.type1, c.ch1, can);
        w.on_pushButtonWrite_clicked();
        QCOMPARE(prompter.texts(), QStringList{QString::fromUtf8(c.message)});
        QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 0);
    }
    // Too many frames for one image: refused before the erase.
    prompter.clear();
    const QString big = canList(600);
    setRow(w.singleTable(), 0, 0, 0, 0, big);
    setRow(w.singleTable(), 1, 1, 0, 0, big);
    w.on_pushButtonWrite_clicked();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Too much data to write; please reduce it!")});
    QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 0);
    // A list over the size limit is refused by name and limit, unread.
    {
        prompter.clear();
        podsim::clearCallLog();
        const QString huge = m_dir.filePath(QStringLiteral("huge.canlist"));
        QFile f(huge);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("QUELLAN CAN List File V1.0\r\n");
        QVERIFY(f.resize(KeyListFile::kMaxFileBytes + 1)); // sparse: no disk taken
        f.close();
        setRow(w.singleTable(), 0, 0, 0, 0, huge);
        setRow(w.singleTable(), 1, 1, 0, 0, can);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("list file too large")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("key list file too large")));
        w.on_pushButtonWrite_clicked();
        QCOMPARE(prompter.prompts().size(), 1);
        QVERIFY(prompter.texts().first().contains(QStringLiteral("huge.canlist")));
        QVERIFY(prompter.texts().first().contains(QStringLiteral("32 MB")));
        QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 0);
    }
    // A low firmware refuses both writes before any row is looked at; the
    // KQV0504 stores with any firmware.
    {
        DEV_STATE low = openDevice(0x53000107, 2, 0x01060007);
        DialogCANLINKey old({low});
        setRow(old.singleTable(), 0, 0, 0, 0, can);
        prompter.clear();
        podsim::clearCallLog();
        old.on_pushButtonWrite_clicked();
        old.keyBox(0)->click();
        old.on_pushButtonMulKeyWrite_clicked();
        QCOMPARE(prompter.prompts().size(), 2);
        QVERIFY(prompter.texts().at(0).contains(QStringLiteral("v1.6.8")));
        QVERIFY(prompter.texts().at(1).contains(QStringLiteral("v1.8.2")));
        QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 0);
        low.ModelName = QStringLiteral("KQV0504");
        DialogCANLINKey exempt({low});
        setRow(exempt.singleTable(), 0, 0, 0, 0, can);
        prompter.clear();
        exempt.on_pushButtonWrite_clicked();
        QTRY_COMPARE(prompter.prompts().size(), 1);
        QCOMPARE(prompter.prompts().first().text, OfflineStore::messageOf(OfflineStore::Step::Ok));
    }
    // Short file cells only: no data.
    prompter.clear();
    w.singleTable()->item(0, 5)->setText(QStringLiteral("a.can"));
    w.singleTable()->item(1, 5)->setText(QString());
    w.on_pushButtonWrite_clicked();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("No CAN or LIN data was read!")});
    // A read-back with impossible counts is a read failure; a wrong type no data.
    OFFLINE_KEY_CAN_LIN keys = {};
    keys.KeyMask = 1;
    keys.FrameNum[0] = 601;
    keys.FrameOffset[0] = 228;
    QByteArray bad(228, '\0');
    const OFFLINE_TYPE_HEAD h = BridgeImage::headOf(BridgeImage::kTypeKeySingle, 216 + 601 * 80);
    std::memcpy(bad.data(), &h, 12);
    std::memcpy(bad.data() + 12, &keys, sizeof keys);
    DEV_EraseDefaultUserData(d.DevHandle);
    DEV_WriteUserData(d.DevHandle, 0, reinterpret_cast<const uint8_t *>(bad.constData()), 228);
    prompter.clear();
    QTest::ignoreMessage(QtWarningMsg, "key image read back with impossible frame counts or offsets");
    w.on_pushButtonRead_clicked();
    w.on_pushButtonMulKeyRead_clicked();
    QCOMPARE(prompter.texts(), (QStringList{QStringLiteral("Reading the data failed!"), QStringLiteral("No valid data!")}));
}

void TestBridgeKeyTrigger::combinationStoredAndReadBack()
{
    ScriptedPrompter prompter;
    const uint32_t dev = 0x45000105;
    DialogCANLINKey w({openDevice(dev, 2)});
    w.keyBox(4)->click(); // DI0: key number 2
    w.keyBox(1)->click(); // LIN2: key number 1
    QCOMPARE(w.comboTable()->rowCount(), 4);
    w.comboTable()->item(1, 3)->setText(canList(101, 0x100));
    cellCombo(w.comboTable(), 3, 1)->setCurrentIndex(1);
    w.comboTable()->item(3, 3)->setText(linList(129));
    const KeyImage::Combination c = w.buildCombinationImage();
    OFFLINE_KEY_CAN_LIN keys;
    std::memcpy(&keys, c.head.constData() + 12, sizeof keys);
    QCOMPARE(int(keys.KeyMask), 0x0006);
    QCOMPARE(keys.FrameNum[1], 100u);
    QCOMPARE(keys.FrameOffset[1], 0u);
    QCOMPARE(keys.FrameNum[3], 128u);
    QCOMPARE(c.frames.size(), 100 * 80 + 128 * 24);
    w.on_pushButtonMulKeyWrite_clicked();
    QTRY_COMPARE(prompter.prompts().size(), 1);
    QCOMPARE(prompter.prompts().first().text, OfflineStore::messageOf(OfflineStore::Step::Ok));
    uint8_t first[80] = {};
    QVERIFY(DEV_ReadUserData(int(dev), KeyImage::kArea2, first, 80));
    QCOMPARE(first[0], uint8_t(0x00));
    QCOMPARE(first[1], uint8_t(0x01));

    prompter.clear();
    DialogCANLINKey r({openDevice(dev, 2)});
    r.on_pushButtonMulKeyRead_clicked();
    QVERIFY(prompter.prompts().isEmpty());
    QVERIFY(r.keyBox(4)->isChecked() && r.keyBox(1)->isChecked() && !r.keyBox(0)->isChecked());
    QCOMPARE(r.comboTable()->rowCount(), 4);
    QCOMPARE(cellCombo(r.comboTable(), 3, 1)->currentText(), QStringLiteral("LIN"));
    QCOMPARE(KeyListFile::readCan(r.comboTable()->item(1, 3)->text()).size(), 100);
    QCOMPARE(KeyListFile::readLin(r.comboTable()->item(3, 3)->text()).size(), 128);
    QVERIFY(r.comboTable()->item(0, 3)->text().isEmpty());
}

// Picture for the documentation: run with FERRO_SCREENSHOT_DIR set (and a
// display, e.g. under xvfb-run) to write docs/keytrigger.png.
void TestBridgeKeyTrigger::screenshot()
{
    const QString dir = qEnvironmentVariable("FERRO_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("FERRO_SCREENSHOT_DIR not set");
    Q_INIT_RESOURCE(image); // the icons, as the main window loads them
    ScriptedPrompter prompter;
    const uint32_t dev = 0x46000106; // four LIN channels, four digital inputs
    DialogCANLINKey w({openDevice(dev, 4)});
    setRow(w.singleTable(), 0, 0, 0, 2, canList(3));
    setRow(w.singleTable(), 4, 4, 1, 1, linList(2));
    cellCombo(w.singleTable(), 4, 4)->setCurrentIndex(1);
    w.on_pushButtonWrite_clicked();
    QTRY_COMPARE(prompter.prompts().size(), 1);
    DialogCANLINKey r({openDevice(dev, 4)});
    r.on_pushButtonRead_clicked();
    FitContents::apply(&r); // as the main window opens it
    r.resize(1400, 520); // every column in view
    r.show();
    QTest::qWait(200);
    // Read back, the lists are written into the temporary folder, which a
    // user has as /tmp.
    showUserPaths(&r, {{QDir::tempPath(), QStringLiteral("/tmp")}});
    QVERIFY(r.grab().save(dir + QStringLiteral("/keytrigger.png")));
    r.close();
}

FERRO_TEST_MAIN(TestBridgeKeyTrigger)
#include "tst_bridge_keytrigger.moc"
