/*
 * Builds the constant tables of the panel modules: keys, rows that tie a key to a field value in a
 * received frame, frames to send, and layout. One function per module fills a ModuleDef, build
 * collects them and adds the state size, and moduleDef hands out a reference by enum value. Keys
 * go by their position in d.keys, so inserting one in the middle renumbers the rows, stepKeys,
 * dioKey and layout. Rows take state numbers in order from their frame's stateBase.
 */
#include "buttonmodules.h"

#include <QtGlobal>

namespace ButtonBench {

namespace {

// The two orders differ only for fields that cross a byte boundary.
const Order M = Order::Motorola;
const Order I = Order::Intel;

// Start is the least significant bit, and value is the content that stands for the key. Rows with
// one start and different values exclude each other: start 8, width 3 in r362 is key 2 at 2, key 3
// at 3 and key 4 at 4.
RowDef field(int key, int start, int width, int value, Order order, bool skipNext = false)
{
    RowDef r;
    r.key = key;
    r.startBit = start;
    r.width = width;
    r.value = value;
    r.order = order;
    r.skipNext = skipNext;
    return r;
}

RowDef gearField(int key, int start, int width, int value)
{
    RowDef r = field(key, start, width, value, M);
    r.gear = true;
    return r;
}

// Covers a whole byte, so the order cannot matter, and the band lo to hi describes the row instead
// of a value. Two rows can share a byte: in bh7rKb byte 8 is VOLUME+ from 0x01 to 0x7F and VOLUME-
// from 0x80 to 0xFE. 0x00 and 0xFF lie in neither band.
RowDef step(int key, int byte, int lo, int hi)
{
    RowDef r = field(key, byte * 8, 8, 0, I);
    r.kind = RowKind::Step;
    r.lo = lo;
    r.hi = hi;
    return r;
}

// Differs from a step row in kind alone. gl6y uses it, without the stepKeys and stepTimer that go
// with step rows elsewhere.
RowDef range(int key, int byte, int lo, int hi)
{
    RowDef r = step(key, byte, lo, hi);
    r.kind = RowKind::Range;
    return r;
}

// Rows of a standard-layout table moved `bits` further into the data.
std::vector<RowDef> shifted(std::vector<RowDef> rows, int bits)
{
    // The vector is a copy, so the caller's table keeps its standard layout. A move by 64 bits
    // keeps each bit's place in its byte: start 23 becomes 87, byte 10 bit 7.
    for (RowDef &r : rows)
        r.startBit += bits;
    return rows;
}

// Frames may share states, so the size is the largest end of a frame's range, not the sum of rows.
// For umat the ends are 7, 16, 20, 7, 16 and 24, which gives 24, though its rows add up to 40.
int stateSizeOf(const std::vector<FrameDef> &frames)
{
    int n = 0;
    for (const FrameDef &f : frames)
        n = qMax(n, f.stateBase + int(f.rows.size()));
    return n;
}

// The macro only marks the text; a lookup must use the same context, ButtonPanel, to find the
// translation.
const char *const kLeft = QT_TRANSLATE_NOOP("ButtonPanel", "左边按钮");
const char *const kRight = QT_TRANSLATE_NOOP("ButtonPanel", "右边按钮");

ModuleDef generic()
{
    ModuleDef d;
    d.module = Module::Generic;
    d.name = "Generic";
    d.keys = {
        {"pushButtonSpeedInc", "Speed+", "spinBoxSpeedInc"}, {"pushButtonSpeedDec", "Speed-", "spinBoxSpeedDec"},
        {"pushButtonGapSub", "Gap-", "spinBoxGapSub"},       {"pushButtonUp", "Up", "spinBoxUp"},
        {"pushButtonMode", "Mode", "spinBoxMode"},           {"pushButtonDown", "Down", "spinBoxDown"},
        {"pushButtonGapAdd", "Gap+", "spinBoxGapAdd"},
        {"pushButtonCancel", QT_TRANSLATE_NOOP("ButtonPanel", "取消"), "spinBoxCancel", true},
        {"pushButtonNext", QT_TRANSLATE_NOOP("ButtonPanel", "下一曲"), "spinBoxNext", true},
        {"pushButtonSource", QT_TRANSLATE_NOOP("ButtonPanel", "音源"), "spinBoxSource", true},
        {"pushButtonPre", "Pre", "spinBoxPre"},              {"pushButtonBTphone", "BTphone", "spinBoxBTphone"},
        {"pushButtonVocDec", "VOC-", "spinBoxVocDec"},       {"pushButtonVocInc", "VOC+", "spinBoxVocInc"},
        {"pushButtonCustom", "Custom", "spinBoxCustom"},     {"pushButtonSoundCtrl", "SoundCtrl", "spinBoxSoundCtrl"},
    };
    std::vector<RowDef> left, right;
    // Position i is the bit of key i on the left and of key 8 + i on the right. Key 7 is bit 16,
    // byte 2 bit 0; key 15 is bit 22, byte 2 bit 6.
    const int lbits[8] = {0, 1, 3, 5, 10, 12, 14, 16};
    const int rbits[8] = {0, 2, 4, 8, 10, 12, 14, 22};
    for (int i = 0; i < 8; ++i) {
        left.push_back(field(i, lbits[i], 1, 1, I));
        right.push_back(field(8 + i, rbits[i], 1, 1, I));
    }
    d.frames = {{0x156, 0, 0, false, left}, {0x157, 0, 8, false, right}};
    d.presetsChannel = false;
    // The level field is bits 3 to 7 of byte 3. Its range of 0 to 31 is enough for index 0 to 10
    // of this bench's level list.
    d.sends = {
        {0x1B1, false, 0, 8, 0, -1, {}, {{0, 8, I, Source::Settings}}},
        {0x1B2, false, 0, 8, 0, -1, {}, {{27, 5, I, Source::Level}}},
    };
    d.periodsMs = {50};
    d.sendMode = SendMode::OneCall;
    // The value -1 matches no key number. The others name each of the 16 keys once, so a new key
    // needs an entry here too.
    d.layout = {{kLeft, {{3, 1, 5}, {6, -1, 2}, {4, 0, 7}}}, {kRight, {{9, 13, 15}, {14, -1, 11}, {10, 12, 8}}}};
    return d;
}

ModuleDef r362()
{
    ModuleDef d;
    d.module = Module::R362;
    d.name = "R362";
    d.keys = {
        {"pushButtonInching", "inching", "spinBoxInching"},
        {"pushButtonWashing", "washing", "spinBoxWashing"},
        {"pushButtonAUTO1", "HI", "spinBoxAUTO1"},
        {"pushButtonAUTO2", "LO", "spinBoxAUTO2"},
        {"pushButtonLOW", "AUTO", "spinBoxLOW"},
        {"pushButtonRearInching", "rear inching", "spinBoxRearInching"},
        {"pushButtonRearWshing", "rear wshing", "spinBoxRearWshing"},
        {"pushButtonOvertake", "overtake", "spinBoxOvertake"},
        {"pushButtonDistanceLight", "distance light", "spinBoxDistanceLight"},
        {"pushButtonLEFT1", "left seeting", "spinBoxLEFT1"},
        {"pushButtonLEFT2", "change lane-L", "spinBoxLEFT2"},
        {"pushButtonRIGHT1", "right seeting", "spinBoxRIGHT1"},
        {"pushButtonRIGHT2", "change lane-R", "spinBoxRIGHT2"},
        {"pushButtonR", "R", "spinBoxR"},
        {"pushButtonN", "N", "spinBoxN"},
        {"pushButtonD", "D", "spinBoxD"},
        {"pushButtonCRULSE", "CRULSE", "spinBoxCRULSE"},
        {"pushButtonP", "P", "spinBoxP"},
    };
    // Many keys are values of a shared field. Keys 9 to 12 share bits 3 to 5 of byte 1 with values
    // 1 to 4; the gear keys share start 60, with N at 2, R at 3, D at 4 and CRULSE at 5. Key 17,
    // P, is no gear row and has its own field.
    d.frames = {{0x239, 0, 0, false,
                 {field(0, 0, 2, 1, M), field(1, 0, 2, 2, M), field(2, 8, 3, 2, M), field(3, 8, 3, 3, M),
                  field(4, 8, 3, 4, M), field(5, 2, 2, 2, M), field(6, 4, 2, 2, M), field(7, 14, 3, 1, M),
                  field(8, 14, 3, 2, M), field(9, 11, 3, 1, M), field(10, 11, 3, 2, M), field(11, 11, 3, 3, M),
                  field(12, 11, 3, 4, M), gearField(13, 60, 4, 3), gearField(14, 60, 4, 2), gearField(15, 60, 4, 4),
                  gearField(16, 60, 4, 5), field(17, 45, 2, 2, M)}}};
    d.periodsMs = {100};
    d.dio = DioUse::Watchdog;
    d.layout = {{"", {{0, 1}, {2, 3, 4}, {5, 6}, {7, 8}, {11, 12, 10, 9}, {13, 14, 15, 16}, {17}}}};
    return d;
}

ModuleDef tw4k()
{
    ModuleDef d;
    d.module = Module::TW4K;
    d.name = "TW4K";
    d.keys = {
        {"pushButtonLeft", "FG-L", "spinBoxLeft"},
        {"pushButtonRight", "FG-R", "spinBoxRight"},
        {"pushButtonUnlock", "UNLOCK", "spinBoxUnlock"},
        {"pushButtonLock", "LOCK", "spinBoxLock"},
        {"pushButtonLFU", "DRIVER-W\nUP1", "spinBoxLFU"},
        {"pushButtonLFU_2", "DRIVER-W\nUP2", "spinBoxLFU_2"},
        {"pushButtonLFD", "DRIVER-W\nDOWN1", "spinBoxLFD"},
        {"pushButtonLFD_2", "DRIVER-W\nDOWN2", "spinBoxLFD_2"},
        {"pushButtonRFU", "COPILOT-W\nUP1", "spinBoxRFU"},
        {"pushButtonRFU_2", "COPILOT-W\nUP2", "spinBoxRFU_2"},
        {"pushButtonRFD", "COPILOT-W\nDOWN1", "spinBoxRFD"},
        {"pushButtonRFD_2", "COPILOT-W\nDOWN2", "spinBoxRFD_2"},
        {"pushButtonLBU", "DRIVER-BW\nUP1", "spinBoxLBU"},
        {"pushButtonLBU_2", "DRIVER-BW\nUP2", "spinBoxLBU_2"},
        {"pushButtonLBD", "DRIVER-BW\nDOWN1", "spinBoxLBD"},
        {"pushButtonLBD_2", "DRIVER-BW\nDOWN2", "spinBoxLBD_2"},
        {"pushButtonRBU", "COPILOT-BW\nUP1", "spinBoxRBU"},
        {"pushButtonRBU_2", "COPILOT-BW\nUP2", "spinBoxRBU_2"},
        {"pushButtonRBD", "COPILOT-BW\nDOWN1", "spinBoxRBD"},
        {"pushButtonRBD_2", "COPILOT-BW\nDOWN2", "spinBoxRBD_2"},
    };
    // Key 2 is UNLOCK at 63 and key 3 is LOCK at 55; bh7rP numbers these two the other way round.
    std::vector<RowDef> rows = {field(0, 73, 1, 1, I), field(1, 75, 1, 1, I), field(2, 63, 1, 1, I),
                                field(3, 55, 1, 1, I)};
    // Each window has a 3-bit field and four keys in the order UP1, UP2, DOWN1, DOWN2; keys 4 to
    // 19 above must keep that pattern. Key 11, COPILOT-W DOWN2, comes from w 1 and k 3: start 52,
    // value 4, so bit 6 of byte 6 is set.
    const int starts[4] = {49, 52, 57, 60};
    const int values[4] = {1, 3, 2, 4};
    for (int w = 0; w < 4; ++w)
        for (int k = 0; k < 4; ++k)
            rows.push_back(field(4 + w * 4 + k, starts[w], 3, values[k], I));
    d.frames = {{0x2FB, 0, 0, false, rows}};
    // Keys 0 and 1 are in byte 9, which a classic CAN frame of at most 8 bytes cannot carry.
    d.decodesClassic = false;
    // The level starts at byte 9 bit 7 and, in Motorola order, goes on in bits 0 to 6 of byte 8.
    // Level 200 puts its lowest bit, 0, in byte 9 and the remaining 100 in byte 8. bh7r and umat
    // use the same start in Intel order, where the rest goes to byte 10.
    d.sends = {
        {0x1AA, false, 0x04, 16, 0, -1, {}, {{79, 8, M, Source::Level}}},
        {0x3E1, false, 0x04, 24, 1, -1, {}, {{64, 2, M, Source::On}}},
        {0x3D7, false, 0x04, 24, 1, -1, {}, {{99, 3, M, Source::On}}},
        {0x3D5, false, 0x04, 32, 1, -1, {}, {{52, 2, M, Source::On}}},
    };
    d.periodsMs = {20, 200};
    d.sendMode = SendMode::FdPerFrame;
    d.gateOnStarted = false;
    d.levelDefault = 200;
    d.layout = {{"", {{0, 2, 4, 5, 6, 7, 12, 13, 14, 15}, {1, 3, 8, 9, 10, 11, 16, 17, 18, 19}}}};
    return d;
}

ModuleDef bh7r()
{
    ModuleDef d;
    d.module = Module::BH7R;
    d.name = "BH7R";
    d.keys = {
        {"pushButtonSetAdd", "SET+", "spinBoxSetAdd"},          {"pushButtonDistance", "DISTANCE", "spinBoxDistance"},
        {"pushButtonMain", "MAIN", "spinBoxMain"},              {"pushButtonLSLA", "LSLA", "spinBoxLSLA"},
        {"pushButtonSetSub", "SET-", "spinBoxSetSub"},          {"pushButtonLFA", "LFA", "spinBoxLFA"},
        {"pushButtonPaddleLH", "PADDLE LH", "spinBoxPaddleLH"}, {"pushButtonPaddleRH", "PADDLE RH", "spinBoxPaddleRH"},
        {"pushButtonDMS", "DMS", "spinBoxDMS"},                 {"pushButtonVolAdd", "VOL+", "spinBoxVolAdd"},
        {"pushButtonSeekAdd", "SEEK+", "spinBoxSeekAdd"},       {"pushButtonCenterKey", "CENTER KEY", "spinBoxCenterKey"},
        {"pushButtonSeekSub", "SEEK-", "spinBoxSeekSub"},       {"pushButtonVolSub", "VOL-", "spinBoxVolSub"},
        {"pushButtonCall", "CALL", "spinBoxCall"},              {"pushButtonVoice", "VOICE", "spinBoxVoice"},
    };
    // States count rows, not keys: keys 2 and 3 have two rows each, so the first frame takes 10
    // states for 8 keys and the second starts at 10. A row added to the first frame must raise
    // that base, or two rows share a state.
    d.frames = {
        {0x10B, 0, 0, false,
         {field(0, 80, 3, 1, M, true), field(1, 80, 3, 3, M), field(2, 83, 2, 1, M, true), field(2, 85, 2, 1, M),
          field(3, 24, 2, 1, M, true), field(3, 24, 2, 2, M), field(4, 80, 3, 2, M, true), field(5, 87, 2, 1, M),
          field(6, 91, 2, 1, M), field(7, 89, 2, 1, M)}},
        {0x389, 0, 10, false,
         {field(8, 150, 2, 1, M), field(9, 96, 2, 1, M), field(10, 90, 2, 1, M), field(11, 88, 2, 1, M),
          field(12, 92, 2, 1, M), field(13, 94, 2, 1, M), field(14, 82, 2, 1, M), field(15, 80, 2, 1, M)}},
    };
    // The id 0x1E87A601 is above 0x7FF, the largest 11-bit id, so it needs the extended flag.
    // Lengths above 8 bytes exist in CAN FD only.
    d.sends = {
        {0x3D1, false, 0x05, 32, 0, -1, {{3, 0x05, Source::Always}}, {}},
        {0x1E87A601, true, 0x05, 16, 0, -1, {{4, 0x02, Source::Always}}, {}},
        {0x3E1, false, 0x05, 24, 0, -1, {{8, 0x01, Source::Lit}}, {}},
        {0x1AA, false, 0x05, 16, 0, -1, {}, {{79, 8, I, Source::Level}}},
    };
    d.periodsMs = {200};
    d.sendMode = SendMode::FdOnlyRetry;
    d.layout = {{kLeft, {{1, 5}, {0, 2, 4, 6}, {3, 8}}}, {kRight, {{10, 14}, {9, 11, 13, 7}, {12, 15}}}};
    return d;
}

ModuleDef bh7rP()
{
    ModuleDef d;
    d.module = Module::BH7R_P;
    d.name = "BH7R_P";
    d.keys = {
        {"pushButtonFOLDL", "FOLD-L", "spinBoxFOLDL"},
        {"pushButtonFOLDR", "FOLD-R", "spinBoxFOLDR"},
        {"pushButtonLOCK", "LOCK", "spinBoxLOCK"},
        {"pushButtonUNLOCK", "UNLOCK", "spinBoxUNLOCK"},
        {"pushButtonFGUP", "FG-UP", "spinBoxFGUP"},
        {"pushButtonFGRIGHT", "FG-RIGHT", "spinBoxFGRIGHT"},
        {"pushButtonFGDOWN", "FG-DOWN", "spinBoxFGDOWN"},
        {"pushButtonFGLEFT", "FG-LEFT", "spinBoxFGLEFT"},
        {"pushButtonFWLUP1", "FW-L-UP I", "spinBoxFWLUP1"},
        {"pushButtonFWLUP2", "FW-L-UP II", "spinBoxFWLUP2"},
        {"pushButtonFWLDOWN1", "FW-L-DOWN I", "spinBoxFWLDOWN1"},
        {"pushButtonFWLDOWN2", "FW-L-DOWN II", "spinBoxFWLDOWN2"},
        {"pushButtonFWRUP1", "FW-R-UP I", "spinBoxFWRUP1"},
        {"pushButtonFWRUP2", "FW-R-UP II", "spinBoxFWRUP2"},
        {"pushButtonFWRDOWN1", "FW-R-DOWN I", "spinBoxFWRDOWN1"},
        {"pushButtonFWRDOWN2", "FW-R-DOWN II", "spinBoxFWRDOWN2"},
        {"pushButtonBWLUP1", "BW-L-UP I", "spinBoxBWLUP1"},
        {"pushButtonBWLUP2", "BW-L-UP II", "spinBoxBWLUP2"},
        {"pushButtonBWLDOWN1", "BW-L-DOWN I", "spinBoxBWLDOWN1"},
        {"pushButtonBWLDOWN2", "BW-L-DOWN II", "spinBoxBWLDOWN2"},
        {"pushButtonBWRUP1", "BW-R-UP I", "spinBoxBWRUP1"},
        {"pushButtonBWRUP2", "BW-R-UP II", "spinBoxBWRUP2"},
        {"pushButtonBWRDOWN1", "BW-R-DOWN I", "spinBoxBWRDOWN1"},
        {"pushButtonBWRDOWN2", "BW-R-DOWN II", "spinBoxBWRDOWN2"},
        {"pushButtonMID", "OFF", "spinBoxMID"},
    };
    // The field at 31 is bit 7 of byte 3, then bits 0 and 1 of byte 4. UP, value 1, sets only bit
    // 7 of byte 3; RIGHT, value 4, sets only bit 1 of byte 4. These rows use keys 0 to 7, so the
    // window keys start at 8.
    std::vector<RowDef> rows = {field(0, 73, 2, 1, I), field(1, 75, 2, 1, I), field(2, 55, 2, 1, I),
                                field(3, 63, 2, 1, I), field(4, 31, 3, 1, I), field(5, 31, 3, 4, I),
                                field(6, 31, 3, 2, I), field(7, 31, 3, 3, I)};
    const int starts[4] = {49, 52, 57, 60};
    const int values[4] = {1, 3, 2, 4};
    for (int w = 0; w < 4; ++w)
        for (int k = 0; k < 4; ++k)
            rows.push_back(field(8 + w * 4 + k, starts[w], 3, values[k], I));
    // The 24 rows cover keys 0 to 23. Key 24, OFF, has no row, so this frame cannot change it.
    d.frames = {{0x2FB, 0, 0, false, rows}};
    d.sends = {
        {0x3D5, false, 0x05, 32, 0, -1, {{6, 0x10, Source::Lit}, {8, 0x01, Source::Lit}}, {}},
        {0x3E1, false, 0x05, 24, 0, -1, {}, {}},
        {0x3E1, false, 0x05, 24, 0, -1, {{8, 0x01, Source::Lit}}, {}},
    };
    d.periodsMs = {200};
    d.sendMode = SendMode::FdOnlyRetry;
    d.linSchedule = true;
    d.layout = {{"", {{0, 7, 2, 8, 9, 10, 11, 16, 17, 18, 19}, {4, 6, 24}, {1, 5, 3, 12, 13, 14, 15, 20, 21, 22, 23}}}};
    return d;
}

ModuleDef bh7rKb()
{
    ModuleDef d;
    d.module = Module::BH7R_KB;
    d.name = "BH7R_KB";
    d.keys = {
        {"pushButtonVWLUP", "VW-L UP", "spinBoxVWLUP"},
        {"pushButtonVWLDOWN", "VW-L DOWN", "spinBoxVWLDOWN"},
        {"pushButtonTEMPL_UP", "TEMP-L UP", "spinBoxTEMPL_UP"},
        {"pushButtonTEMPL_DOWN", "TEMP-L DOWN", "spinBoxTEMPL_DOWN"},
        {"pushButtonBLOWER_UP", "BLOWER UP", "spinBoxBLOWER_UP"},
        {"pushButtonBLOWER_DOWN", "BLOWER DOWN", "spinBoxBLOWER_DOWN"},
        {"pushButtonMODE_UP", "MODE UP", "spinBoxMODE_UP"},
        {"pushButtonMODE_DOWN", "MODE DOWN", "spinBoxMODE_DOWN"},
        {"pushButtonTEMPR_UP", "TEMP-R UP", "spinBoxTEMPR_UP"},
        {"pushButtonTEMPR_DOWN", "TEMP-R DOWN", "spinBoxTEMPR_DOWN"},
        {"pushButtonVWR_UP", "VW-R UP", "spinBoxVWR_UP"},
        {"pushButtonVWR_DOWN", "VW-R DOWN", "spinBoxVWR_DOWN"},
        {"pushButtonVOLUME", "VOLUME", "spinBoxVOLUME"},
        {"pushButtonTUNE", "TUNE", "spinBoxTUNE"},
        {"pushButtonVOLUME_Add", "VOLUME+", "spinBoxVOLUME_Add"},
        {"pushButtonVOLUME_Sub", "VOLUME-", "spinBoxVOLUME_Sub"},
        {"pushButtonTUNE_Add", "TUNE+", "spinBoxTUNE_Add"},
        {"pushButtonTUNE_Sub", "TUNE-", "spinBoxTUNE_Sub"},
        {"pushButtonHAZARD", "HAZARD", "spinBoxHAZARD"},
    };
    // UP and DOWN of one control can be values 1 and 2 of one field, as at starts 164 and 166. The
    // frame flag is true where a frame has step rows, also in jd9s and umat.
    d.frames = {
        {0x2BC, 0, 0, false,
         {field(0, 164, 2, 1, I, true), field(1, 164, 2, 2, I), field(2, 64, 2, 1, I), field(3, 66, 2, 1, I),
          field(4, 176, 2, 1, I), field(5, 114, 2, 1, I), field(6, 94, 2, 1, I, true), field(7, 96, 2, 1, I),
          field(8, 68, 2, 1, I), field(9, 70, 2, 1, I), field(10, 166, 2, 1, I), field(11, 166, 2, 2, I)}},
        {0x128, 0, 12, true,
         {field(12, 78, 2, 1, I), field(13, 94, 2, 1, I), step(14, 8, 0x01, 0x7F), step(15, 8, 0x80, 0xFE),
          step(16, 10, 0x01, 0x7F), step(17, 10, 0x80, 0xFE)}},
    };
    // Repeats the keys of the step rows above, so a new step row needs its key here as well.
    d.stepKeys = {14, 15, 16, 17};
    d.stepTimer = true;
    d.periodsMs = {25};
    d.dio = DioUse::InputKey;
    // HAZARD has no row in the frames and is tied to the DIO input instead, as REST is in gl6y.
    d.dioKey = 18;
    d.layout = {{"", {{0, 1}, {14, 12, 15}, {2, 3}, {4, 5}, {18}, {6, 7}, {8, 9}, {16, 13, 17}, {10, 11}}}};
    return d;
}

ModuleDef jd9s()
{
    ModuleDef d;
    d.module = Module::JD9S;
    d.name = "JD9S";
    d.keys = {
        {"pushButtonLFA", "LFA", "spinBoxLFA"},
        {"pushButtonSCC", "SCC", "spinBoxSCC"},
        {"pushButtonPause", "PAUSE", "spinBoxPause"},
        {"pushButtonSpeedInc", "SPD+", "spinBoxSpeedInc"},
        {"pushButtonSpeedDec", "SPD-", "spinBoxSpeedDec"},
        {"pushButtonCruise", "CRULSE", "spinBoxCruise"},
        {"pushButtonVoice", "VIOCE", "spinBoxVoice"},
        {"pushButtonMode", "MODE", "spinBoxMode"},
        {"pushButtonCustom", "CUSTOM", "spinBoxCustom"},
        {"pushButtonBTPhone", "BT PHONE", "spinBoxBTPhone"},
        {"pushButtonMute", "MUTE", "spinBoxMute"},
        {"pushButtonSeekInc", "SEEK UP", "spinBoxSeekInc"},
        {"pushButtonSeekDec", "SEEK DOWN", "spinBoxSeekDec"},
        {"pushButtonTrip", "TRIP", "spinBoxTrip"},
        {"pushButtonOK", "OK", "spinBoxOK"},
        {"pushButtonVoiceDec", "VOLUME-", "spinBoxVoiceDec"},
        {"pushButtonVoiceInc", "VOLUME+", "spinBoxVoiceInc"},
        {"pushButtonFuctionDec", "FUCTION-", "spinBoxFuctionDec"},
        {"pushButtonFuctionInc", "FUCTION+", "spinBoxFuctionInc"},
    };
    // Bases 0, 6 and 15 follow from 6, 9 and 4 rows. The ids are those of umat's first set, but
    // the key numbers differ: value 3 at start 16 is key 1, SCC, here and key 4 there, so rows
    // copied across must be renumbered.
    d.frames = {
        {0x1CF, 0, 0, false,
         {field(0, 23, 2, 1, M, true), field(1, 16, 3, 3, M), field(2, 16, 3, 4, M), field(3, 16, 3, 1, M),
          field(4, 16, 3, 2, M), field(5, 21, 2, 1, M)}},
        {0x448, 0, 6, false,
         {field(6, 16, 2, 1, M), field(7, 22, 2, 1, M), field(8, 44, 2, 1, M), field(9, 18, 2, 1, M),
          field(10, 24, 2, 1, M), field(11, 28, 2, 1, M), field(12, 26, 2, 1, M), field(13, 34, 2, 1, M),
          field(14, 38, 2, 1, M)}},
        {0x4D5, 0, 15, true, {step(15, 2, 0x80, 0xFE), step(16, 2, 0x01, 0x7F), step(17, 3, 0x80, 0xFE),
                              step(18, 3, 0x01, 0x7F)}},
    };
    d.stepKeys = {15, 16, 17, 18};
    d.stepTimer = true;
    // The level runs from byte 1 bit 7 into bits 0 to 6 of byte 2; level 3 sets bit 7 of byte 1
    // and bit 0 of byte 2.
    d.sends = {
        {0x508, false, 0, 8, 0, -1, {{1, 0x11, Source::Always}}, {}},
        {0x413, false, 0, 8, 0, -1, {{3, 0x40, Source::Lit}}, {}},
        {0x0681AA02, true, 0, 8, 0, -1, {}, {{15, 8, I, Source::Level}}},
    };
    d.periodsMs = {200};
    d.sendMode = SendMode::FdRetryOrClassic;
    d.layout = {{kLeft, {{5, 3, 2, 4, 1}, {13, 18, 14, 17, 0}}}, {kRight, {{7, 11, 12, 8}, {6, 16, 10, 15, 9}}}};
    return d;
}

ModuleDef umat()
{
    ModuleDef d;
    d.module = Module::UMAT;
    d.name = "UMAT";
    d.keys = {
        {"pushButtonCruise", "Cruise", "spinBoxCruise"},
        {"pushButtonSpeedInc", "Speed+", "spinBoxSpeedInc"},
        {"pushButtonSpeedDec", "Speed-", "spinBoxSpeedDec"},
        {"pushButtonPause", QT_TRANSLATE_NOOP("ButtonPanel", "暂停"), "spinBoxPause", true},
        {"pushButtonSCC", "SCC", "spinBoxSCC"},
        {"pushButtonLFA", "LFA", "spinBoxLFA"},
        {"pushButtonMenu", "Menu", "spinBoxMenu"},
        {"pushButtonTripOK", "Trip-OK", "spinBoxTripOK"},
        {"pushButtonVoice", "Voice", "spinBoxVoice"},
        {"pushButtonMute", QT_TRANSLATE_NOOP("ButtonPanel", "静音"), "spinBoxMute", true},
        {"pushButtonSend", QT_TRANSLATE_NOOP("ButtonPanel", "发送"), "spinBoxSend", true},
        {"pushButtonMode", "Mode", "spinBoxMode"},
        {"pushButtonSeekInc", "Seek+", "spinBoxSeekInc"},
        {"pushButtonSeekDec", "Seek-", "spinBoxSeekDec"},
        {"pushButtonCustom", "Custom", "spinBoxCustom"},
        {"pushButtonTripInc", "Trip+", "spinBoxTripInc"},
        {"pushButtonTripDec", "Trip-", "spinBoxTripDec"},
        {"pushButtonVoiceInc", "Voice+", "spinBoxVoiceInc"},
        {"pushButtonVoiceDec", "Voice-", "spinBoxVoiceDec"},
    };
    // Key 0 has two rows, so 6 keys take 7 states. Both frame sets below come from these three
    // tables, and an edit here changes both.
    const std::vector<RowDef> cruise = {field(0, 19, 2, 1, M, true), field(0, 21, 2, 1, M), field(1, 16, 3, 1, M),
                                        field(2, 16, 3, 2, M),       field(3, 16, 3, 4, M), field(4, 16, 3, 3, M),
                                        field(5, 23, 2, 1, M)};
    const std::vector<RowDef> push = {field(6, 34, 2, 1, M),  field(7, 38, 2, 1, M),  field(8, 16, 2, 1, M),
                                      field(9, 24, 2, 1, M),  field(10, 18, 2, 1, M), field(11, 22, 2, 1, M),
                                      field(12, 28, 2, 1, M), field(13, 26, 2, 1, M), field(14, 44, 2, 1, M)};
    const std::vector<RowDef> steps = {step(15, 3, 0x01, 0x7F), step(16, 3, 0x80, 0xFE), step(17, 2, 0x01, 0x7F),
                                       step(18, 2, 0x80, 0xFE)};
    // Two sets of three frames, marked 0 and 1 by the second number. The second holds the same
    // rows 8 bytes further on, beyond a classic CAN frame. Cruise and push use states 0 to 15 in
    // both sets, while the step rows have 16 to 19 in the first and 20 to 23 in the second.
    d.frames = {
        {0x1CF, 0, 0, false, cruise},
        {0x448, 0, 7, false, push},
        {0x4D5, 0, 16, true, steps},
        {0x10B, 1, 0, false, shifted(cruise, 64)},
        {0x389, 1, 7, false, shifted(push, 64)},
        {0x141, 1, 20, true, shifted(steps, 64)},
    };
    d.stepKeys = {15, 16, 17, 18};
    d.stepTimer = true;
    // Split like the frames, three entries per set, marked by the sixth number; the other modules
    // have -1 there.
    d.sends = {
        {0x3E0, false, 0, 8, 0, 0, {{4, 0x55, Source::Always}}, {}},
        {0x413, false, 0, 8, 0, 0, {{3, 0x40, Source::Lit}}, {}},
        {0x0681AA02, true, 0, 8, 0, 0, {}, {{15, 8, I, Source::Level}}},
        {0x3D1, false, 0x04, 32, 0, 1, {{3, 0x10, Source::Always}}, {}},
        {0x3E1, false, 0x04, 24, 0, 1, {{8, 0x01, Source::Lit}}, {}},
        {0x1AA, false, 0x04, 16, 0, 1, {}, {{79, 8, I, Source::Level}}},
    };
    d.periodsMs = {200};
    d.sendMode = SendMode::FdRetryOrClassic;
    d.layout = {{kLeft, {{0, 1, 3, 2, 4}, {6, 15, 7, 16, 5}}}, {kRight, {{11, 12, 13, 14}, {8, 17, 9, 18, 10}}}};
    return d;
}

ModuleDef gl6y()
{
    ModuleDef d;
    d.module = Module::GL6Y;
    d.name = "GL6Y";
    // VOL_UP and VOL_DOWN have a null box name, so code that uses the name must allow for null.
    d.keys = {
        {"pushButtonHome", "HOME", "spinBoxHome"},     {"pushButtonMap", "MAP", "spinBoxMap"},
        {"pushButtonSearch", "SEARCH", "spinBoxSearch"}, {"pushButtonVol", "VOL", "spinBoxVol"},
        {"pushButtonVolUp", "VOL_UP", nullptr},        {"pushButtonVolDown", "VOL_DOWN", nullptr},
        {"pushButtonMedia", "MEDIA", "spinBoxMedia"},  {"pushButtonCustom", "CUSTOM", "spinBoxCustom"},
        {"pushButtonSetup", "SETUP", "spinBoxSetup"},  {"pushButtonREST", "REST", "spinBoxRest"},
    };
    // Each field starts at byte 8 or later, out of reach of a classic CAN frame. Keys 4 and 5 both
    // read byte 8: 20 falls in the band of VOL_UP and 200 in that of VOL_DOWN.
    d.frames = {{0x128, 0, 0, false,
                 {field(0, 150, 2, 1, I), field(1, 134, 2, 1, I), field(2, 163, 2, 1, I), field(3, 78, 2, 1, I),
                  range(4, 8, 1, 127), range(5, 8, 128, 254), field(6, 128, 2, 1, I), field(7, 138, 2, 1, I),
                  field(8, 136, 2, 1, I)}}};
    d.decodesClassic = false;
    d.periodsMs = {25};
    d.dio = DioUse::InputKey;
    d.dioKey = 9;
    d.layout = {{"", {{0}, {1}, {2}, {3}, {4, 5}, {6}, {7}, {8}, {9}}}};
    return d;
}

std::vector<ModuleDef> build()
{
    // The order must be that of the Module enum, because moduleDef uses the enum value as the
    // index.
    std::vector<ModuleDef> all = {generic(), r362(), tw4k(), bh7r(), bh7rP(), bh7rKb(), jd9s(), umat(), gl6y()};
    for (ModuleDef &d : all)
        d.stateSize = stateSizeOf(d.frames);
    return all;
}

} // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const ModuleDef &moduleDef(Module m)
{
    static const std::vector<ModuleDef> all = build();
    // A value beyond the list throws std::out_of_range.
    return all.at(size_t(m));
}

} // namespace ButtonBench
