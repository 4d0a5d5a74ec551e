// The key-triggered sending window on the simulated adapter: the class
// table, the combination rows, images built from list files (read as the
// send pages read them), stored and read back into the tables and new list
// files, and the refusals.

#include "userflashprompt.h"
#include "dialogcanlinkey.h"
#include "userpaths.h"
#include "englishui.h"
#include "fitcontents.h"
#include "keylistframes.h"
#include "listfile.h"
#include "metatypes.h"
#include "offlinestore.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include "listview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <cstring>

namespace {

// Sets up the same device on both sides of a test: handle, LIN count and firmware go to the
// simulator and into the returned DEV_STATE, which is what the window is given. Keep the two in
// step, or the window would judge a device the simulator doesn't have. The default firmware is one
// with which both the single-key and the combination store succeed.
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
    // One model name for all devices made here; singleKeyRefusals changes it in its own copy to
    // reach the firmware exemption that goes by the name.
    d.ModelName = QStringLiteral("KQV0503");
    d.CANFDSupport = 1;
    d.CANChannelNum = 2;
    d.LINChannelNum = linChannels;
    // Channels are marked as started because a write refuses to send on a CAN channel that isn't.
    // singleKeyRefusals clears one of these flags in its copy to provoke that refusal.
    for (int i = 0; i < 2; ++i) {
        d.CANChStarted[i] = 1;
        d.CANFDConfig[i].NBT_BRP = 2;
        d.CANFDConfig[i].NBT_SEG1 = 63;
    }
    // Bounded by 4 as well as by the channel count, so a larger count leaves the later LIN entries
    // unset.
    for (int i = 0; i < linChannels && i < 4; ++i) {
        d.LINChStarted[i] = 1;
        d.LINConfig[i].Baudrate = 19200;
    }
    d.DeviceInfo.FirmwareVersion = firmware;
    return d;
}

// A CAN frame whose data counts up from 1, so len 3 gives 01 02 03. The rest of the record stays
// zero, which keeps frames comparable byte by byte.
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
    // The upper four bits are the data length, here 2, matching the two bytes set below. The lower
    // 9 is what the list reader gives a master write with the enhanced checksum, as the "LIN rows"
    // case shows with 3c/29.
    r.FrameInfo = 0x29;
    r.Sync = 0x55;
    r.FrameID = id;
    r.Data[0] = 0x11;
    r.Data[1] = 0x22;
    return r;
}

using Cols = DialogCANLINKey;

// A single-key row as a user sets it: ticked, its pin, type and channel
// chosen (the channel after the type, which offers the channels), its list
// file typed.
void setRow(QTableView *t, int row, int pin, int type, int channel, const QString &file)
{
    // The arguments pin, type and channel are entry positions in the drop-downs, not channel
    // numbers: type 0 is CAN and 1 is LIN, channel 2 is both channels on a two-channel device. The
    // file goes in last because a change of type drops a list of the other kind. A QVERIFY that
    // fails here marks the test as failed but returns from this helper alone; the calling test
    // runs on.
    QVERIFY(ListView::tick(t, row, Cols::SSel, true));
    QVERIFY(ListView::choose(t, row, Cols::SPin, pin));
    QVERIFY(ListView::choose(t, row, Cols::SType, type));
    QVERIFY(ListView::choose(t, row, Cols::SChannel, channel));
    QVERIFY(ListView::edit(t, row, Cols::SFile, file));
}

} // namespace

// The tests drive real DialogCANLINKey windows through their tables, boxes and buttons while
// podsim stands in for the adapter. ScriptedPrompter collects the message boxes, so a test
// compares their texts instead of blocking on them, and podsim's call log shows whether the
// adapter was touched. A store or read goes on after the click returns, hence the QTRY_ checks
// that keep the event loop turning until it has ended.
class TestBridgeKeyTrigger : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerCoreMetaTypes();
        // The expected prompts and cell texts below are the English ones, so nothing else is worth
        // running if this fails.
        QVERIFY(EnglishUi::install());
    }
    // Qt Test calls this before each test function and again for each data row, so the rows of
    // goingAwayEndsTheStoreOrRead can all create the same handle.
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
    void listsReadAsTheSendPagesRead_data();
    void listsReadAsTheSendPagesRead();
    void listsTheKeyCannotTakeAreRefused();
    void goingAwayEndsTheStoreOrRead_data();
    void goingAwayEndsTheStoreOrRead();

private:
    // Shared by all tests and removed with the test object. List files in it are named by kind and
    // frame count alone, so two lists of the same kind and count are one file and the later call
    // overwrites the earlier.
    QTemporaryDir m_dir;
    // Writes a list of 8-byte frames with rising identifiers and returns its path. Bit 31 in the
    // default identifier marks an extended frame, the form the reader gives back: 18FF0102
    // extended is read as 98FF0102.
    QString canList(int frames, uint32_t id = 0x18FF0102u | 0x80000000u)
    {
        QList<OFFLINE_CAN_DATA> r;
        for (int i = 0; i < frames; ++i)
            r << canFrame(id + uint32_t(i), 8);
        const QString path = m_dir.filePath(QStringLiteral("c%1.canlist").arg(frames));
        KeyListFrames::writeCan(path, r);
        return path;
    }
    QString linList(int frames)
    {
        QList<OFFLINE_LIN_DATA> r;
        // Keeps the identifier between 0x10 and 0x3F: frame 47 gets 0x3F and frame 48 starts again
        // at 0x10. Without the remainder, long lists such as linList(128) would run past six bits
        // and their rows would be refused.
        for (int i = 0; i < frames; ++i)
            r << linFrame(uint8_t(0x10 + i % 0x30)); // identifiers of six bits
        const QString path = m_dir.filePath(QStringLiteral("l%1.linlist").arg(frames));
        KeyListFrames::writeLin(path, r);
        return path;
    }
};

// Checks which keys a device offers and how the cells of one row depend on each other. Setting up
// windows and editing rows must not raise a prompt, which the last line verifies.
void TestBridgeKeyTrigger::classTable()
{
    ScriptedPrompter prompter;
    {
        DialogCANLINKey w({});
        // Without a device there are no rows, yet all eight boxes can be ticked; it is the choice
        // of a device that disables some.
        QCOMPARE(ListView::rows(w.singleTable()), 0);
        for (int i = 0; i < 8; ++i)
            QVERIFY(w.keyBox(i)->isEnabled() && !w.keyBox(i)->isChecked());
    }
    {
        DialogCANLINKey w({openDevice(0x45000101, 2)});
        QTableView *t = w.singleTable();
        // Two LIN keys and four digital inputs. The table leaves out keys the device lacks while
        // the boxes keep fixed places, LIN1 to LIN4 at 0 to 3 and DI0 to DI3 at 4 to 7, so the
        // same input P10 is row 2 here but box 4.
        QCOMPARE(ListView::rows(t), 6);
        QCOMPARE(ListView::text(t, 2, Cols::SPin), QStringLiteral("P10"));
        QVERIFY(!w.keyBox(2)->isEnabled() && !w.keyBox(3)->isEnabled());
        QCOMPARE(w.keyBox(4)->text(), QStringLiteral("DI0(P10)"));
        QCOMPARE(ListView::text(t, 0, Cols::STrigger), QStringLiteral("Falling Edge"));
        // CAN -> LIN offers the class's LIN channels and keeps only a LIN
        // list; the same type again keeps the row's channel and file.
        QVERIFY(ListView::edit(t, 0, Cols::SFile, QStringLiteral("/x/a.canlist")));
        QVERIFY(ListView::edit(t, 1, Cols::SFile, QStringLiteral("/x/b.linlist")));
        // Moves the channel off its default first, otherwise the check after choosing CAN again
        // couldn't tell a kept channel from one that was reset.
        QVERIFY(ListView::choose(t, 0, Cols::SChannel, 2));
        QVERIFY(ListView::choose(t, 0, Cols::SType, 0));
        QCOMPARE(ListView::text(t, 0, Cols::SChannel), QStringLiteral("CAN1&CAN2"));
        QVERIFY(ListView::choose(t, 0, Cols::SType, 1));
        QVERIFY(ListView::choose(t, 1, Cols::SType, 1));
        auto *rows = qobject_cast<SendListModel *>(t->model());
        QCOMPARE(rows->entries(0, Cols::SChannel),
                 (QStringList{QStringLiteral("LIN1"), QStringLiteral("LIN2"), QStringLiteral("LIN1&LIN2")}));
        // The row had CAN1&CAN2, the third entry. After the change to LIN it stands at the first
        // entry instead of keeping its position, and its .canlist is dropped, while row 1 keeps
        // the .linlist it already had.
        QCOMPARE(ListView::text(t, 0, Cols::SChannel), QStringLiteral("LIN1"));
        QVERIFY(ListView::text(t, 0, Cols::SFile).isEmpty());
        QCOMPARE(ListView::text(t, 1, Cols::SFile), QStringLiteral("/x/b.linlist"));
        // A choice no entry stands for is refused; the cell keeps its entry.
        QVERIFY(!ListView::edit(t, 1, Cols::SPin, QStringLiteral("LIN9")));
        QCOMPARE(ListView::text(t, 1, Cols::SPin), QStringLiteral("LIN2"));
    }
    {
        DialogCANLINKey w({openDevice(0x55000102, 4)});
        QCOMPARE(ListView::rows(w.singleTable()), 8);
        QCOMPARE(ListView::text(w.singleTable(), 7, Cols::SPin), QStringLiteral("DI3"));
    }
    QVERIFY(prompter.prompts().isEmpty());
}

// Checks that n ticked keys give 2^n rows, each row's value being its own number in n binary
// digits: three keys give 000 to 111, four give 0000 to 1111.
void TestBridgeKeyTrigger::combinationRows()
{
    ScriptedPrompter prompter;
    DialogCANLINKey w({openDevice(0x41000101, 1), openDevice(0x46000102, 4)});
    QTableView *combo = w.comboTable();
    QCOMPARE(ListView::rows(w.singleTable()), 1);
    QVERIFY(w.keyBox(0)->isEnabled() && !w.keyBox(1)->isEnabled());
    w.keyBox(0)->click();
    QCOMPARE(ListView::rows(combo), 2);
    QCOMPARE(ListView::text(combo, 1, Cols::CValue), QStringLiteral("1"));
    QVERIFY(!(combo->model()->flags(combo->model()->index(1, Cols::CValue)) & Qt::ItemIsEditable)); // the row's own
    QVERIFY(ListView::choose(combo, 0, Cols::CType, 1));
    // The device has one LIN channel, and that is also the ticked key. The drop-down offers it all
    // the same.
    QCOMPARE(qobject_cast<SendListModel *>(combo->model())->entries(0, Cols::CChannel), QStringList{QStringLiteral("LIN1")});
    // Another device unticks everything.
    w.findChild<QComboBox *>(QStringLiteral("comboBoxDevHandle"))->setCurrentIndex(1);
    QCOMPARE(ListView::rows(combo), 0);
    for (int k : {0, 5, 7})
        w.keyBox(k)->click();
    QCOMPARE(ListView::rows(combo), 8);
    QCOMPARE(ListView::text(combo, 0, Cols::CValue), QStringLiteral("000"));
    QCOMPARE(ListView::text(combo, 7, Cols::CValue), QStringLiteral("111"));
    // The fourth key, still allowed: the table grows from 8 to 16 rows. The next click makes five,
    // which prompts and leaves the 16 rows standing. The fifth box stays ticked, which is what the
    // write below then refuses.
    w.keyBox(1)->click();
    w.keyBox(2)->click();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("A key combination can use at most 4 keys; please untick the extra keys!")});
    QCOMPARE(ListView::rows(combo), 16);
    QCOMPARE(ListView::text(combo, 15, Cols::CValue), QStringLiteral("1111"));
    // The write refuses five keys before anything else.
    prompter.clear();
    podsim::clearCallLog();
    w.on_pushButtonMulKeyWrite_clicked();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("A key combination can use at most 4 keys; please untick the extra keys!")});
    QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 0);
}

// Follows one image through its whole way: built from two lists, stored, read by a second window
// into new list files, and built again from those. The closing comparison with the first image
// covers the fields not checked one by one.
void TestBridgeKeyTrigger::singleKeyImageStoredAndReadBack()
{
    ScriptedPrompter prompter;
    const uint32_t dev = 0x53000103; // two LIN channels
    DialogCANLINKey w({openDevice(dev, 2)});
    const QString lin2 = linList(2), can3 = canList(3);
    setRow(w.singleTable(), 0, 0, 1, 1, lin2); // key LIN1 sends two LIN frames on LIN2
    setRow(w.singleTable(), 1, 1, 0, 2, can3); // key LIN2 sends three CAN frames on CAN1&CAN2
    const QByteArray img = w.buildSingleImage();
    // 12 bytes of head and 216 of key block make 228, followed by the frames at 24 bytes per LIN
    // and 80 per CAN record: 2 * 24 = 48 and 3 * 80 = 240, 516 in all.
    QCOMPARE(img.size(), 228 + 48 + 240);
    OFFLINE_TYPE_HEAD h;
    std::memcpy(&h, img.constData(), sizeof h);
    // The size in the head leaves out the head itself: 516 - 12 = 504.
    QCOMPARE(h.DataSize, uint32_t(216 + 48 + 240));
    OFFLINE_KEY_CAN_LIN keys;
    std::memcpy(&keys, img.constData() + 12, sizeof keys);
    QCOMPARE(int(keys.KeyMask), 0x3);
    // Offsets count from the start of the image, head included. The first list begins at 228,
    // right behind the key block, and the second at 228 + 48 = 276.
    QCOMPARE(keys.FrameOffset[0], 228u);
    QCOMPARE(keys.FrameOffset[1], 276u);
    QCOMPARE(keys.FrameNum[1], 3u);
    // The stored value is a mask with one bit per channel, not the entry's position: LIN2 alone is
    // 2, and CAN1&CAN2 is 1 + 2 = 3.
    QCOMPARE(KeyImage::field2(keys.SendChs, 0), 2u); // LIN2 on a two-LIN device
    QCOMPARE(KeyImage::field2(keys.SendChs, 1), 3u); // CAN1&CAN2
    QCOMPARE(KeyImage::field2(keys.TrigTypes, 0), 2u);
    // The image carries settings for the channels that send. Row 1 sends on both CAN channels, so
    // both must be enabled, and row 0 needs LIN2, which is index 1.
    QCOMPARE(int(keys.CANChConfig[0].Enable) + int(keys.CANChConfig[1].Enable), 2);
    QCOMPARE(int(keys.LINChConfig[1].Enable), 1);

    w.on_pushButtonWrite_clicked();
    // The slot returns while the store is still running, and the table is locked meanwhile so the
    // rows can't change under it.
    QVERIFY(w.hasRunningWork() && !w.singleTable()->isEnabled());
    QTRY_COMPARE(prompter.prompts().size(), 1);
    QCOMPARE(prompter.prompts().first().text, UserFlashPrompt::messageOf(UserFlash::Result::Ok, {}));
    QCOMPARE(podsim::callLog("DEV_WriteUserData").size(), size_t(1)); // 516 bytes: one 5120-byte chunk
    // Waited for on its own: the message having been shown doesn't yet mean that the work has
    // ended and the table is free again.
    QTRY_VERIFY(!w.hasRunningWork() && w.singleTable()->isEnabled());

    // A fresh window reads it back in the part's worker, the boxes locked
    // meanwhile: rows ticked, channels, new list files.
    prompter.clear();
    // openDevice runs again for the same handle, and the image stored through the first window
    // must outlast that. The new window's rows start unticked, so what they show later can come
    // from the read alone.
    DialogCANLINKey r({openDevice(dev, 2)});
    QTableView *t = r.singleTable();
    r.findChild<QPushButton *>(QStringLiteral("pushButtonRead"))->click();
    QVERIFY(r.hasRunningWork());
    QVERIFY(!t->isEnabled() && !r.findChild<QComboBox *>(QStringLiteral("comboBoxDevHandle"))->isEnabled());
    QVERIFY(!ListView::ticked(t, 1, Cols::SSel)); // filled once the read has ended
    QTRY_VERIFY(!r.hasRunningWork());
    QVERIFY(t->isEnabled() && r.findChild<QComboBox *>(QStringLiteral("comboBoxDevHandle"))->isEnabled());
    QVERIFY(prompter.prompts().isEmpty());
    QVERIFY(ListView::ticked(t, 1, Cols::SSel));
    QCOMPARE(ListView::text(t, 0, Cols::SType), QStringLiteral("LIN"));
    QCOMPARE(ListView::text(t, 0, Cols::SChannel), QStringLiteral("LIN2"));
    QCOMPARE(ListView::text(t, 1, Cols::SChannel), QStringLiteral("CAN1&CAN2"));
    const QString linFile = ListView::text(t, 0, Cols::SFile);
    const QString canFile = ListView::text(t, 1, Cols::SFile);
    // A read doesn't put back the paths the image was built from. It writes the frames to new
    // files in the list folder and enters those.
    QVERIFY(linFile.startsWith(DialogCANLINKey::listFolder() + QStringLiteral("LIN_DATA_")));
    QVERIFY(canFile.endsWith(QStringLiteral(".canlist")));
    QCOMPARE(KeyListFrames::readLin(linFile, 600).lin.size(), 2);
    const QList<OFFLINE_CAN_DATA> back = KeyListFrames::readCan(canFile, 600).can;
    QCOMPARE(back.size(), 3);
    QCOMPARE(back.first().ID, 0x18FF0102u | 0x80000000u);
    // Written again unchanged, the same image.
    QCOMPARE(r.buildSingleImage(), img);
}

// Runs through the reasons for which a write or read ends in a message. For the refused writes the
// count of erase calls matters as much as the text: a refusal after the erase would have cost the
// user the image stored before.
void TestBridgeKeyTrigger::singleKeyRefusals()
{
    ScriptedPrompter prompter;
    DEV_STATE d = openDevice(0x53000104, 2);
    // Cleared in the window's copy alone, after the simulated device was made. CAN2 then counts as
    // not started, which the third case relies on.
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
    // In the first case both rows use pin 1. In the second, key LIN1 sends on entry 2, LIN1&LIN2,
    // which includes the key itself; sending on LIN2 alone is accepted elsewhere although row 1
    // has LIN2 as its key. In the third, row 0 picks entry 1, CAN2, which isn't started. setRow
    // sets the cells a case depends on, so nothing is carried over from the case before.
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
    // A list of 600 frames is still within the limit for one key, so it is the sum that is
    // refused: 2 * 600 * 80 = 96000 bytes of frames.
    const QString big = canList(600);
    setRow(w.singleTable(), 0, 0, 0, 0, big);
    setRow(w.singleTable(), 1, 1, 0, 0, big);
    w.on_pushButtonWrite_clicked();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Too much data to write; please reduce the amount!")});
    QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 0);
    // A list over the size limit is refused by name and limit, unread.
    {
        prompter.clear();
        podsim::clearCallLog();
        const QString huge = m_dir.filePath(QStringLiteral("huge.canlist"));
        QFile f(huge);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A valid first line, so that the size is the one reason left to refuse the file.
        f.write("QUELLAN CAN List File V1.0\r\n");
        QVERIFY(f.resize(ListFile::kMaxFileBytes + 1)); // sparse: no disk taken
        f.close();
        setRow(w.singleTable(), 0, 0, 0, 0, huge);
        setRow(w.singleTable(), 1, 1, 0, 0, can);
        // Besides keeping the output quiet, ignoreMessage makes the test fail if the warning
        // doesn't come, so the log entry is checked too. It has to be set before the click.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("key list file refused")));
        w.on_pushButtonWrite_clicked();
        QCOMPARE(prompter.prompts().size(), 1);
        QVERIFY(prompter.texts().first().contains(QStringLiteral("huge.canlist")));
        QVERIFY(prompter.texts().first().contains(QStringLiteral("32 MB")));
        QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 0);
    }
    // A low firmware refuses both writes before any row is looked at; the
    // KQV0504 stores with any firmware.
    {
        // This firmware is below both minimums, and these differ: the single-key write names
        // v1.6.8, the combination write v1.8.2. The row has a good list, so the firmware is what
        // stops the first write.
        DEV_STATE low = openDevice(0x53000107, 2, 0x01060007);
        DialogCANLINKey old({low});
        setRow(old.singleTable(), 0, 0, 0, 0, can);
        prompter.clear();
        podsim::clearCallLog();
        old.on_pushButtonWrite_clicked();
        QVERIFY(!old.hasRunningWork());
        old.keyBox(0)->click();
        old.on_pushButtonMulKeyWrite_clicked();
        QCOMPARE(prompter.prompts().size(), 2);
        QVERIFY(prompter.texts().at(0).contains(QStringLiteral("v1.6.8")));
        QVERIFY(prompter.texts().at(1).contains(QStringLiteral("v1.8.2")));
        QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 0);
        // Same handle and same firmware, with the name as the one change, so the store that now
        // succeeds can be put down to the name.
        low.ModelName = QStringLiteral("KQV0504");
        DialogCANLINKey exempt({low});
        setRow(exempt.singleTable(), 0, 0, 0, 0, can);
        prompter.clear();
        exempt.on_pushButtonWrite_clicked();
        QTRY_COMPARE(prompter.prompts().size(), 1);
        QCOMPARE(prompter.prompts().first().text, UserFlashPrompt::messageOf(UserFlash::Result::Ok, {}));
        QTRY_VERIFY(!exempt.hasRunningWork());
    }
    // Short file cells only: no data.
    prompter.clear();
    // Both rows are still ticked. A name as short as a.can counts as no file, just like an empty
    // cell, so the answer is that there is no data and not that a file couldn't be opened.
    QVERIFY(ListView::edit(w.singleTable(), 0, Cols::SFile, QStringLiteral("a.can")));
    QVERIFY(ListView::edit(w.singleTable(), 1, Cols::SFile, QString()));
    w.on_pushButtonWrite_clicked();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("No CAN or LIN data was read!")});
    // A read-back with impossible counts is a read failure; a wrong type no data.
    OFFLINE_KEY_CAN_LIN keys = {};
    // A hand-made image that is wrong in one point: 601 frames, one more than a key may have. The
    // offset is right, and the head's size below agrees with the count, so neither can be the
    // reason for the failure.
    keys.KeyMask = 1;
    keys.FrameNum[0] = 601;
    keys.FrameOffset[0] = 228;
    QByteArray bad(228, '\0');
    const OFFLINE_TYPE_HEAD h = BridgeImage::headOf(BridgeImage::kTypeKeySingle, 216 + 601 * 80);
    std::memcpy(bad.data(), &h, 12);
    std::memcpy(bad.data() + 12, &keys, sizeof keys);
    // Written past the window, since the window wouldn't build such an image. The 228 bytes are
    // head and key block; no frames follow.
    DEV_EraseDefaultUserData(d.DevHandle);
    DEV_WriteUserData(d.DevHandle, 0, reinterpret_cast<const uint8_t *>(bad.constData()), 228);
    prompter.clear();
    QTest::ignoreMessage(QtWarningMsg, "key image read back with impossible frame counts or offsets");
    w.on_pushButtonRead_clicked();
    QTRY_VERIFY(!w.hasRunningWork());
    // Reads the same bytes as a combination. The head carries the single-key type, so this ends as
    // no valid data before the impossible count plays a part. The first read must have ended
    // before this one starts, and both messages are then compared in order.
    w.on_pushButtonMulKeyRead_clicked();
    QTRY_VERIFY(!w.hasRunningWork());
    QCOMPARE(prompter.texts(), (QStringList{QStringLiteral("Reading the data failed!"), QStringLiteral("No valid data!")}));
}

// The combination image comes in two parts, a head with the key block and the frames, which are
// stored in an area of their own at kArea2. The test checks both parts, then reads them into a
// second window.
void TestBridgeKeyTrigger::combinationStoredAndReadBack()
{
    ScriptedPrompter prompter;
    const uint32_t dev = 0x45000105;
    DialogCANLINKey w({openDevice(dev, 2)});
    // Ticked in the order DI0, LIN2 on purpose: a key's number is its place among the keys this
    // device has (LIN1 0, LIN2 1, DI0 2), not the order of the clicks. That gives bits 1 and 2 of
    // KeyMask, 0x0006.
    w.keyBox(4)->click(); // DI0: key number 2
    w.keyBox(1)->click(); // LIN2: key number 1
    QTableView *combo = w.comboTable();
    QCOMPARE(ListView::rows(combo), 4);
    // Rows 1 and 3, values 01 and 11, get lists; rows 0 and 2 stay without one, which is allowed.
    QVERIFY(ListView::edit(combo, 1, Cols::CFile, canList(100, 0x100)));
    QVERIFY(ListView::choose(combo, 3, Cols::CType, 1));
    QVERIFY(ListView::edit(combo, 3, Cols::CFile, linList(128)));
    const KeyImage::Combination c = w.buildCombinationImage();
    OFFLINE_KEY_CAN_LIN keys;
    std::memcpy(&keys, c.head.constData() + 12, sizeof keys);
    QCOMPARE(int(keys.KeyMask), 0x0006);
    QCOMPARE(keys.FrameNum[1], 100u);
    // Unlike in the single-key image, offsets count from the start of the frames, so the first
    // list is at 0 and not behind the key block.
    QCOMPARE(keys.FrameOffset[1], 0u);
    QCOMPARE(keys.FrameNum[3], 128u);
    // Full lists for both kinds: 100 CAN records of 80 bytes and 128 LIN records of 24, 8000 +
    // 3072 = 11072 bytes.
    QCOMPARE(c.frames.size(), 100 * 80 + 128 * 24);
    w.on_pushButtonMulKeyWrite_clicked();
    QTRY_COMPARE(prompter.prompts().size(), 1);
    QCOMPARE(prompter.prompts().first().text, UserFlashPrompt::messageOf(UserFlash::Result::Ok, {}));
    QTRY_VERIFY(!w.hasRunningWork());
    uint8_t first[80] = {};
    QVERIFY(DEV_ReadUserData(int(dev), KeyImage::kArea2, first, 80));
    // A stored CAN record begins with its identifier, low byte first: the first frame's 0x100
    // reads as 00 01.
    QCOMPARE(first[0], uint8_t(0x00));
    QCOMPARE(first[1], uint8_t(0x01));

    prompter.clear();
    DialogCANLINKey r({openDevice(dev, 2)});
    r.findChild<QPushButton *>(QStringLiteral("pushButtonMulKeyRead"))->click();
    QVERIFY(r.hasRunningWork() && !r.keyBox(4)->isEnabled());
    QTRY_VERIFY(!r.hasRunningWork());
    QVERIFY(prompter.prompts().isEmpty());
    QVERIFY(r.keyBox(4)->isChecked() && r.keyBox(1)->isChecked() && !r.keyBox(0)->isChecked());
    QTableView *back = r.comboTable();
    QCOMPARE(ListView::rows(back), 4);
    QCOMPARE(ListView::text(back, 3, Cols::CType), QStringLiteral("LIN"));
    QCOMPARE(KeyListFrames::readCan(ListView::text(back, 1, Cols::CFile), 100).can.size(), 100);
    QCOMPARE(KeyListFrames::readLin(ListView::text(back, 3, Cols::CFile), 128).lin.size(), 128);
    // A value without frames gets no file on the way back, instead of a path to an empty list.
    QVERIFY(ListView::text(back, 0, Cols::CFile).isEmpty());
}

// A key's list is read by the send pages' readers: what a send page sends
// is what the key stores, and a list the key cannot take whole is refused.
void TestBridgeKeyTrigger::listsReadAsTheSendPagesRead_data()
{
    const QByteArray can = "\xEF\xBB\xBFQUELLAN CAN List File V1.0\r\nh\r\n";
    const QByteArray lin = "QUELLAN LIN List File V1.0\r\nh\r\n";
    QTest::addColumn<bool>("isLin");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("frames"); // "id/info length data delay count" per frame
    QTest::addColumn<QList<int>>("refusedLines");
    const auto ok = int(KeyListFrames::Status::Ok);
    // The second row isn't selected and gives no frame. The third shows remote as bit 30 of the
    // identifier (7FF becomes 400007ff), CANFD Fast as flags 5, and a length of 64 without data as
    // 64 zero bytes; it has nine fields, so its last 2 is a comment and the count is 1. The fourth
    // has five bytes for a length of 3 and is cut to 01 02 03.
    QTest::newRow("CAN rows") << false
                              << can + "1,18FF0102,8,01 02 03 04 05 06 07 08,扩展帧,CAN,数据帧,10,1,,禁止,0\r\n"
                                       "0,1,1,00,标准帧,CAN,数据帧,0,1,,禁止,0\r\n"
                                       "1,0x7FF,64,,标准帧,CANFD加速,远程帧,0,2\r\n"
                                       "1,1,3,1 2 3 4 5,标准帧,CANFD,数据帧,0,1\r\n"
                              << ok
                              << "98ff0102/0 8 0102030405060708 10 1|400007ff/5 64 " + QString(128, QLatin1Char('0'))
                                     + " 0 1|00000001/4 3 010203 0 1"
                              << QList<int>();
    // An older row of nine fields ends with its comment, not a send count.
    QTest::newRow("CAN row of nine fields") << false << can + "1,100,2,AA BB,标准帧,CAN,数据帧,5,Door 7\r\n" << ok
                                            << "00000100/0 2 aabb 5 1" << QList<int>();
    // A quoted comment with a line break is one row, not a second frame.
    QTest::newRow("quoted line break") << false
                                       << can + "1,100,1,01,标准帧,CAN,数据帧,5,1,\"two\r\n1,200,1,02\",禁止,0\r\n"
                                       << ok << "00000100/0 1 01 5 1" << QList<int>();
    // The words are matched in English as well as in Chinese: Extended sets bit 31, so 100 becomes
    // 80000100.
    QTest::newRow("English words") << false << can + "1,100,1,01,Extended,CANFD Fast,Data Frame,5,1\r\n" << ok
                                   << "80000100/5 1 01 5 1" << QList<int>();
    // Values outside their field's range are refused, never cut into it.
    QTest::newRow("out of range") << false
                                  << can + "1,0x7FF,70,,标准帧,CANFD加速,远程帧,0,2\r\n1,800,1,01,标准帧,CAN,数据帧,0,1\r\n"
                                           "1,100,1,01,标准帧,CAN,数据帧,-1,1\r\n1,100,1,01,标准帧,CAN,数据帧,5,1\r\n"
                                  << int(KeyListFrames::Status::RefusedRows) << "" << QList<int>{3, 4, 5};
    // 511 doesn't fit a byte. The row is refused instead of being stored with the low eight bits.
    QTest::newRow("data no bytes") << false << can + "1,100,2,01 511,标准帧,CAN,数据帧,5,1\r\n"
                                   << int(KeyListFrames::Status::RefusedRows) << "" << QList<int>{3};
    // Words are matched with their case, so canfd isn't CANFD. The row is refused and not taken as
    // plain CAN.
    QTest::newRow("unknown word") << false << can + "1,1,1,01,标准帧,canfd,数据帧,0,1\r\n1,2,1,01,标准帧,CAN,数据帧,0,1\r\n"
                                  << int(KeyListFrames::Status::RefusedRows) << "" << QList<int>{3};
    // A list whose rows are all unselected has its own status, so a key can't be stored with an
    // empty list that passed as good.
    QTest::newRow("none selected") << false << can + "0,1,1,00,标准帧,CAN,数据帧,0,1\r\n"
                                   << int(KeyListFrames::Status::NoFrames) << "" << QList<int>();
    QTest::newRow("wrong first line") << false << lin + "1,主机写,增强校验,3C,11,100,5\r\n"
                                      << int(KeyListFrames::Status::WrongFormat) << "" << QList<int>();
    // The info byte is the length in its upper four bits and kind and checksum in the lower: a
    // master write of two bytes with the enhanced checksum is 29, a read without data 02. A sync
    // break has no identifier in its row and comes back as ff.
    QTest::newRow("LIN rows") << true
                              << lin + "1,主机写,增强校验,0x3C,11 22,100,5,,禁止,0\r\n"
                                       "1,主机读,标准校验,3D,,20,1\r\n"
                                       "1,同步间隔,标准校验,,,10,1,,禁止,0\r\n"
                              << ok << "3c/29 2 1122 100 5|3d/02 0 - 20 1|ff/05 0 - 10 1" << QList<int>();
    // Six fields: the send count is the default one.
    QTest::newRow("LIN row of six fields") << true << lin + "1,Master Write,Enhanced,3C,11,100\r\n" << ok
                                           << "3c/19 1 11 100 1" << QList<int>();
    QTest::newRow("LIN out of range") << true << lin + "1,主机写,增强校验,40,11,100,5\r\n1,主机写,增强校验,3F,11,100,5\r\n"
                                      << int(KeyListFrames::Status::RefusedRows) << "" << QList<int>{3};
    QTest::newRow("LIN data no bytes") << true << lin + "1,主机写,增强校验,3C,00 11 22 33 44 511 22,100,5\r\n"
                                       << int(KeyListFrames::Status::RefusedRows) << "" << QList<int>{3};
}

// Writes the row's text to a file, reads it with the matching reader and turns the frames into the
// compact text of the table. A list that was accepted is then written out and read once more.
void TestBridgeKeyTrigger::listsReadAsTheSendPagesRead()
{
    QFETCH(bool, isLin);
    QFETCH(QByteArray, text);
    QFETCH(int, status);
    QFETCH(QString, frames);
    QFETCH(QList<int>, refusedLines);
    const QString path = m_dir.filePath(isLin ? QStringLiteral("t.linlist") : QStringLiteral("t.canlist"));
    {
        // The file lives in a block of its own so that it is closed, and its content on disk,
        // before the reader opens it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    const KeyListFrames::Read r = isLin ? KeyListFrames::readLin(path, 600) : KeyListFrames::readCan(path, 600);
    QCOMPARE(int(r.status), status);
    QList<int> lines;
    for (const FileLineError &e : r.errors)
        lines << e.line;
    QCOMPARE(lines, refusedLines);
    const auto bytes = [](const uint8_t *d, int n) {
        // A dash stands for no data, so the field doesn't vanish from the compared text.
        return n ? QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(d), n).toHex()) : QStringLiteral("-");
    };
    QStringList got;
    for (const OFFLINE_CAN_DATA &f : r.can)
        got << QStringLiteral("%1/%2 %3 %4 %5 %6")
                   .arg(f.ID, 8, 16, QLatin1Char('0')).arg(f.Flags).arg(f.DataLen)
                   .arg(bytes(f.Data, f.DataLen)).arg(f.DelayMs).arg(f.SendTimes);
    for (const OFFLINE_LIN_DATA &f : r.lin) {
        QVERIFY(f.Sync == 0x55);
        // A LIN record has no length field of its own; the length printed and the number of data
        // bytes both come from the upper half of FrameInfo.
        got << QStringLiteral("%1/%2 %3 %4 %5 %6")
                   .arg(f.FrameID, 2, 16, QLatin1Char('0')).arg(f.FrameInfo, 2, 16, QLatin1Char('0'))
                   .arg(f.FrameInfo >> 4).arg(bytes(f.Data, f.FrameInfo >> 4)).arg(f.FramePeriodMs).arg(f.SendTimes);
    }
    QCOMPARE(got.join(QLatin1Char('|')), frames);
    // The message for the user is empty exactly when the read was good, so a caller may take a
    // non-empty text as a refusal.
    QCOMPARE(KeyListFrames::refusal(r, path, 600).isEmpty(), r.ok());
    // A file of another kind is refused with the first line it has.
    if (r.status == KeyListFrames::Status::WrongFormat)
        QVERIFY2(KeyListFrames::refusal(r, path, 600).contains(QString::fromUtf8(text.left(text.indexOf('\r')))),
                 qPrintable(KeyListFrames::refusal(r, path, 600)));
    if (!r.ok())
        return;
    // Written back, the same frames.
    const QString again = m_dir.filePath(isLin ? QStringLiteral("again.linlist") : QStringLiteral("again.canlist"));
    QVERIFY(isLin ? KeyListFrames::writeLin(again, r.lin) : KeyListFrames::writeCan(again, r.can));
    const KeyListFrames::Read back = isLin ? KeyListFrames::readLin(again, 600) : KeyListFrames::readCan(again, 600);
    QVERIFY(back.ok());
    // Sizes first: the loops below index both lists by the first one's size.
    QCOMPARE(back.can.size(), r.can.size());
    QCOMPARE(back.lin.size(), r.lin.size());
    // Compares whole records, including the data bytes beyond the frame's length, so the reader
    // must leave unused bytes the same each time.
    for (int i = 0; i < r.can.size(); ++i)
        QVERIFY(std::memcmp(&back.can.at(i), &r.can.at(i), sizeof(OFFLINE_CAN_DATA)) == 0);
    for (int i = 0; i < r.lin.size(); ++i)
        QVERIFY(std::memcmp(&back.lin.at(i), &r.lin.at(i), sizeof(OFFLINE_LIN_DATA)) == 0);
}

// A list with more frames than the key's image holds, one that cannot be
// opened and one with a refused row are refused by name and reason before
// anything is erased, and no key is stored without its frames.
void TestBridgeKeyTrigger::listsTheKeyCannotTakeAreRefused()
{
    ScriptedPrompter prompter;
    DialogCANLINKey w({openDevice(0x53000108, 2)});
    // The refusal has to name 50000, so the frames are counted to the end and not just up to the
    // limit of 600.
    const QString many = canList(50000);
    const QString bad = m_dir.filePath(QStringLiteral("bad.canlist"));
    {
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("QUELLAN CAN List File V1.0\r\nh\r\n1,100,2,GG 1,标准帧,CAN,数据帧,5,1\r\n");
    }
    const struct {
        QString file;
        QStringList says;
    } cases[] = {
        {many, {QStringLiteral("c50000.canlist"), QStringLiteral("50000"), QStringLiteral("600")}},
        // A LIN list typed into a CAN row: the first line it has.
        {linList(1), {QStringLiteral("l1.linlist"), QStringLiteral("QUELLAN LIN List File V1.0")}},
        // The reason too: the file is not there.
        {m_dir.filePath(QStringLiteral("missing.canlist")),
         {QStringLiteral("missing.canlist"), QCoreApplication::translate("ListFile", "文件不存在")}},
        {bad, {QStringLiteral("bad.canlist"), QStringLiteral("3"), QStringLiteral("GG")}},
    };
    // The test types into a cell editor with key events, which needs a window that is really on
    // screen.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTableView *t = w.singleTable();
    for (const auto &c : cases) {
        prompter.clear();
        // Row 0 is emptied so that the wait for the typed path can't be met by the text of the
        // case before. Row 1 gets a good list: one bad row must refuse the whole write, not merely
        // be left out.
        setRow(t, 0, 0, 0, 0, QString());
        setRow(t, 1, 1, 0, 0, canList(2));
        // Typed into the cell's editor, committed with Return.
        const QModelIndex file = t->model()->index(0, Cols::SFile);
        t->setCurrentIndex(file);
        t->edit(file);
        auto *editor = t->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText(c.file);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(ListView::text(t, 0, Cols::SFile), c.file); // the delegate commits queued
        // Cleared right before the click, so the empty log below speaks for the write alone.
        podsim::clearCallLog();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("key list file refused")));
        w.findChild<QPushButton *>(QStringLiteral("pushButtonWrite"))->click();
        // Checked without waiting, because the refusal comes within the click and no worker is
        // started.
        QCOMPARE(prompter.prompts().size(), 1);
        for (const QString &part : c.says)
            QVERIFY2(prompter.texts().first().contains(part), qPrintable(prompter.texts().first()));
        // Refused before the adapter is called at all.
        QVERIFY(!w.hasRunningWork());
        QCOMPARE(int(podsim::callLog().size()), 0);
        QVERIFY(w.buildSingleImage().isEmpty());
        prompter.clear();
    }
    // A combination value takes 100 CAN or 128 LIN frames: one more is refused.
    w.keyBox(0)->click();
    QTableView *combo = w.comboTable();
    // 101 frames would be fine for a single key, whose limit is 600. Here the limit of a
    // combination value applies.
    QVERIFY(ListView::edit(combo, 1, Cols::CFile, canList(101)));
    prompter.clear();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("key list file refused")));
    QVERIFY(w.buildCombinationImage().head.isEmpty());
    QCOMPARE(prompter.prompts().size(), 1);
    QVERIFY(prompter.texts().first().contains(QStringLiteral("100")));
    // Empties the row refused before, so that the next refusal can come from the LIN list alone.
    QVERIFY(ListView::edit(combo, 1, Cols::CFile, QString()));
    QVERIFY(ListView::choose(combo, 0, Cols::CType, 1));
    QVERIFY(ListView::choose(combo, 0, Cols::CChannel, 1)); // LIN2: LIN1 is a key
    QVERIFY(ListView::edit(combo, 0, Cols::CFile, linList(129)));
    prompter.clear();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("key list file refused")));
    QVERIFY(w.buildCombinationImage().head.isEmpty());
    QVERIFY(prompter.texts().first().contains(QStringLiteral("128")));
}

// Every way the window goes away while its store or read runs (the click
// and the close before the worker's end reaches the window): it goes at
// once, its worker ends, no box is shown, and the adapter holds the image
// whole or as it was, never a part of it; a stopped read fills nothing.
void TestBridgeKeyTrigger::goingAwayEndsTheStoreOrRead_data()
{
    QTest::addColumn<bool>("store");
    QTest::addColumn<int>("way");
    // The numbers matter: the test function can't see this enum and compares with 0 for close and
    // 1 for Esc, taking the rest as done. Keep the order, or change both.
    enum { Close, Esc, Done };
    for (bool store : {true, false}) {
        const char *work = store ? "store" : "read";
        QTest::newRow(qPrintable(QStringLiteral("%1, close").arg(QLatin1String(work)))) << store << int(Close);
        QTest::newRow(qPrintable(QStringLiteral("%1, Esc").arg(QLatin1String(work)))) << store << int(Esc);
        QTest::newRow(qPrintable(QStringLiteral("%1, done").arg(QLatin1String(work)))) << store << int(Done);
    }
}

// Stores a first image, starts a store or read in a second window, sends that window away at once,
// then looks at the adapter's memory.
void TestBridgeKeyTrigger::goingAwayEndsTheStoreOrRead()
{
    QFETCH(bool, store);
    QFETCH(int, way);
    ScriptedPrompter prompter;
    const uint32_t dev = 0x53000109;
    const DEV_STATE d = openDevice(dev, 2);
    // An image stored before, which a read reads back.
    QByteArray before;
    {
        DialogCANLINKey w({d});
        // Three frames on CAN1 here against seven on CAN2 below. The images differ from the head
        // on, 228 + 240 = 468 bytes against 228 + 560 = 788, so neither is the beginning of the
        // other and the prefix checks at the end can tell them apart.
        setRow(w.singleTable(), 0, 0, 0, 0, canList(3));
        before = w.buildSingleImage();
        w.on_pushButtonWrite_clicked();
        QTRY_VERIFY(!w.hasRunningWork());
    }
    // Drops the message of the first store, since the check below demands that no box was shown.
    prompter.clear();
    // On the heap, so that the test decides when the window is destroyed: after its work has ended
    // and before the adapter is read.
    QPointer<DialogCANLINKey> w = new DialogCANLINKey({d});
    w->show();
    setRow(w->singleTable(), 0, 0, 0, 1, canList(7));
    const QByteArray image = w->buildSingleImage();
    QVERIFY(!image.isEmpty() && image != before);
    w->findChild<QPushButton *>(store ? QStringLiteral("pushButtonWrite") : QStringLiteral("pushButtonRead"))->click();
    QVERIFY(w->hasRunningWork());
    QVERIFY(!w->findChild<QComboBox *>(QStringLiteral("comboBoxDevHandle"))->isEnabled());
    // Taken once the work is running, to show later that neither a stopped read nor a stopped
    // store changed the cell.
    const QString fileBefore = ListView::text(w->singleTable(), 0, Cols::SFile);
    if (way == 0)
        w->close();
    else if (way == 1)
        QTest::keyClick(w.data(), Qt::Key_Escape);
    else
        w->done(QDialog::Accepted);
    // Checked without waiting: the window must not stay on screen until its worker has ended.
    QVERIFY(!w->isVisible());
    QTRY_VERIFY(!w->hasRunningWork());
    QVERIFY2(prompter.prompts().isEmpty(), qPrintable(prompter.texts().join(QLatin1Char('\n'))));
    QCOMPARE(ListView::text(w->singleTable(), 0, Cols::SFile), fileBefore);
    delete w;
    // The adapter: the image before or the new one, whole.
    QByteArray stored(before.size() > image.size() ? before.size() : image.size(), '\0');
    QVERIFY(DEV_ReadUserData(int(dev), 0, reinterpret_cast<uint8_t *>(stored.data()), uint32_t(stored.size())));
    QVERIFY2(stored.startsWith(before) || stored.startsWith(image), stored.left(16).toHex().constData());
    // For a store both outcomes are right, as it depends on how far the work had come. A read has
    // no business changing the memory, so the first image must still be there.
    if (!store)
        QVERIFY(stored.startsWith(before));
}

// The moc file is included below because the Q_OBJECT class is declared in this .cpp and not in a
// header; without it the class's meta-object code would be missing at link time.
FERRO_TEST_MAIN(TestBridgeKeyTrigger)
#include "tst_bridge_keytrigger.moc"
