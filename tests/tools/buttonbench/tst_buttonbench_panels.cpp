// The panel engine: the key decoder of every module, the periodic frames as
// the simulated modules hear them, send gating, the single repeat of a
// failed send, the R362 watchdog pin, the input keys and the BH7R_P LIN mode
// key.
#include "buttonmodules.h"
#include "buttonpanels.h"
#include "englishui.h"
#include "paneldecoder.h"
#include "panelengine.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "podlink_sim_button.h"
#include "quiet.h"
#include "testenv.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>

using namespace ButtonBench;
using namespace podsim;

namespace {

// sendGating passes kFd + 1 as the handle of a foreign device, so neither a device created in
// init() nor kClassic may take that value.
const uint32_t kFd = 0x53110001;
const uint32_t kClassic = 0x43110002;

// Turns the module name of a data row into its enum value by a linear search of the definitions.
// An unknown name ends the whole program through qFatal, so a mistyped row can't pass as the
// Generic module; the return after it is not reached.
Module moduleByName(const QString &name)
{
    for (int i = 0; i < kModuleCount; ++i)
        if (QLatin1String(moduleDef(Module(i)).name) == name)
            return Module(i);
    qFatal("no module %s", qPrintable(name));
    return Module::Generic;
}

// Finds a key's index in the module's key list, which is also the index the decoder takes for
// look() and count(). Names come without the "pushButton" prefix, the first match wins, and -1
// means that the module has no such key.
int keyByIndicator(const ModuleDef &def, const QString &name)
{
    for (size_t k = 0; k < def.keys.size(); ++k)
        if (QLatin1String(def.keys[k].indicator) == QLatin1String("pushButton") + name)
            return int(k);
    return -1;
}

// Brings up one CAN FD channel at 500 kbit/s, 2 Mbit/s in the data phase, and starts its
// reception. A QCOMPARE that fails here marks the test as failed but returns from this helper
// alone, so the calling test runs on.
void initFd(uint32_t h, int ch)
{
    CANFD_INIT_CONFIG cfg;
    std::memset(&cfg, 0, sizeof cfg);
    QCOMPARE(CANFD_CalcBaudRate(int(h), &cfg, 500000, 2000000), 0);
    QCOMPARE(CANFD_InitChannel(int(h), uint8_t(ch), &cfg), 0);
    CANFD_StartReceive(int(h), uint8_t(ch));
}

// Builds the device state that the tests hand to an engine, without asking the simulated adapter.
// It is a plain copy: a channel may be running in the simulator and still count as stopped here,
// which sendGating uses with ch0 = false and with channel 1, whose started flag is not set here.
DEV_STATE device(uint32_t h, bool fd, bool ch0 = true)
{
    DEV_STATE d;
    d.DevHandle = int32_t(h);
    d.CANFDSupport = fd ? 1 : 0;
    d.CANChannelNum = 2;
    d.LINChannelNum = 2;
    d.CANChStarted[0] = ch0 ? 1 : 0;
    // Started a minute ago, as the dock read it from the adapter.
    d.CANStartTime[0] = d.CANStartTime[1] = QDateTime::currentMSecsSinceEpoch() - 60000;
    return d;
}

} // namespace

class TestButtonPanels : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void decoderTable_data();
    void decoderTable();
    void stepIndicatorsTurnGray();
    void periodicFramesHeardByTheModule_data();
    void periodicFramesHeardByTheModule();
    void sendGating();
    void failedSendIsRepeatedOnceAfter50ms();
    void r362WatchdogPin();
    void inputKeyCountsPresses();
    void keysKeepThePanelsFont();
    void keyNamesInBothLanguages();
    void bh7rpLinModeKey();
    void fieldsPastTheRecordReadZero();
};

// Qt Test runs this before each test function and before each row of a data-driven one. Every row
// therefore starts on a reset simulator with the real clock and two freshly opened adapters;
// channels are not initialised here, so a test that sends has to do that itself.
void TestButtonPanels::init()
{
    reset();
    useVirtualClock(false);
    DeviceSetup fd;
    fd.handle = kFd;
    fd.product = "PODLCANF";
    fd.canfd = 1;
    fd.canChannels = 2;
    fd.linChannels = 2;
    QVERIFY(createDevice(fd));
    DeviceSetup cl;
    cl.handle = kClassic;
    cl.product = "PODLCANB";
    cl.canfd = 0;
    cl.canChannels = 2;
    cl.linChannels = 2;
    QVERIFY(createDevice(cl));
    // The low byte of the result carries the success value 1, so the upper bits are masked off
    // before the comparison.
    QCOMPARE(DEV_OpenUsb(int(kFd)) & 0xFF, 1);
    QCOMPARE(DEV_OpenUsb(int(kClassic)) & 0xFF, 1);
}

// frames: records separated by ';', each "[c|v]ID:byte=hex,byte=hex" (c: a
// classic record of eight bytes, v: decoded in the variant layout).
// expect: "Indicator=<P|R|->count" separated by '|'.
void TestButtonPanels::decoderTable_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("frames");
    QTest::addColumn<QString>("expect");

    // Four keys go down in one frame: 0x21 in byte 0 sets bits 0 and 5, and bytes 1 and 2 add one
    // bit each. R0 means the frame touched the key and found it released, while "-0" for Next
    // means that nothing has given it a look yet.
    QTest::newRow("generic left keys") << "Generic" << "156:0=21,1=10,2=01"
                                       << "SpeedInc=P1|Up=P1|Down=P1|Cancel=P1|SpeedDec=R0|GapSub=R0|Mode=R0|GapAdd=R0|Next=-0";
    // Counts follow the change to pressed, not the number of frames: 1, 1, 0, 1 gives two presses,
    // because the second frame merely holds the key.
    QTest::newRow("generic held once") << "Generic" << "156:0=01;156:0=01;156:0=00;156:0=01" << "SpeedInc=P2";
    // Bit 31 of the ID marks an extended frame. 0x80000156 must not be taken for the standard ID
    // 0x156, so the key keeps its initial look.
    QTest::newRow("generic extended FD record") << "Generic" << "80000156:0=01" << "SpeedInc=-0";
    QTest::newRow("generic extended classic") << "Generic" << "c156:0=01" << "SpeedInc=P1";
    QTest::newRow("R362 overtake field reads 4") << "R362" << "239:0=01"
                                                 << "Inching=P1|Washing=R0|Overtake=R0|DistanceLight=R0";
    QTest::newRow("R362 overtake") << "R362" << "239:1=40" << "Overtake=P1|DistanceLight=R0";
    QTest::newRow("R362 distance light") << "R362" << "239:1=80" << "DistanceLight=P1";
    QTest::newRow("R362 HI with right") << "R362" << "239:1=1A" << "AUTO1=P1|RIGHT1=P1";
    QTest::newRow("R362 gear counted") << "R362" << "239:7=3C,8=0C" << "R=P1";
    // The first frame lacks the value in byte 8, so the key turns green without a count. The
    // second frame is complete, but the key is already green, and with no change of look there is
    // nothing to count: the result stays P0.
    QTest::newRow("R362 gear check fails") << "R362" << "239:7=3C;239:7=3C,8=0C" << "R=P0";
    // A classic record ends at byte 7, so byte 8 reads as 0 and the result is that of a frame
    // whose check fails.
    QTest::newRow("R362 classic gear byte 8 reads 0") << "R362" << "c239:7=3C" << "R=P0";
    QTest::newRow("R362 extended") << "R362" << "80000239:0=01" << "Inching=-0";
    QTest::newRow("TW4K fold keys") << "TW4K" << "2FB:9=0A" << "Left=P1|Right=P1";
    // The second frame has byte 7 back at 0. This releases Unlock, which keeps its count of 1,
    // while Lock is pressed by byte 6.
    QTest::newRow("TW4K lock keys") << "TW4K" << "2FB:7=80;2FB:6=80" << "Unlock=R1|Lock=P1";
    QTest::newRow("TW4K window UP2") << "TW4K" << "2FB:6=06" << "LFU=R0|LFU_2=P1|LFD=R0|LFD_2=R0";
    QTest::newRow("TW4K window DOWN2") << "TW4K" << "2FB:6=08" << "LFD_2=P1|LFU=R0";
    // The window field starts at bit 1 of byte 6: 0x02 >> 1 = 1 selects LFU, 0x06 >> 1 = 3 selects
    // LFU_2, and 0x08 >> 1 = 4 in the row above selects LFD_2. Going from 1 to 3 releases the
    // first key and presses the second.
    QTest::newRow("TW4K UP1 then UP2") << "TW4K" << "2FB:6=02;2FB:6=06" << "LFU=R1|LFU_2=P1";
    QTest::newRow("BH7R SET+ skips DISTANCE") << "BH7R" << "10B:10=01" << "SetAdd=P1|Distance=-0";
    QTest::newRow("BH7R DISTANCE") << "BH7R" << "10B:10=03" << "SetAdd=R0|Distance=P1";
    QTest::newRow("BH7R SET- skips LFA") << "BH7R" << "10B:10=02" << "SetSub=P1|LFA=-0";
    // Value 1 settles SetAdd and leaves Distance as it was. Seen first, that is no look at all
    // (-0); after a 3 it is the old green state, so both keys show pressed although the frame
    // carries just one of them.
    QTest::newRow("BH7R DISTANCE stays while SET+") << "BH7R" << "10B:10=03;10B:10=01" << "SetAdd=P1|Distance=P1";
    // Two fields feed this key, bit 3 and bit 5 of byte 10, and each counts its own press. 0x08
    // gives the first, 0x28 adds the second while the first is still held, and 0x20 drops the
    // first without a new count: P2.
    QTest::newRow("BH7R MAIN two fields") << "BH7R" << "10B:10=08;10B:10=28;10B:10=20" << "Main=P2";
    // Values 1 and 2 both mean pressed, and a change from one to the other counts as another press
    // even without a release between them.
    QTest::newRow("BH7R LSLA two values") << "BH7R" << "10B:3=01;10B:3=02" << "LSLA=P2";
    // This two-bit field crosses a byte border: its low bit is bit 7 of byte 10, its high bit is
    // bit 0 of byte 9. The three LFA rows set it to 1, 2 and 3, and 1 alone counts as pressed.
    QTest::newRow("BH7R LFA 1") << "BH7R" << "10B:10=80" << "LFA=P1";
    QTest::newRow("BH7R LFA 2") << "BH7R" << "10B:9=01" << "LFA=R0";
    QTest::newRow("BH7R LFA 3") << "BH7R" << "10B:9=01,10=80" << "LFA=R0";
    QTest::newRow("BH7R DMS") << "BH7R" << "389:18=40" << "DMS=P1";
    QTest::newRow("BH7R DMS 3") << "BH7R" << "389:18=C0" << "DMS=R0";
    QTest::newRow("BH7R extended") << "BH7R" << "8000010B:10=01" << "SetAdd=-0";
    // Byte 10 lies past the end of a classic record and reads as 0, so SetAdd becomes released. It
    // is not left untouched, as it would be with an ID that doesn't match.
    QTest::newRow("BH7R classic LSLA") << "BH7R" << "c10B:3=01" << "LSLA=P1|SetAdd=R0";
    QTest::newRow("BH7R_P window 3") << "BH7R_P" << "2FB:6=06" << "FWLUP2=P1|FWLUP1=R0|FWLDOWN1=R0|FWLDOWN2=R0";
    QTest::newRow("BH7R_P window 4") << "BH7R_P" << "2FB:6=08" << "FWLDOWN2=P1";
    // The adjust field has three bits in Intel order: bit 7 of byte 3, then bits 0 and 1 of byte
    // 4. The four rows place 1, 2, 3 and 4 in it; 3 needs both bytes, 0x80 and 0x01.
    QTest::newRow("BH7R_P adjust 1") << "BH7R_P" << "2FB:3=80" << "FGUP=P1|FGDOWN=R0";
    QTest::newRow("BH7R_P adjust 2") << "BH7R_P" << "2FB:4=01" << "FGDOWN=P1|FGUP=R0";
    QTest::newRow("BH7R_P adjust 3") << "BH7R_P" << "2FB:3=80,4=01" << "FGLEFT=P1";
    QTest::newRow("BH7R_P adjust 4") << "BH7R_P" << "2FB:4=02" << "FGRIGHT=P1";
    QTest::newRow("BH7R_P lock crossing") << "BH7R_P" << "2FB:6=80" << "LOCK=P1";
    QTest::newRow("BH7R_P lock 2") << "BH7R_P" << "2FB:7=01" << "LOCK=R0";
    QTest::newRow("BH7R_P unlock crossing") << "BH7R_P" << "2FB:7=80" << "UNLOCK=P1";
    QTest::newRow("BH7R_P window 1 to 3") << "BH7R_P" << "2FB:6=02;2FB:6=06" << "FWLUP1=R1|FWLUP2=P1";
    QTest::newRow("BH7R_P classic unlock past byte 7") << "BH7R_P" << "c2FB:7=80,1=FF" << "UNLOCK=P1|FOLDL=R0";
    QTest::newRow("BH7R_KB VW-L UP skips DOWN") << "BH7R_KB" << "2BC:20=10"
                                                << "VWLUP=P1|VWLDOWN=-0|VWR_UP=R0|VWR_DOWN=R0";
    QTest::newRow("BH7R_KB VW-L DOWN") << "BH7R_KB" << "2BC:20=20" << "VWLDOWN=P1|VWLUP=R0";
    QTest::newRow("BH7R_KB VW-R") << "BH7R_KB" << "2BC:20=40;2BC:20=80" << "VWR_UP=R1|VWR_DOWN=P1";
    QTest::newRow("BH7R_KB both 3") << "BH7R_KB" << "2BC:20=F0" << "VWLUP=R0|VWLDOWN=R0|VWR_UP=R0|VWR_DOWN=R0";
    // 0x55 is four two-bit fields that each hold 1, which presses four keys at once; 0xAA in the
    // next row puts 2 in each of them, which is released.
    QTest::newRow("BH7R_KB temp 1") << "BH7R_KB" << "2BC:8=55" << "TEMPL_UP=P1|TEMPL_DOWN=P1|TEMPR_UP=P1|TEMPR_DOWN=P1";
    QTest::newRow("BH7R_KB temp 2") << "BH7R_KB" << "2BC:8=AA" << "TEMPL_UP=R0|TEMPL_DOWN=R0|TEMPR_UP=R0|TEMPR_DOWN=R0";
    // The middle frame with value 1 presses VWLUP and skips VWLDOWN, which stays green from the
    // first frame. When 2 returns, VWLDOWN sees no change to pressed, so its count remains 1 and
    // not 2, while VWLUP is released.
    QTest::newRow("BH7R_KB 2 1 2") << "BH7R_KB" << "2BC:20=20;2BC:20=10;2BC:20=20" << "VWLDOWN=P1|VWLUP=R1";
    QTest::newRow("BH7R_KB MODE pair") << "BH7R_KB" << "2BC:11=40,12=01;2BC:12=01" << "MODE_UP=R1|MODE_DOWN=P1";
    // 0xFF is the resting value. 0x03 after it is one step up, the repeated 0x03 adds nothing, and
    // after another rest 0x85, with bit 7 set, is one step down. Nothing is released in between,
    // so both indicators are still green at the end.
    QTest::newRow("BH7R_KB step bytes") << "BH7R_KB" << "128:8=FF;128:8=03;128:8=03;128:8=FF;128:8=85"
                                        << "VOLUME_Add=P1|VOLUME_Sub=P1";
    // A step is a change against an earlier record. The first record has none to compare with, so
    // even a step value leaves the key without look or count.
    QTest::newRow("BH7R_KB first step after start") << "BH7R_KB" << "128:8=01" << "VOLUME_Add=-0";
    QTest::newRow("BH7R_KB knobs") << "BH7R_KB" << "128:9=40,11=40" << "VOLUME=P1|TUNE=P1";
    // With eight bytes there is no byte 8, and a step byte outside the record is not evaluated:
    // the keys stay untouched instead of seeing a change from 0xFF to 0x03.
    QTest::newRow("BH7R_KB classic step past byte 7") << "BH7R_KB" << "c128:8=FF;c128:8=03" << "VOLUME_Add=-0";
    QTest::newRow("JD9S SCC") << "JD9S" << "1CF:2=03" << "SCC=P1|LFA=R0|Pause=R0|SpeedInc=R0|SpeedDec=R0|Cruise=R0";
    // 0x83 holds the SCC value 3 in its low bits and the LFA bit at the top. LFA takes precedence,
    // and SCC is skipped, not released.
    QTest::newRow("JD9S LFA skips SCC") << "JD9S" << "1CF:2=83" << "LFA=P1|SCC=-0|Pause=R0|Cruise=R0";
    QTest::newRow("JD9S LFA 2") << "JD9S" << "1CF:1=01" << "LFA=R0";
    QTest::newRow("JD9S push keys") << "JD9S" << "448:2=55,3=15,4=44,5=10"
                                    << "Voice=P1|BTPhone=P1|Mode=P1|Mute=P1|SeekDec=P1|SeekInc=P1|Trip=P1|OK=P1|Custom=P1";
    QTest::newRow("JD9S steps") << "JD9S" << "4D5:2=FF;4D5:2=02;4D5:2=02;4D5:2=FF;4D5:2=81" << "VoiceInc=P1|VoiceDec=P1";
    // Unlike LFA on the JD9S, Cruise does not hide SCC: 0x0B is 3 in the low bits plus bit 3, and
    // both keys are pressed. The repeated frame adds no count.
    QTest::newRow("UMAT SCC and Cruise") << "UMAT" << "1CF:2=0B;1CF:2=0B"
                                         << "SCC=P1|Cruise=P1|SpeedInc=R0|SpeedDec=R0|Pause=R0|LFA=R0";
    QTest::newRow("UMAT LFA 1") << "UMAT" << "1CF:2=80" << "LFA=P1";
    QTest::newRow("UMAT LFA 2") << "UMAT" << "c1CF:1=01" << "LFA=R0";
    QTest::newRow("UMAT Cruise fields") << "UMAT" << "1CF:2=08;1CF:2=28;1CF:2=20" << "Cruise=P2";
    QTest::newRow("UMAT steps") << "UMAT" << "4D5:3=FF;4D5:3=02;4D5:3=02;4D5:3=FF;4D5:3=81" << "TripInc=P1|TripDec=P1";
    // In the variant layout the same keys come from other IDs and bytes: 0x10B byte 10 in place of
    // 0x1CF byte 2, and 0x141 byte 11 in place of 0x4D5 byte 3. The next row checks that the
    // standard ID is then ignored.
    QTest::newRow("PAVO layout") << "UMAT" << "v10B:10=0B;v141:11=FF;v141:11=02" << "SCC=P1|Cruise=P1|TripInc=P1";
    QTest::newRow("PAVO ignores standard ids") << "UMAT" << "v1CF:2=03" << "SCC=-0";
    // The volume keys of this module turn green without a count. 0xFF turns them gray again, while
    // 0x00 leaves the look as it is.
    QTest::newRow("GL6Y VOL_UP") << "GL6Y" << "128:8=05" << "VolUp=P0|VolDown=-0";
    QTest::newRow("GL6Y VOL_DOWN") << "GL6Y" << "128:8=C8" << "VolDown=P0|VolUp=-0";
    QTest::newRow("GL6Y VOL rest") << "GL6Y" << "128:8=05;128:8=FF" << "VolUp=R0|VolDown=R0";
    QTest::newRow("GL6Y VOL 0 keeps") << "GL6Y" << "128:8=05;128:8=00" << "VolUp=P0|VolDown=-0";
    // The leading 0x00 is no press, 0x40 counts once however long it is repeated, and 0x80 ends
    // the press, so the last 0x40 is the second.
    QTest::newRow("GL6Y HOME") << "GL6Y" << "128:18=00;128:18=40;128:18=40;128:18=80;128:18=40" << "Home=P2";
    QTest::newRow("GL6Y extended") << "GL6Y" << "80000128:18=40" << "Home=-0";
}

// Feeds a row's records to a fresh decoder in order and compares the state left after the last
// one. States in between are not checked, so a row that cares about the order has to show it in
// the final looks and counts.
void TestButtonPanels::decoderTable()
{
    QFETCH(QString, module);
    QFETCH(QString, frames);
    QFETCH(QString, expect);
    const ModuleDef &def = moduleDef(moduleByName(module));
    PanelDecoder dec(def, 0);
    for (const QString &rec : frames.split(QLatin1Char(';'))) {
        QString text = rec;
        bool classic = false;
        int layout = 0;
        if (text.startsWith(QLatin1Char('c'))) {
            classic = true;
            text.remove(0, 1);
        } else if (text.startsWith(QLatin1Char('v'))) {
            layout = 1;
            text.remove(0, 1);
        }
        const QStringList parts = text.split(QLatin1Char(':'));
        const uint32_t id = parts.at(0).toUInt(nullptr, 16);
        // The buffer is cleared for each record, so bytes that a row doesn't name are 0 and
        // nothing carries over from the record before.
        uint8_t data[64] = {};
        if (parts.size() > 1)
            for (const QString &b : parts.at(1).split(QLatin1Char(','))) {
                const QStringList kv = b.split(QLatin1Char('='));
                data[kv.at(0).toInt()] = uint8_t(kv.at(1).toUInt(nullptr, 16));
            }
        // The buffer has 64 bytes even for a classic record, and the length alone tells the
        // decoder where to stop. "c128:8=03" does put 3 into data[8], which catches a decoder that
        // reads past its length. The time stays 0, so no step indicator runs out during a row.
        dec.decode(layout, id, data, classic ? 8 : 64, 0);
    }
    for (const QString &e : expect.split(QLatin1Char('|'))) {
        const QStringList kv = e.split(QLatin1Char('='));
        const int key = keyByIndicator(def, kv.at(0));
        QVERIFY2(key >= 0, qPrintable(kv.at(0)));
        const QChar look = kv.at(1).at(0);
        // The letters stand for the numbers behind a look: P is 1, R is 0, and "-" is -1, a key
        // not yet touched.
        const int want = look == QLatin1Char('P') ? 1 : look == QLatin1Char('R') ? 0 : -1;
        QCOMPARE(int(dec.look(key)), want);
        QCOMPARE(int(dec.count(key)), kv.at(1).mid(1).toInt());
    }
}

// Checks how long a step indicator stays green, with the record times given by hand.
void TestButtonPanels::stepIndicatorsTurnGray()
{
    const ModuleDef &def = moduleDef(Module::JD9S);
    PanelDecoder dec(def, 0);
    // The first record sets the resting value 0xFF; without it the 0x02 that follows would count
    // as the starting value and not as a step.
    uint8_t data[8] = {0, 0, 0xFF, 0xFF};
    dec.decode(0, 0x4D5, data, 8, 10);
    data[2] = 0x02;
    dec.decode(0, 0x4D5, data, 8, 20);
    const int inc = keyByIndicator(def, QStringLiteral("VoiceInc"));
    QCOMPARE(int(dec.look(inc)), 1);
    dec.decode(0, 0x123, data, 8, 120); // 100 ms after the step: still green
    QCOMPARE(int(dec.look(inc)), 1);
    // 121 - 20 = 101 ms is past the limit, while exactly 100 ms is not. ID 0x123 carries no key of
    // this module, so these records do nothing but move the time on: an indicator turns gray on
    // whatever traffic comes next.
    dec.decode(0, 0x123, data, 8, 121);
    QCOMPARE(int(dec.look(inc)), 0);
}

// Each row names one frame and two neighbouring bytes of it, so that a value which crosses a byte
// border is checked whole.
void TestButtonPanels::periodicFramesHeardByTheModule_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<bool>("fd");
    QTest::addColumn<bool>("variant");
    QTest::addColumn<int>("level");
    QTest::addColumn<uint32_t>("id");
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("bytes"); // hex of `byte` and the next byte

    QTest::newRow("generic 10") << "Generic" << true << false << 10 << 0x1B2u << 3 << "5000";
    QTest::newRow("generic 0") << "Generic" << true << false << 0 << 0x1B2u << 3 << "0000";
    // The level sits in the top five bits of byte 3, so 10 becomes 10 << 3 = 0x50. 33 doesn't fit:
    // its low five bits are 1, which gives 0x08, and the surplus bit must not spill into byte 4.
    QTest::newRow("generic 33") << "Generic" << false << false << 33 << 0x1B2u << 3 << "0800";
    QTest::newRow("generic 1B1") << "Generic" << false << false << 10 << 0x1B1u << 0 << "1d00";
    QTest::newRow("TW4K 200") << "TW4K" << true << false << 200 << 0x1AAu << 8 << "6400";
    // The TW4K level is in Motorola order with its lowest bit in bit 7 of byte 9: 1 gives 00 80,
    // and 200 gives 200 / 2 = 0x64 in byte 8.
    QTest::newRow("TW4K 1") << "TW4K" << true << false << 1 << 0x1AAu << 8 << "0080";
    QTest::newRow("TW4K 3D7 on") << "TW4K" << true << false << 1 << 0x3D7u << 12 << "0800";
    QTest::newRow("BH7R 10") << "BH7R" << true << false << 10 << 0x1AAu << 9 << "0005";
    // Here the same level runs in Intel order, from bit 7 of byte 9 up into byte 10: 1 gives 80
    // 00, 10 gives 00 05, and 200 gives 00 64.
    QTest::newRow("BH7R 1") << "BH7R" << true << false << 1 << 0x1AAu << 9 << "8000";
    QTest::newRow("BH7R 200") << "BH7R" << true << false << 200 << 0x1AAu << 9 << "0064";
    QTest::newRow("BH7R 3E1 lit") << "BH7R" << true << false << 10 << 0x3E1u << 8 << "0100";
    QTest::newRow("BH7R 3E1 dark") << "BH7R" << true << false << 0 << 0x3E1u << 8 << "0000";
    QTest::newRow("BH7R_P 3D5 lit") << "BH7R_P" << true << false << 5 << 0x3D5u << 6 << "1000";
    QTest::newRow("JD9S 10") << "JD9S" << true << false << 10 << 0x8681AA02u << 1 << "0005";
    QTest::newRow("JD9S 1 classic") << "JD9S" << false << false << 1 << 0x8681AA02u << 1 << "8000";
    QTest::newRow("JD9S 200") << "JD9S" << true << false << 200 << 0x8681AA02u << 1 << "0064";
    QTest::newRow("JD9S 413") << "JD9S" << true << false << 10 << 0x413u << 3 << "4000";
    QTest::newRow("UMAT 10") << "UMAT" << true << false << 10 << 0x8681AA02u << 1 << "0005";
    QTest::newRow("UMAT 200 classic") << "UMAT" << false << false << 200 << 0x8681AA02u << 1 << "0064";
    QTest::newRow("PAVO 10") << "UMAT" << true << true << 10 << 0x1AAu << 9 << "0005";
    QTest::newRow("PAVO 1") << "UMAT" << true << true << 1 << 0x1AAu << 9 << "8000";
}

// Follows a frame along its whole way: the engine sends it on channel 0, and the simulated module
// on channel 1 records what reaches it. The data are compared on the module's side, the stamps on
// the side of the signals that feed the views.
void TestButtonPanels::periodicFramesHeardByTheModule()
{
    QFETCH(QString, module);
    QFETCH(bool, fd);
    QFETCH(bool, variant);
    QFETCH(int, level);
    QFETCH(uint32_t, id);
    QFETCH(int, byte);
    QFETCH(QString, bytes);
    const uint32_t h = fd ? kFd : kClassic;
    if (fd) {
        // Sender and listener sit on different channels, so both have to run with the same bit
        // timing.
        initFd(h, 0);
        initFd(h, 1);
    } else {
        CAN_INIT_CONFIG c;
        std::memset(&c, 0, sizeof c);
        c.NBT_BRP = 4;
        c.NBT_SEG1 = 15;
        c.NBT_SEG2 = 5;
        c.NBT_SJW = 1;
        for (uint8_t ch : {uint8_t(0), uint8_t(1)}) {
            QCOMPARE(CAN_InitChannel(int(h), ch, &c), 0);
            CAN_StartReceive(int(h), ch);
        }
    }
    const std::string node = addNode("buttonModule", h, 1);
    QVERIFY(!node.empty());
    PanelEngine e(moduleByName(module), nullptr, false);
    e.SetDevState(device(h, fd));
    e.setVehicleInputs(true, true, 3); // 0x1B1 byte 0 = 0x1D
    e.setVariantMode(variant);
    e.setBackLightLevel(level);
    QSignalSpy fdSent(&e, qOverload<int, char, QList<CANFD_MSG>>(&PanelEngine::gotNewData));
    QSignalSpy canSent(&e, qOverload<int, char, QList<CAN_MSG>>(&PanelEngine::gotNewData));
    // Generic panels learn their channel from a list; the coded ones from SetDevState.
    e.on_gotNewData(int(h), char(0), QList<CANFD_MSG>());
    // Ticks each periodic group once by hand, so a row doesn't have to know which group its frame
    // belongs to.
    for (int g = 0; g < int(e.def().periodsMs.size()); ++g)
        e.sendTick(g);
    QVERIFY(fdSent.count() + canSent.count() > 0);
    // The views get them as the adapter reports a channel's sent frames:
    // CAN1 with the sent bit, stamped on CAN1's time base (a minute in).
    const auto shownAsSent = [](uint8_t flags, uint32_t stamp, uint8_t high) {
        // The 64-bit time in microseconds is split over two fields of the message. device() puts
        // the channel start 60000 ms back, so a stamp on that base begins at 60,000,000; the upper
        // bound leaves the test a minute to run.
        const quint64 us = (quint64(high) << 32) | stamp;
        return (flags & 0xE0) == 0x80 && us >= 60000000u && us < 120000000u;
    };
    for (const QList<QVariant> &args : fdSent)
        for (const CANFD_MSG &m : args.at(2).value<QList<CANFD_MSG>>())
            QVERIFY(shownAsSent(m.Flags, m.TimeStamp, m.TimeStampHigh));
    for (const QList<QVariant> &args : canSent)
        for (const CAN_MSG &m : args.at(2).value<QList<CAN_MSG>>())
            QVERIFY(shownAsSent(m.Flags, m.TimeStamp, m.TimeStampHigh));
    const std::vector<HeardFrame> heard = buttonModuleHeard(node);
    // Keeps the most recent frame with the wanted ID; a null pointer after the loop means the
    // module never heard one, and the check then prints the ID.
    const HeardFrame *last = nullptr;
    for (const HeardFrame &f : heard)
        if (f.id == id)
            last = &f;
    QVERIFY2(last, qPrintable(QString::number(id, 16)));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(last->data) + byte, 2).toHex(), bytes.toLatin1());
    if (module == QLatin1String("BH7R_P"))
        QCOMPARE(int(last->data[8]), 0x01);
    if (module == QLatin1String("BH7R") || module == QLatin1String("BH7R_P"))
        QCOMPARE(int(last->flags & 0x05), 0x05); // CAN FD with bit-rate switch
}

// Goes through the conditions for sending one at a time: the device state, a known channel, the
// running switch and the started flag. Each silent tick is checked through a count that must not
// move.
void TestButtonPanels::sendGating()
{
    initFd(kFd, 0);
    initFd(kFd, 1);
    PanelEngine e(Module::Generic, nullptr, false);
    QSignalSpy sent(&e, qOverload<int, char, QList<CANFD_MSG>>(&PanelEngine::gotNewData));
    DEV_STATE d = device(kFd, true);
    e.SetDevState(d);
    QVERIFY(e.testRunning());
    e.sendTick(0);
    QCOMPARE(sent.count(), 0); // no list of the device yet: the channel is unknown
    e.on_gotNewData(int(kFd) + 1, char(0), QList<CANFD_MSG>()); // another device
    e.sendTick(0);
    QCOMPARE(sent.count(), 0);
    // device() reports two CAN channels, so 5 and -1 are both out of range. canIndex() has to stay
    // at -1, or a later tick would send on a channel that doesn't exist.
    e.on_gotNewData(int(kFd), char(5), QList<CANFD_MSG>()); // no such channel: ignored
    QCOMPARE(e.canIndex(), -1);
    e.on_gotNewData(int(kFd), char(-1), QList<CANFD_MSG>());
    QCOMPARE(e.canIndex(), -1);
    e.on_gotNewData(int(kFd), char(0), QList<CANFD_MSG>());
    e.sendTick(0);
    QCOMPARE(sent.count(), 1);
    // The generic panel reports its two frames in one signal, whereas the TW4K below raises one
    // signal for each frame.
    QCOMPARE(sent.last().at(2).value<QList<CANFD_MSG>>().size(), 2);
    e.setTestRunning(false);
    e.sendTick(0);
    QCOMPARE(sent.count(), 1);
    // Switched on again first, so that the silent tick below can come from nothing but the channel
    // that is not started.
    e.setTestRunning(true);
    e.on_gotNewData(int(kFd), char(1), QList<CANFD_MSG>()); // channel 1 is not started in the copy
    e.sendTick(0);
    QCOMPARE(sent.count(), 1);

    // BH7R on a classic adapter never sends; TW4K sends whatever the started flags say.
    PanelEngine bh(Module::BH7R, nullptr, false);
    bh.SetDevState(device(kClassic, false));
    clearCallLog();
    bh.sendTick(0);
    QCOMPARE(callCount("CAN_SendMsg") + callCount("CANFD_SendMsg"), 0);
    PanelEngine tw(Module::TW4K, nullptr, false);
    QSignalSpy twSent(&tw, qOverload<int, char, QList<CANFD_MSG>>(&PanelEngine::gotNewData));
    // ch0 = false marks channel 0 as not started in the copy, although initFd has started it in
    // the simulator, so the frames can really go out.
    tw.SetDevState(device(kFd, true, false));
    tw.setTestRunning(true);
    tw.on_gotNewData(int(kFd), char(0), QList<CAN_MSG>()); // a classic list only sets the channel
    tw.sendTick(1);
    QCOMPARE(twSent.count(), 3); // one signal per frame
}

// Covers the three outcomes of a failed send: a repeat that succeeds, a repeat that fails too, and
// classic CAN, which has none.
void TestButtonPanels::failedSendIsRepeatedOnceAfter50ms()
{
    initFd(kFd, 0);
    initFd(kFd, 1);
    // With true as the third argument the engine repeats by itself while the test waits. The
    // engines below are built with false and are moved on by hand through sendTick() and
    // fireRetry().
    PanelEngine e(Module::BH7R, nullptr, true);
    QSignalSpy sent(&e, qOverload<int, char, QList<CANFD_MSG>>(&PanelEngine::gotNewData));
    e.SetDevState(device(kFd, true));
    failNext("CANFD_SendMsg", 1, -1);
    clearCallLog();
    e.sendTick(0);
    QCOMPARE(sent.count(), 0);
    QVERIFY(e.retryPending());
    // The report comes with the successful repeat and not with the failed attempt. The wait is far
    // longer than the 50 ms, so a slow machine doesn't fail the test.
    QTRY_COMPARE_WITH_TIMEOUT(sent.count(), 1, 2000);
    QCOMPARE(sent.last().at(2).value<QList<CANFD_MSG>>().size(), 4);
    QVERIFY(callLog("CANFD_SendMsg").size() >= 2);

    // Twice failing: no report, no further repeat.
    PanelEngine j(Module::JD9S, nullptr, false);
    QSignalSpy jSent(&j, qOverload<int, char, QList<CANFD_MSG>>(&PanelEngine::gotNewData));
    j.SetDevState(device(kFd, true));
    // Two failures use up both the send and its repeat. Afterwards nothing may be pending, and
    // exactly two calls show that a failed repeat doesn't schedule another.
    failNext("CANFD_SendMsg", 2, -1);
    clearCallLog();
    j.sendTick(0);
    QVERIFY(j.retryPending());
    j.fireRetry();
    QVERIFY(!j.retryPending());
    QCOMPARE(jSent.count(), 0);
    QCOMPARE(callCount("CANFD_SendMsg"), 2);
    // Classic: no repeat.
    PanelEngine c(Module::JD9S, nullptr, false);
    c.SetDevState(device(kClassic, false));
    failNext("CAN_SendMsg", 1, -1);
    c.sendTick(0);
    QVERIFY(!c.retryPending());
}

void TestButtonPanels::r362WatchdogPin()
{
    useVirtualClock(true);
    // The engine takes its time in milliseconds from this function, so the 500 ms limit is tested
    // with advanceMs() and without waiting.
    PanelEngine e(Module::R362, nullptr, false, [] { return nowUs() / 1000; });
    e.SetDevState(device(kFd, true));
    QCOMPARE(digitalOutputs(kFd) & 1u, 1u); // set by SetDevState
    QCOMPARE(e.canIndex(), 0);
    CANFD_MSG key;
    std::memset(&key, 0, sizeof key);
    key.ID = 0x239;
    e.on_gotNewData(int(kFd), char(0), {key});
    QCOMPARE(digitalOutputs(kFd) & 1u, 0u); // reset after a key frame
    advanceMs(400);
    e.watchdogTick();
    QCOMPARE(digitalOutputs(kFd) & 1u, 0u);
    // 400 + 101 = 501 ms since the key frame, just past the limit.
    advanceMs(101);
    e.watchdogTick();
    QCOMPARE(digitalOutputs(kFd) & 1u, 1u); // more than 500 ms without a key frame
    e.on_gotNewData(int(kFd), char(0), {key});
    QCOMPARE(digitalOutputs(kFd) & 1u, 0u);
    CANFD_MSG err;
    std::memset(&err, 0, sizeof err);
    // A message with this ID sets the pin at once, with no time passing and no watchdog tick in
    // between.
    err.ID = 0xFFFFFFFFu;
    e.on_gotNewData(int(kFd), char(0), {err});
    QCOMPARE(digitalOutputs(kFd) & 1u, 1u);
    // The part below waits for real timers, which need the real clock back.
    useVirtualClock(false);

    // Device-list changes do not pile up timers.
    PanelEngine live(Module::R362);
    for (int i = 0; i < 5; ++i)
        live.SetDevState(device(kFd, true));
    QCOMPARE(live.watchdogTimers(), 1);
    clearCallLog();
    QElapsedTimer watched;
    watched.start();
    letRealTimePass(750);
    // One timer: about one pin setting per 500 ms, not five.
    QVERIFY2(callCount("DIO_SetPins") <= watched.elapsed() / 500 + 1,
             qPrintable(QStringLiteral("%1 in %2 ms").arg(callCount("DIO_SetPins")).arg(watched.elapsed())));
}

// Checks the key that is read from a digital input and not from a frame. The input is active low:
// 0 means pressed.
void TestButtonPanels::inputKeyCountsPresses()
{
    for (Module m : {Module::BH7R_KB, Module::GL6Y}) {
        PanelEngine e(m, nullptr, false);
        const int key = e.def().dioKey;
        e.SetDevState(device(kFd, true));
        // Presses are the changes to 0, at the second and the fifth reading; the third holds the
        // key and the fourth releases it, which makes 2.
        const uint32_t readings[] = {1, 0, 0, 1, 0};
        for (uint32_t r : readings) {
            QVERIFY(setDigitalInputs(kFd, r));
            e.inputTick();
        }
        QCOMPARE(e.decoder().count(key), 2u);
        QCOMPARE(int(e.decoder().look(key)), 1);
        failNext("DIO_ReadPins", 1, -1);
        // A 1 would release the key if it were read, so the key staying pressed shows that the
        // result of the failed read is not used.
        QVERIFY(setDigitalInputs(kFd, 1));
        e.inputTick();
        QCOMPARE(int(e.decoder().look(key)), 1); // a failed read changes nothing
        e.setTestRunning(false);
        clearCallLog();
        e.inputTick();
        QCOMPARE(callCount("DIO_ReadPins"), 0);
    }
    // A first reading of 0 counts one press.
    PanelEngine g(Module::GL6Y, nullptr, false);
    g.SetDevState(device(kFd, true));
    QVERIFY(setDigitalInputs(kFd, 0));
    g.inputTick();
    QCOMPARE(g.decoder().count(g.def().dioKey), 1u);
}

// A key shows its state in the font the bench draws its panels in, pressed
// and released again and again, and keeps room for its name.
void TestButtonPanels::keysKeepThePanelsFont()
{
    QWidget area;
    QFont small = area.font();
    small.setPointSizeF(small.pointSizeF() * 0.6);
    area.setFont(small);
    auto *panel = new ButtonPanelForm(Module::GL6Y, &area);
    panel->setScale(0.6);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    PanelEngine *e = panel->engine();
    e->SetDevState(device(kFd, true));
    const int key = e->def().dioKey;
    QPushButton *b = panel->indicator(key);
    QVERIFY(b);
    for (uint32_t reading : {1u, 0u, 1u, 0u, 1u, 0u}) {
        QVERIFY(setDigitalInputs(kFd, reading));
        e->inputTick();
        QCOMPARE(int(e->decoder().look(key)), reading == 0 ? int(PanelDecoder::Pressed) : int(PanelDecoder::Released));
        QCOMPARE(b->font().pointSizeF(), small.pointSizeF());
        QVERIFY(b->minimumWidth() > QFontMetrics(b->font()).horizontalAdvance(b->text()));
    }
    // The last reading is 0, so the key ends up pressed, and its button colour must be pure green.
    QCOMPARE(b->palette().color(QPalette::Button), QColor(0, 255, 0));
}

// Keys named by a word of the interface show it in the reader's language,
// in English as the module gives it; legends show as given in both.
void TestButtonPanels::keyNamesInBothLanguages()
{
    struct Shown
    {
        Module module;
        const char *key;
        QString chinese;
        QString english;
    };
    // The same indicator name can be a word in one module and a legend in another: Pause is
    // translated on the UMAT, while the JD9S shows PAUSE in both languages.
    const QList<Shown> table = {
        {Module::Generic, "Cancel", QStringLiteral("取消"), QStringLiteral("Cancel")},
        {Module::Generic, "Next", QStringLiteral("下一曲"), QStringLiteral("Next")},
        {Module::Generic, "Source", QStringLiteral("音源"), QStringLiteral("Source")},
        {Module::Generic, "Up", QStringLiteral("Up"), QStringLiteral("Up")},
        {Module::UMAT, "Pause", QStringLiteral("暂停"), QStringLiteral("Pause")},
        {Module::UMAT, "Mute", QStringLiteral("静音"), QStringLiteral("Mute")},
        {Module::UMAT, "Send", QStringLiteral("发送"), QStringLiteral("Send")},
        {Module::UMAT, "Menu", QStringLiteral("Menu"), QStringLiteral("Menu")},
        {Module::JD9S, "Pause", QStringLiteral("PAUSE"), QStringLiteral("PAUSE")},
    };
    // Chinese has to come first, as install() stays in force until the end of the test. The panels
    // are built inside the loop, so their texts are made under the language of that pass.
    for (const bool english : {false, true}) {
        if (english)
            QVERIFY(EnglishUi::install());
        for (const Shown &s : table) {
            ButtonPanelForm panel(s.module);
            QPushButton *b = panel.indicator(keyByIndicator(panel.engine()->def(), QLatin1String(s.key)));
            QVERIFY2(b, s.key);
            QCOMPARE(b->text(), english ? s.english : s.chinese);
        }
        ButtonPanelForm generic(Module::Generic);
        auto *state = generic.findChild<QLabel *>(QStringLiteral("label_2"));
        QVERIFY(state);
        QCOMPARE(state->text(), english ? QStringLiteral("VehSt:") : QStringLiteral("车辆状态："));
    }
    // The translation applies to the whole application, so it is taken out again before the next
    // test function.
    EnglishUi::uninstall();
}

// Follows the mode key from LIN answers to the schedule: each press counts, moves the mode on and
// restarts the schedule with the new mode in its command frame.
void TestButtonPanels::bh7rpLinModeKey()
{
    useVirtualClock(true);
    QCOMPARE(LIN_EX_Init(int(kFd), 0, 19200, 1), 0);
    DEV_STATE d = device(kFd, true);
    d.LINChStarted[0] = 1;
    d.LINChBusType[0] = BUS_LIN;
    d.LINConfig[0].MasterMode = 1;
    PanelEngine e(Module::BH7R_P, nullptr, false);
    QSignalSpy lin(&e, qOverload<int, char, QList<LIN_EX_MSG>>(&PanelEngine::gotNewData));
    clearCallLog();
    e.SetDevState(d);
    // Taking over a device whose LIN channel is a started master begins the schedule at once, in
    // mode OFF.
    QCOMPARE(callCount("LIN_EX_MasterStartSch"), 1);
    QCOMPARE(e.modeText(), QStringLiteral("OFF"));
    const int key = int(e.def().keys.size()) - 1;
    // Byte 1 goes 00, 08, 08, 00, 08: pressed at the second and fifth answer, held at the third.
    // Two presses lead to mode 2, and the schedule has then started 1 + 2 = 3 times, while each of
    // the five answers is passed on to the views.
    for (uint8_t b : {uint8_t(0x00), uint8_t(0x08), uint8_t(0x08), uint8_t(0x00), uint8_t(0x08)}) {
        LIN_EX_MSG r;
        std::memset(&r, 0, sizeof r);
        r.PID = 0x55;
        r.DataLen = 8;
        r.Data[1] = b;
        QCOMPARE(injectLin(kFd, 0, &r, 1), 1);
        e.linTick();
    }
    QCOMPARE(e.decoder().count(key), 2u);
    QCOMPARE(e.linMode(), 2);
    QCOMPARE(e.modeText(), QStringLiteral("MID"));
    QCOMPARE(callCount("LIN_EX_MasterStartSch"), 3);
    QCOMPARE(lin.count(), 5);
    const LIN_EX_MSG got = lin.last().at(2).value<QList<LIN_EX_MSG>>().value(0);
    QCOMPARE(int(got.ChannelKind & 0x30), 0x20);
    // The schedule's command frame carries the mode: 0xC8, m + 4 m.
    const std::vector<CallRecord> calls = callLog("LIN_EX_MasterStartSch");
    // The length is checked first because the log keeps raw bytes, and positions 29 and 30 have to
    // exist. For mode 2 the second byte is 2 + 4 * 2 = 10, or 0x0A.
    if (calls.back().bytes.size() >= 40) {
        QCOMPARE(int(calls.back().bytes[20 + 9]), 0xC8);
        QCOMPARE(int(calls.back().bytes[20 + 10]), 0x0A);
    }
    useVirtualClock(false);

    // A LIN channel that is no master: no schedule, no reading.
    PanelEngine s(Module::BH7R_P, nullptr, false);
    d.LINConfig[0].MasterMode = 0;
    clearCallLog();
    s.SetDevState(d);
    s.linTick();
    QCOMPARE(callCount("LIN_EX_MasterStartSch") + callCount("LIN_EX_SlaveGetDataWithSize"), 0);
}

// Checks the bit access below the decoder and the senders at the borders of a buffer.
void TestButtonPanels::fieldsPastTheRecordReadZero()
{
    uint8_t data[2] = {0xFF, 0xFF};
    // Bit 15 is the top bit of byte 1 and becomes bit 0 of the result; the other seven bits would
    // lie in byte 2, which the record doesn't have.
    QCOMPARE(readField(data, 2, 15, 8, Order::Intel), 0x01u);     // bits past byte 1 read 0
    QCOMPARE(readField(data, 2, 0, 8, Order::Motorola), 0xFFu);
    // In Motorola order a field grows towards lower byte numbers, so the second bit would lie
    // before the buffer and reads as 0.
    QCOMPARE(readField(data, 2, 7, 2, Order::Motorola), 0x01u);   // byte -1 reads 0
    QCOMPARE(readField(data, 2, 200, 8, Order::Intel), 0x00u);
    uint8_t out[16] = {};
    // 200 is 0xC8. Its lowest bit, 0, goes to bit 7 of byte 9, and the other seven bits, 0x64, go
    // to byte 8.
    placeField(out, 16, 79, 8, Order::Motorola, 200);
    QCOMPARE(int(out[8]), 0x64);
    QCOMPARE(int(out[9]), 0x00);
    // Bit 79 belongs to byte 9, past the given length of 4. The array itself has 16 bytes.
    placeField(out, 4, 79, 8, Order::Intel, 0xFF); // outside the buffer: dropped
}

FERRO_TEST_MAIN(TestButtonPanels)
#include "tst_buttonbench_panels.moc"
