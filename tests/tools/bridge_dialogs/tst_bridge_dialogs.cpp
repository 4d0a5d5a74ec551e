// The CAN-to-LIN and CAN relay windows and the relay type chooser on the
// simulated adapter: tables to images, files, store, online runs.

#include "userflashprompt.h"
#include "listview.h"
#include "udslistmodel.h"
#include "dialogcan2lin.h"
#include "dialogcanrelay.h"
#include "dialogcanrelaytype.h"
#include "bridgeimages.h"
#include "englishui.h"
#include "fitcontents.h"
#include "metatypes.h"
#include "offlinestore.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "scriptedfiledialog.h"
#include "hexfield.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

const uint32_t kDev = 0x53000101;

DEV_STATE openDevice(uint32_t handle = kDev, uint32_t firmware = 0x01080001)
{
    podsim::DeviceSetup s;
    s.handle = handle;
    s.product = "PODLCANB";
    s.canfd = 0;
    s.linChannels = 2;
    s.firmware = firmware;
    std::string e;
    podsim::createDevice(s, &e);
    DEV_OpenUsb(int(handle));
    for (int ch = 0; ch < 2; ++ch) {
        CAN_INIT_CONFIG c = {};
        CAN_CalcBaudRate(int(handle), &c, 500000);
        CAN_InitChannel(int(handle), uint8_t(ch), &c);
        CAN_StartReceive(int(handle), uint8_t(ch));
    }
    LIN_EX_Init(int(handle), 0, 19200, 1);
    DEV_STATE d;
    d.DevHandle = int32_t(handle);
    d.ModelName = QStringLiteral("KQV0503");
    d.CANChannelNum = 2;
    d.LINChannelNum = 2;
    d.CANChStarted[0] = d.CANChStarted[1] = 1;
    d.CANBusType[0] = d.CANBusType[1] = 1;
    d.LINChStarted[0] = 1;
    d.LINChBusType[0] = 2;
    d.LINConfig[0].Baudrate = 19200;
    d.LINConfig[0].MasterMode = 1;
    d.DeviceInfo.FirmwareVersion = firmware;
    d.DevTimer.start();
    return d;
}

// A CAN-to-LIN rule as a CAN FD adapter's master channel LIN2 stores it:
// CAN2, CAN FD with bit-rate switch, twelve CAN bytes.
CAN2LIN_DATA fdRule(uint32_t canId)
{
    CAN2LIN_DATA r = {};
    r.Mode = 0; // master write
    r.DataMode = 1;
    r.PeriodMs = 20;
    r.CANID = canId;
    r.CANFlags = uint8_t(1 << 3 | 5);
    r.CANDataLen = 12;
    for (int i = 0; i < 12; ++i)
        r.CANData[i] = uint8_t(0xA0 + i);
    r.LINFlags = uint8_t(1 | 8 | 2 << 4);
    r.LINChannel = 1;
    r.Sync = 0x55;
    r.PID = BridgeImage::linPid(0x11);
    r.LINData[0] = 1;
    r.LINData[1] = 2;
    r.Checksum = BridgeImage::linChecksum(r.PID, r.LINData, 2, true);
    return r;
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}


} // namespace

class TestBridgeDialogs : public QObject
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

    void can2LinTableToImage();
    void can2LinFilesAndTempFile();
    void can2LinKeepsReadRulesWithoutChannels();
    void truncatedImagesKeepTheTable_data();
    void truncatedImagesKeepTheTable();
    void can2LinStoreAndReadBack();
    void can2LinOnline();
    void dataCellsRefused_data();
    void dataCellsRefused();
    void can2LinShowsItsRulesWhole();
    void relayTypeChooser();
    void relayShowsItsRulesWhole();
    void relayRuleDetail();
    void relayTableAndFiles();
    void relayStarts();
    void relayStopsTheAdapterItStarted();
    void relayLeftRunningShowsInANewWindow();
};

void TestBridgeDialogs::can2LinTableToImage()
{
    ScriptedPrompter prompter;
    DialogCAN2LIN w({openDevice()});
    for (int i = 0; i < 3; ++i)
        w.on_pushButtonAddNew_clicked();
    QCOMPARE(ListView::rows(w.table()), 3);
    QVERIFY(ListView::tick(w.table(), 1, 0, false));
    QVERIFY(ListView::edit(w.table(), 0, 5, QStringLiteral("  1   2 3  ")));
    QVERIFY(ListView::edit(w.table(), 0, 10, QStringLiteral("AA BB")));
    QVERIFY(ListView::choose(w.table(), 0, 6, 1)); // CAN_R -> LIN_W
    QVERIFY(ListView::edit(w.table(), 0, 9, 0x10));
    // The rules are painted: no widget in a cell; IDs in hexadecimal, the
    // choices by their words, a classic channel offering only "CAN".
    for (int c = 0; c < w.table()->model()->columnCount(); ++c)
        QVERIFY(!w.table()->indexWidget(w.table()->model()->index(0, c)));
    QCOMPARE(ListView::text(w.table(), 0, 9), QStringLiteral("10"));
    QCOMPARE(ListView::text(w.table(), 0, 6), QStringLiteral("CAN_R -> LIN_W"));
    QCOMPARE(ListView::text(w.table(), 0, 3), QStringLiteral("CAN"));
    QCOMPARE(w.rules()->entries(0, 3), QStringList{QStringLiteral("CAN")});
    QCOMPARE(ListView::text(w.table(), 0, 11), DialogCAN2LIN::tr("增强校验"));
    const QByteArray img = w.buildImage();
    QCOMPARE(img.size(), 312);
    QCOMPARE(uint8_t(img.at(84)), uint8_t(2));
    QCOMPARE(uint8_t(img.at(88 + 0)), uint8_t(0));    // mode 0 on a master channel
    QCOMPARE(uint8_t(img.at(88 + 23)), uint8_t(3));   // CAN length
    QCOMPARE(uint8_t(img.at(88 + 99)), uint8_t(0x50));
    QCOMPARE(uint8_t(img.at(88 + 102)), uint8_t(0x49));
    QCOMPARE(uint8_t(img.at(88 + 108)), uint8_t(0x49));
    QCOMPARE(uint8_t(img.at(200 + 0)), uint8_t(1));   // "CAN_W <- LIN_R" on a master: mode 1
    QCOMPARE(uint8_t(img.at(44 + 18)), uint8_t(1));   // CAN1 entry enabled
    QCOMPARE(uint8_t(img.at(12 + 5)), uint8_t(1));    // LIN1 entry enabled
    QVERIFY(prompter.prompts().isEmpty());
    // 64 rows at most.
    for (int i = 3; i < 64; ++i)
        w.on_pushButtonAddNew_clicked();
    w.on_pushButtonAddNew_clicked();
    QCOMPARE(ListView::rows(w.table()), 64);
    QCOMPARE(prompter.texts().last(), QStringLiteral("At most 64 rows can be added!"));
}

void TestBridgeDialogs::can2LinFilesAndTempFile()
{
    QTemporaryDir dir;
    const QString clf = dir.filePath(QStringLiteral("rules.clf"));
    QList<DEV_STATE> devices{openDevice()};
    {
        ScriptedPrompter prompter;
        ScriptedFileDialog files;
        DialogCAN2LIN w(devices);
        w.on_pushButtonAddNew_clicked();
        QVERIFY(ListView::edit(w.table(), 0, 8, QStringLiteral("250")));
        files.acceptNext({clf});
        w.on_pushButtonSaveFile_clicked();
        QFile f(clf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.size(), qint64(88 + 112));
        w.on_pushButtonClear_clicked();
        files.acceptNext({clf});
        w.on_pushButtonOpenFile_clicked();
        QCOMPARE(ListView::rows(w.table()), 1);
        QCOMPARE(ListView::text(w.table(), 0, 8), QStringLiteral("250"));
        w.close(); // keeps the table in the temporary file
        QVERIFY(prompter.prompts().isEmpty());
    }
    QCOMPARE(QFileInfo(DialogCAN2LIN(devices).tempFileName()).size(), qint64(200));
    {
        // CAN and LIN on different adapters: save refuses before touching
        // the file, and closing leaves the temporary file as it was.
        DEV_STATE other = openDevice(0x53000102);
        ScriptedPrompter prompter;
        ScriptedFileDialog files;
        DialogCAN2LIN w({devices.first(), other});
        QCOMPARE(ListView::rows(w.table()), 1); // loaded from the temporary file
        w.findChild<QComboBox *>(QStringLiteral("comboBoxLINDevAndChannel"))->setCurrentIndex(1);
        files.acceptNext({clf});
        prompter.enqueue(QMessageBox::Yes); // the file exists: replace it
        w.on_pushButtonSaveFile_clicked();
        QCOMPARE(prompter.texts().size(), 2);
        QVERIFY(prompter.texts().first().contains(QDir::toNativeSeparators(clf)));
        QCOMPARE(prompter.texts().last(), QStringLiteral("Please choose CAN and LIN of the same device!"));
        QCOMPARE(QFileInfo(clf).size(), qint64(200));
        w.close();
        QCOMPARE(QFileInfo(w.tempFileName()).size(), qint64(200));
    }
    {
        // Wrong and broken files: a message, the table unchanged.
        ScriptedPrompter prompter;
        ScriptedFileDialog files;
        DialogCAN2LIN w(devices);
        const QString bad = dir.filePath(QStringLiteral("bad.clf"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(BridgeImage::buildRelay({}, {CAN_RELAY_DATA{}}));
        f.close();
        files.acceptNext({bad});
        w.on_pushButtonOpenFile_clicked();
        const QString empty = dir.filePath(QStringLiteral("empty.clf"));
        QFile e(empty);
        QVERIFY(e.open(QIODevice::WriteOnly));
        e.close();
        files.acceptNext({empty});
        w.on_pushButtonOpenFile_clicked();
        QCOMPARE(prompter.texts(), (QStringList{QStringLiteral("No CAN2LIN configuration data!"), QStringLiteral("The file is too large or empty!")}));
        QCOMPARE(ListView::rows(w.table()), 1);
    }
}

// The kept table read while no channel is started: closing and saving give
// the rules back byte for byte; an edit against started channels encodes
// the table again.
void TestBridgeDialogs::can2LinKeepsReadRulesWithoutChannels()
{
    QTemporaryDir dir;
    const QByteArray image = BridgeImage::buildCan2Lin({}, {fdRule(0x123), fdRule(0x80000456u)});
    const QString temp = DialogCAN2LIN({}).tempFileName();
    writeBytes(temp, image);
    {
        ScriptedPrompter prompter;
        ScriptedFileDialog files;
        DialogCAN2LIN w({});
        QCOMPARE(ListView::rows(w.table()), 2);
        const QString clf = dir.filePath(QStringLiteral("kept.clf"));
        files.acceptNext({clf});
        w.on_pushButtonSaveFile_clicked();
        QCOMPARE(readBytes(clf), image);
        w.on_pushButtonWrite_clicked(); // no device to store into
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Please choose CAN and LIN of the same device!")});
        w.close();
    }
    QCOMPARE(readBytes(temp), image);
    {
        ScriptedPrompter prompter;
        DialogCAN2LIN w({openDevice()});
        QCOMPARE(ListView::rows(w.table()), 2);
        w.close(); // unchanged: kept as read
        QCOMPARE(readBytes(temp), image);
    }
    {
        // Edited against a classic adapter, the CAN FD rules are not
        // encoded as classic frames of eight bytes: storing names each
        // rule's cell and what the adapter lacks, and the kept file stays
        // as it was read.
        ScriptedPrompter prompter;
        DialogCAN2LIN w({openDevice()});
        QVERIFY(ListView::edit(w.table(), 0, 8, QStringLiteral("7")));
        podsim::clearCallLog();
        w.on_pushButtonWrite_clicked();
        DeviceLimits::Report lacks;
        for (int row : {0, 1})
            lacks.addCell(row, DialogCAN2LIN::tr("CAN类型"), DeviceLimits::noCanFd());
        QCOMPARE(prompter.texts(), QStringList{lacks.text()});
        QCOMPARE(podsim::callCount("DEV_WriteUserData"), 0);
        w.close();
        QCOMPARE(readBytes(temp), image);
    }
}

void TestBridgeDialogs::truncatedImagesKeepTheTable_data()
{
    QTest::addColumn<bool>("relay");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<int>("rows");
    const QString none = QStringLiteral("The file is incomplete: it holds no complete rule. The table is kept.");
    QByteArray lin = BridgeImage::buildCan2Lin({}, {fdRule(1), fdRule(2)});
    QByteArray relay = BridgeImage::buildRelay({}, {CAN_RELAY_DATA{}, CAN_RELAY_DATA{}});
    const uint32_t thousand = 1000;
    QByteArray linPromise = lin.left(BridgeImage::kCan2LinBodyStart);
    std::memcpy(linPromise.data() + BridgeImage::kCan2LinBodyStart - 4, &thousand, 4);
    QByteArray relayPromise = relay.left(BridgeImage::kRelayBodyStart);
    std::memcpy(relayPromise.data() + BridgeImage::kRelayBodyStart - 4, &thousand, 4);
    QTest::newRow("CAN-LIN: 1000 promised, none present") << false << linPromise << none << 2;
    QTest::newRow("CAN-LIN: the only rule cut short")
        << false << BridgeImage::buildCan2Lin({}, {fdRule(1)}).left(88 + 50) << none << 2;
    QTest::newRow("CAN-LIN: five bytes") << false << lin.left(5) << none << 2;
    QTest::newRow("CAN-LIN: head cut short") << false << lin.left(40) << none << 2;
    QTest::newRow("CAN-LIN: second rule cut short")
        << false << lin.left(88 + 112 + 30) << QStringLiteral("The file is incomplete: only the first 1 complete rules were read!") << 1;
    QTest::newRow("relay: 1000 promised, none present") << true << relayPromise << none << 2;
    QTest::newRow("relay: the only rule cut short")
        << true << BridgeImage::buildRelay({}, {CAN_RELAY_DATA{}}).left(60 + 100) << none << 2;
    QTest::newRow("relay: five bytes") << true << relay.left(5) << none << 2;
    QTest::newRow("relay: second rule cut short")
        << true << relay.left(60 + 168 + 30) << QStringLiteral("The file is incomplete: only the first 1 complete rules were read!") << 1;
}

// A cut-short file warns; with no complete rule the table stays as it was.
void TestBridgeDialogs::truncatedImagesKeepTheTable()
{
    QFETCH(bool, relay);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(relay ? QStringLiteral("cut.crf") : QStringLiteral("cut.clf"));
    writeBytes(path, bytes);
    ScriptedPrompter prompter;
    ScriptedFileDialog files;
    std::unique_ptr<QDialog> w;
    QTableView *table = nullptr;
    if (relay) {
        auto *r = new DialogCanRelay({openDevice()});
        w.reset(r);
        r->on_pushButtonAddNew_clicked();
        r->on_pushButtonAddNew_clicked();
        QVERIFY(ListView::edit(r->table(), 0, 8, QStringLiteral("99")));
        table = r->table();
        files.acceptNext({path});
        r->on_pushButtonOpenFile_clicked();
    } else {
        auto *c = new DialogCAN2LIN({openDevice()});
        w.reset(c);
        c->on_pushButtonClear_clicked();
        c->on_pushButtonAddNew_clicked();
        c->on_pushButtonAddNew_clicked();
        QVERIFY(ListView::edit(c->table(), 0, 8, QStringLiteral("99")));
        table = c->table();
        files.acceptNext({path});
        c->on_pushButtonOpenFile_clicked();
    }
    QFETCH(QString, warning);
    QFETCH(int, rows);
    QCOMPARE(prompter.texts(), QStringList{warning});
    QCOMPARE(ListView::rows(table), rows);
    if (rows == 2) // kept as it was
        QCOMPARE(ListView::text(table, 0, 8), QStringLiteral("99"));
}

void TestBridgeDialogs::can2LinStoreAndReadBack()
{
    ScriptedPrompter prompter(QMessageBox::Yes);
    DialogCAN2LIN w({openDevice(kDev, 0x01070000)});
    w.on_pushButtonClear_clicked();
    w.on_pushButtonAddNew_clicked();
    w.on_pushButtonAddNew_clicked();
    w.on_pushButtonWrite_clicked();
    // Firmware 1.7.0 asks first; then the store runs in a worker.
    QTRY_COMPARE(prompter.prompts().size(), 2);
    QCOMPARE(prompter.prompts().at(0).title, QStringLiteral("Notice"));
    QCOMPARE(prompter.prompts().at(1).text, UserFlashPrompt::messageOf(UserFlash::Result::Ok, {}));
    w.on_pushButtonClear_clicked();
    w.on_pushButtonReadFromChip_clicked();
    QTRY_COMPARE(ListView::rows(w.table()), 2);

    // Declined question: nothing erased.
    prompter.clear();
    prompter.setDefaultAnswer(QMessageBox::No);
    podsim::clearCallLog();
    w.on_pushButtonWrite_clicked();
    QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 0);
    QCOMPARE(prompter.prompts().size(), 1);
}

void TestBridgeDialogs::can2LinOnline()
{
    ScriptedPrompter prompter;
    DialogCAN2LIN w({openDevice()});
    w.on_pushButtonClear_clicked();
    w.on_pushButtonAddNew_clicked();
    QSignalSpy pauseCan(&w, &DialogCAN2LIN::setCANGetDataPauseFlag);
    QSignalSpy pauseLin(&w, &DialogCAN2LIN::setLINGetDataPauseFlag);
    w.on_pushButtonConvertOnline_clicked();
    QVERIFY(w.converting());
    QCOMPARE(pauseCan.size(), 1);
    QCOMPARE(pauseCan.first().at(2).toBool(), true);
    QCOMPARE(pauseLin.size(), 0); // a master channel is not paused
    // Closing stops the conversion and resumes the reception.
    w.close();
    QVERIFY(!w.converting());
    QCOMPARE(pauseCan.size(), 2);
    QCOMPARE(pauseCan.last().at(2).toBool(), false);
}

// A rule's data cell that is no hex bytes, or holds more than its frame, is
// refused with its row and column before anything is stored or run: no
// byte read as 0, masked or cut reaches the adapter.
void TestBridgeDialogs::dataCellsRefused_data()
{
    QTest::addColumn<bool>("relay");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("problem");
    QTest::newRow("CAN to LIN, CAN data") << false << 5 << "11 2G 33" << DialogCAN2LIN::tr("CAN数据")
                                          << HexField::problemOf(QStringLiteral("11 2G 33"));
    QTest::newRow("CAN to LIN, LIN data") << false << 10 << "11 1FF" << DialogCAN2LIN::tr("LIN数据")
                                          << HexField::problemOf(QStringLiteral("11 1FF"));
    QTest::newRow("CAN to LIN, nine bytes") << false << 10 << "1 2 3 4 5 6 7 8 9" << DialogCAN2LIN::tr("LIN数据")
                                            << HexField::tooManyBytes(9, 8);
    QTest::newRow("relay, CAN1 data") << true << 5 << "GG" << DialogCanRelay::tr("CAN1_数据")
                                      << HexField::problemOf(QStringLiteral("GG"));
}

void TestBridgeDialogs::dataCellsRefused()
{
    QFETCH(bool, relay);
    QFETCH(int, column);
    QFETCH(QString, cell);
    QFETCH(QString, title);
    QFETCH(QString, problem);
    const QString refusal = HexField::cellRefusal(0, title, problem);
    ScriptedPrompter prompter(QMessageBox::Yes);
    podsim::clearCallLog();
    if (!relay) {
        DialogCAN2LIN w({openDevice(kDev, 0x01070000)});
        w.on_pushButtonClear_clicked();
        w.on_pushButtonAddNew_clicked();
        QVERIFY(ListView::edit(w.table(), 0, column, cell));
        QVERIFY(w.buildImage(false).isEmpty());
        w.on_pushButtonWrite_clicked();
        w.on_pushButtonConvertOnline_clicked();
        QVERIFY(!w.converting());
        // Said by the store and by the online conversion alike.
        QCOMPARE(prompter.texts().count(refusal), 2);
    } else {
        DialogCanRelay w({openDevice()});
        w.on_pushButtonAddNew_clicked();
        QVERIFY(ListView::edit(w.table(), 0, column, cell));
        unsigned char tran = 1;
        DialogCanRelay::setChooser([&](unsigned char, unsigned char *t, unsigned char *r) {
            *t = 0x88;
            *r = tran;
            return true;
        });
        w.on_pushButtonConvertOnline_clicked(); // software relay
        QVERIFY(!w.running());
        tran = 0;
        w.on_pushButtonConvertOnline_clicked(); // the stored rule relay
        QVERIFY(!w.running());
        DialogCanRelay::setChooser({});
        QCOMPARE(prompter.texts(), (QStringList{refusal, refusal}));
        QCOMPARE(podsim::callCount("CAN_SetRelay"), 0);
    }
    QCOMPARE(podsim::callCount("DEV_WriteUserData"), 0);
    QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 0);
    QCOMPARE(podsim::callCount("DEV_EraseUserData"), 0);
}

// On a 1600 px screen the window shows its rules' twelve columns side by
// side, every cell and title whole, and its buttons say what they do.
void TestBridgeDialogs::can2LinShowsItsRulesWhole()
{
    ScriptedPrompter prompter;
    DialogCAN2LIN w({openDevice()});
    w.on_pushButtonClear_clicked();
    w.on_pushButtonAddNew_clicked();
    w.on_pushButtonAddNew_clicked();
    QVERIFY(ListView::edit(w.table(), 0, 5, QStringLiteral("11 22 33 44")));
    QVERIFY(ListView::edit(w.table(), 1, 10, QStringLiteral("AA BB")));
    QVERIFY(ListView::edit(w.table(), 1, 4, 0x1FFFFFFF));
    FitContents::setScreenSize(QSize(1600, 1000));
    auto restore = qScopeGuard([] { FitContents::setScreenSize(QSize()); });
    FitContents::apply(&w);
    w.resize(FitContents::screenRoom(&w).width(), w.height());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_COMPARE(ListView::firstColumnOutside(w.table()), QString());
    QCOMPARE(ListView::firstCutCell(w.table()), QString());
    for (const QPushButton *b : w.findChildren<QPushButton *>())
        QVERIFY2(b->text().contains(QRegularExpression(QStringLiteral("\\w"))), qPrintable(b->objectName()));
}

// On a 1600 px screen the relay window shows its rules' fourteen columns
// side by side, every cell and title whole: a rule sending eight bytes of
// its own on CAN2, one matching eight bytes on CAN1.
void TestBridgeDialogs::relayShowsItsRulesWhole()
{
    ScriptedPrompter prompter;
    DialogCanRelay w({openDevice()});
    w.on_pushButtonAddNew_clicked();
    w.on_pushButtonAddNew_clicked();
    QVERIFY(ListView::edit(w.table(), 0, 1, 0x1FFFFFFF));
    QVERIFY(ListView::choose(w.table(), 0, 3, 1));
    QVERIFY(ListView::choose(w.table(), 0, 6, 2));
    QVERIFY(ListView::choose(w.table(), 0, 7, 1));
    QVERIFY(ListView::edit(w.table(), 0, 13, QStringLiteral("11 22 33 44 55 66 77 88")));
    QVERIFY(ListView::choose(w.table(), 1, 4, 1));
    QVERIFY(ListView::edit(w.table(), 1, 5, QStringLiteral("AA BB CC DD EE FF 00 11")));
    QVERIFY(ListView::edit(w.table(), 1, 8, QStringLiteral("10000")));
    FitContents::setScreenSize(QSize(1600, 1000));
    auto restore = qScopeGuard([] { FitContents::setScreenSize(QSize()); });
    FitContents::apply(&w);
    FitContents::fitScreen(&w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_COMPARE(ListView::firstColumnOutside(w.table()), QString());
    QCOMPARE(ListView::firstCutCell(w.table()), QString());
    QVERIFY(w.width() <= FitContents::screenRoom(&w).width());
}

// The bus types and frame formats are edited below the table for the
// current rule; the rule's bytes follow.
void TestBridgeDialogs::relayRuleDetail()
{
    ScriptedPrompter prompter;
    DialogCanRelay w({openDevice()});
    auto *label = w.findChild<QLabel *>(QStringLiteral("labelRuleDetail"));
    auto *format2 = w.findChild<QComboBox *>(QStringLiteral("comboBoxCAN2FrameFormat"));
    auto *bus1 = w.findChild<QComboBox *>(QStringLiteral("comboBoxCAN1BusType"));
    QVERIFY(label && format2 && bus1);
    QVERIFY(!format2->isEnabled());
    w.on_pushButtonAddNew_clicked();
    w.on_pushButtonAddNew_clicked();
    // A new rule is the current one.
    QCOMPARE(label->text(), QStringLiteral("Rule 2:"));
    QVERIFY(format2->isEnabled());
    QCOMPARE(format2->currentText(), DialogCanRelay::tr("数据帧"));
    // A classic adapter offers classic CAN alone.
    QCOMPARE(bus1->count(), 1);
    w.table()->setCurrentIndex(w.table()->model()->index(0, 1));
    QCOMPARE(label->text(), QStringLiteral("Rule 1:"));
    format2->setCurrentIndex(1);
    emit format2->activated(1);
    QCOMPARE(ListView::text(w.table(), 0, 12), DialogCanRelay::tr("远程帧"));
    BridgeImage::RelayImage img;
    QCOMPARE(BridgeImage::parseRelay(w.listDataToRaw(), &img), BridgeImage::Parse::Ok);
    QCOMPARE(img.rules.size(), 2);
    QCOMPARE(int((img.rules.at(0).CAN2.ID >> 30) & 1), 1);
    QCOMPARE(int((img.rules.at(1).CAN2.ID >> 30) & 1), 0);
    QCOMPARE(int((img.rules.at(0).CAN1.ID >> 30) & 1), 0);
    // The boxes follow the table: another current rule, an edit in the
    // table, an emptied list.
    w.table()->setCurrentIndex(w.table()->model()->index(1, 1));
    QCOMPARE(format2->currentIndex(), 0);
    QVERIFY(ListView::choose(w.table(), 1, 12, 0));
    QCOMPARE(format2->currentIndex(), 0);
    const QByteArray bytes = w.listDataToRaw();
    w.on_pushButtonClear_clicked();
    QVERIFY(!format2->isEnabled());
    QCOMPARE(label->text(), QStringLiteral("Rule -:"));
    // Rules read back: the first is the current one.
    w.rawToListData(bytes);
    QCOMPARE(label->text(), QStringLiteral("Rule 1:"));
    QCOMPARE(format2->currentIndex(), 1);
}

void TestBridgeDialogs::relayTypeChooser()
{
    {
        DialogCANRelayType d(0x88);
        QCOMPARE(d.tranBox()->currentIndex(), 0);
        QCOMPARE(d.relayBox()->currentIndex(), 3);
        QVERIFY(d.note().contains(QStringLiteral("rules of the list")));
        d.on_buttonBox_accepted();
        QCOMPARE(int(d.getCANRelayType()), 0x88);
        QCOMPARE(int(d.getTranType()), 0);
    }
    {
        DialogCANRelayType d(0x01);
        QCOMPARE(d.note(), QStringLiteral("About the current conversion:"));
        d.on_buttonBox_accepted();
        QCOMPARE(int(d.getCANRelayType()), 0x01);
    }
    {
        DialogCANRelayType d(0x01);
        d.tranBox()->setCurrentIndex(1);
        QVERIFY(!d.relayBox()->isEnabled());
        QCOMPARE(d.relayBox()->currentIndex(), 3);
        d.on_buttonBox_accepted();
        QCOMPARE(int(d.getCANRelayType()), 0x88);
        QCOMPARE(int(d.getTranType()), 1);
        d.tranBox()->setCurrentIndex(0);
        QVERIFY(d.relayBox()->isEnabled());
        QVERIFY(d.note().contains(QStringLiteral("The adapter relays by the rules")));
    }
    {
        DialogCANRelayType d(0x88);
        d.relayBox()->setCurrentIndex(1);
        QVERIFY(d.note().contains(QStringLiteral("The adapter sends every frame received on CAN2")));
        d.on_buttonBox_accepted();
        QCOMPARE(int(d.getCANRelayType()), 0x10);
        QCOMPARE(int(d.getTranType()), 0);
    }
}

void TestBridgeDialogs::relayTableAndFiles()
{
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    ScriptedFileDialog files;
    DialogCanRelay w({openDevice()});
    for (int i = 0; i < 3; ++i)
        w.on_pushButtonAddNew_clicked();
    QVERIFY(ListView::tick(w.table(), 2, 0, false));
    QVERIFY(ListView::edit(w.table(), 0, 8, QStringLiteral("250")));
    QVERIFY(ListView::edit(w.table(), 0, 5, QStringLiteral(" 1  2   3 4 5 6 7 8 9 10 ")));
    // The rules are painted: no widget in a cell, the choices by their words.
    for (int c = 0; c < w.table()->model()->columnCount(); ++c)
        QVERIFY(!w.table()->indexWidget(w.table()->model()->index(0, c)));
    QCOMPARE(ListView::text(w.table(), 0, 6), QStringLiteral("CAN1->CAN2"));
    QVERIFY(ListView::choose(w.table(), 1, 7, 2));
    QCOMPARE(ListView::text(w.table(), 1, 7), DialogCanRelay::tr("屏蔽该帧"));
    QVERIFY(ListView::edit(w.table(), 1, 1, 0x7FF));
    QCOMPARE(ListView::text(w.table(), 1, 1), QStringLiteral("7FF"));
    QVERIFY(ListView::choose(w.table(), 1, 7, 0));
    // Ten bytes on a classic adapter are refused, never cut to eight.
    QVERIFY(w.listDataToRaw().isEmpty());
    DeviceLimits::Report lacks;
    lacks.addCell(0, DialogCanRelay::tr("CAN1_数据"), DeviceLimits::bytesPerFrame(8, 10));
    QCOMPARE(prompter.texts(), QStringList{lacks.text()});
    prompter.clear();
    QVERIFY(ListView::edit(w.table(), 0, 5, QStringLiteral(" 1  2   3 4 5 6 7 8 ")));
    const QByteArray img = w.listDataToRaw();
    QCOMPARE(img.size(), 396);
    QCOMPARE(uint8_t(img.at(60 + 15)), uint8_t(8)); // eight bytes on a classic adapter
    const QString crf = dir.filePath(QStringLiteral("r.crf"));
    files.acceptNext({crf});
    w.on_pushButtonSaveFile_clicked();
    w.on_pushButtonClear_clicked();
    files.acceptNext({crf});
    w.on_pushButtonOpenFile_clicked();
    QCOMPARE(ListView::rows(w.table()), 2);
    QCOMPARE(ListView::text(w.table(), 0, 8), QStringLiteral("250"));
    QVERIFY(prompter.prompts().isEmpty());
    // No device offered: adding and saving refuse; an existing file stays.
    DialogCanRelay none({});
    none.on_pushButtonAddNew_clicked();
    files.acceptNext({crf});
    prompter.enqueue(QMessageBox::Yes); // the file exists: replace it
    none.on_pushButtonSaveFile_clicked();
    QCOMPARE(prompter.texts().size(), 3);
    QCOMPARE(prompter.texts().first(), QStringLiteral("Please start both CAN channels first!"));
    QVERIFY(prompter.texts().at(1).contains(QDir::toNativeSeparators(crf)));
    QCOMPARE(prompter.texts().last(), QStringLiteral("Please start both CAN channels first!"));
    QCOMPARE(QFileInfo(crf).size(), qint64(396));
}

void TestBridgeDialogs::relayStarts()
{
    ScriptedPrompter prompter(QMessageBox::Yes);
    DialogCanRelay w({openDevice()});
    w.on_pushButtonAddNew_clicked();
    QSignalSpy pause(&w, &DialogCanRelay::setCANGetDataPauseFlag);
    unsigned char type = 0x88, tran = 1;
    DialogCanRelay::setChooser([&](unsigned char, unsigned char *t, unsigned char *r) {
        *t = type;
        *r = tran;
        return true;
    });
    // Software relay: both channels paused, then resumed on stop.
    w.on_pushButtonConvertOnline_clicked();
    QVERIFY(w.running());
    QCOMPARE(pause.size(), 2);
    w.on_pushButtonConvertOnline_clicked();
    QVERIFY(!w.running());
    QCOMPARE(pause.size(), 4);
    QCOMPARE(pause.last().at(2).toBool(), false);
    // Fixed relay 0x11 in the adapter.
    type = 0x11;
    tran = 0;
    podsim::clearCallLog();
    w.on_pushButtonConvertOnline_clicked();
    QVERIFY(w.running());
    QCOMPARE(podsim::callLog("CAN_SetRelay").front().args, std::string("17"));
    // Closing with the adapter relay running asks; Yes switches it off.
    w.close();
    QCOMPARE(prompter.prompts().last().title, QStringLiteral("Notice"));
    QCOMPARE(podsim::callLog("CAN_SetRelay").back().args, std::string("0"));
    QVERIFY(!w.running());
    // A refused relay code leaves the window stopped.
    podsim::failCall("CAN_SetRelay", -5, 1);
    prompter.clear();
    w.on_pushButtonConvertOnline_clicked();
    QVERIFY(!w.running());
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Setting the relay state failed!")});
    // The stored rule relay: the image is stored, verified, then run.
    type = 0x88;
    prompter.clear();
    podsim::clearFaults();
    w.on_pushButtonConvertOnline_clicked();
    QTRY_VERIFY(w.running());
    QCOMPARE(podsim::callLog("CAN_SetRelay").back().args, std::string("136"));
    w.on_pushButtonConvertOnline_clicked();
    QVERIFY(!w.running());
    DialogCanRelay::setChooser({});
}

// "No" to switching the adapter's relay off closes the window with the
// relay running; a relay window opened later shows it running on that
// adapter and stops it.
void TestBridgeDialogs::relayLeftRunningShowsInANewWindow()
{
    ScriptedPrompter prompter(QMessageBox::No);
    const DEV_STATE first = openDevice(), second = openDevice(0x53000102);
    DialogCanRelay::setChooser([](unsigned char, unsigned char *t, unsigned char *r) {
        *t = 0x11;
        *r = 0;
        return true;
    });
    const auto relays = [] {
        QList<uint32_t> out;
        for (const podsim::RunningWorkEntry &w : podsim::runningWork())
            if (w.kind == "relay")
                out << w.handle;
        return out;
    };
    {
        DialogCanRelay w({first, second});
        auto *box = w.findChild<QComboBox *>(QStringLiteral("comboBoxCANDevAndChannel"));
        box->setCurrentIndex(1);
        w.on_pushButtonConvertOnline_clicked();
        QVERIFY(w.running());
        w.show();
        QVERIFY(w.close());
        QCOMPARE(prompter.prompts().size(), 1);
    }
    QCOMPARE(relays(), QList<uint32_t>{0x53000102});
    DialogCanRelay w({first, second});
    auto *box = w.findChild<QComboBox *>(QStringLiteral("comboBoxCANDevAndChannel"));
    QVERIFY(w.running());
    QVERIFY(w.hasRunningWork());
    QVERIFY(box->currentText().contains(QLatin1String("53000102")));
    QVERIFY(!box->isEnabled());
    auto *convert = w.findChild<QPushButton *>(QStringLiteral("pushButtonConvertOnline"));
    QCOMPARE(convert->text(), QStringLiteral("Stop conversion"));
    podsim::clearCallLog();
    convert->click();
    QVERIFY(!w.running());
    QVERIFY(relays().isEmpty());
    const auto calls = podsim::callLog("CAN_SetRelay");
    QCOMPARE(int(calls.size()), 1);
    QCOMPARE(calls.front().handle, (long long)0x53000102);
    // Switched off: the next window starts idle.
    DialogCanRelay again({first, second});
    QVERIFY(!again.running());
    DialogCanRelay::setChooser({});
}

void TestBridgeDialogs::relayStopsTheAdapterItStarted()
{
    ScriptedPrompter prompter(QMessageBox::Yes);
    const DEV_STATE first = openDevice(), second = openDevice(0x53000102);
    DialogCanRelay w({first, second});
    auto *box = w.findChild<QComboBox *>(QStringLiteral("comboBoxCANDevAndChannel"));
    QCOMPARE(box->count(), 2);
    DialogCanRelay::setChooser([](unsigned char, unsigned char *t, unsigned char *r) {
        *t = 0x11;
        *r = 0;
        return true;
    });
    w.on_pushButtonConvertOnline_clicked();
    QVERIFY(w.running());
    QCOMPARE(podsim::callLog("CAN_SetRelay").back().handle, (long long)kDev);
    // The box is locked while the adapter relays; even a changed entry does
    // not move the stop to another adapter.
    QVERIFY(!box->isEnabled());
    box->setCurrentIndex(1);
    w.on_DevStateChanged({first, second});
    podsim::clearCallLog();
    // The adapter refuses to switch off: a message, and the window still runs.
    podsim::failCall("CAN_SetRelay", -5, 1);
    w.on_pushButtonConvertOnline_clicked();
    QVERIFY(w.running());
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Setting the relay state failed!")});
    // Closing asks, the stop is refused again: the window stays open.
    w.show();
    podsim::failCall("CAN_SetRelay", -5, 1);
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QVERIFY(w.running());
    podsim::clearFaults();
    podsim::clearCallLog();
    w.on_pushButtonConvertOnline_clicked();
    QVERIFY(!w.running());
    QVERIFY(box->isEnabled());
    const auto calls = podsim::callLog("CAN_SetRelay");
    QCOMPARE(int(calls.size()), 1);
    QCOMPARE(calls.front().handle, (long long)kDev);
    QCOMPARE(calls.front().args, std::string("0"));
    DialogCanRelay::setChooser({});
}

FERRO_TEST_MAIN(TestBridgeDialogs)
#include "tst_bridge_dialogs.moc"
