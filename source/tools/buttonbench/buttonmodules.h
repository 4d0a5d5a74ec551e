// The key modules a button panel serves, as tables: keys, key frames with
// their fields and counting rules, the frames the panel sends and its
// timers. One table per module; the panel engine runs them all.
#ifndef BUTTONMODULES_H
#define BUTTONMODULES_H

#include "buttonfields.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ButtonBench {

enum class Module { Generic, R362, TW4K, BH7R, BH7R_P, BH7R_KB, JD9S, UMAT, GL6Y };
constexpr int kModuleCount = 9;

// A key's indicator and counter (object names of the form) and its text:
// the legend the key carries, shown as given in every language, or, when
// `translated`, a word of the interface: a Chinese source text of the
// "ButtonPanel" context, shown in the reader's language.
struct KeyDef
{
    const char *indicator;
    const char *text;
    const char *counter; // null: the key has no counter
    bool translated = false;
};

enum class RowKind : uint8_t {
    Field, // pressed while the field equals `value`; counts when it first does
    Step,  // a whole step byte: counts when it goes from 0xFF (rest) into lo..hi
    Range, // shows pressed for lo..hi, released for 0xFF, else keeps its look; never counts
};

struct RowDef
{
    int key;          // index into ModuleDef::keys
    int startBit;
    int width;
    int value;        // Field: pressed value
    RowKind kind = RowKind::Field;
    int lo = 0, hi = 0;   // Step, Range
    bool skipNext = false; // the next row is not evaluated while this one shows pressed
    bool gear = false;     // counted only when low nibble of byte 8 + value == 15
    Order order = Order::Motorola;
};

struct FrameDef
{
    uint32_t id;      // compared as the record holds it (CAN FD: flags included)
    int layout;       // 0 standard, 1 variant (PAVO)
    int stateBase;    // first entry of the decoder's state for the rows
    bool stepFrame;   // restarts the layout's step timer
    std::vector<RowDef> rows;
};

// What a byte or field of a sent frame carries.
enum class Source : uint8_t {
    Always,   // fixed byte
    Lit,      // fixed byte while the backlight level is above 0
    Level,    // the backlight level's low bits
    On,       // the backlight on/off state's low bits
    Settings, // the panel's own settings byte (generic 0x1B1)
};

struct ByteSet
{
    int byte;
    uint8_t value;
    Source when;
};

struct FieldPut
{
    int startBit;
    int width;
    Order order;
    Source source;
};

struct SendFrameDef
{
    uint32_t id;       // bare identifier
    bool extended;
    uint8_t fdFlags;   // CAN FD record flags (0x04 FD, 0x05 FD with BRS, 0 classic format)
    int length;        // data bytes
    int group;         // timer group
    int layout;        // -1 every layout, else 0 standard / 1 variant
    std::vector<ByteSet> bytes;
    std::vector<FieldPut> fields;
};

enum class SendMode : uint8_t {
    None,
    OneCall,          // all frames of a tick in one call, CAN FD or classic by the adapter
    FdPerFrame,       // every frame in a call of its own, always CAN FD
    FdOnlyRetry,      // CAN FD adapters only; a failed call is repeated once after 50 ms
    FdRetryOrClassic, // CAN FD with one repeat, or classic without
};

enum class DioUse : uint8_t { None, Watchdog, InputKey };

struct PanelGroup
{
    const char *title;               // empty: no group box
    std::vector<std::vector<int>> columns; // key indexes, each column top to bottom (-1: a gap)
};

struct ModuleDef
{
    Module module;
    const char *name;
    std::vector<KeyDef> keys;
    std::vector<FrameDef> frames;
    int stateSize = 0;
    std::vector<int> stepKeys;       // turned gray 100 ms after the last step frame
    bool stepTimer = false;
    bool decodesClassic = true;      // CAN lists are decoded (else they only set the channel)
    bool presetsChannel = true;      // SetDevState also sets the channel from channels 0/1
    std::vector<SendFrameDef> sends;
    std::vector<int> periodsMs;      // per timer group
    SendMode sendMode = SendMode::None;
    bool gateOnStarted = true;       // sending needs the channel to be started
    DioUse dio = DioUse::None;
    int dioKey = -1;                 // InputKey: the key read from pin 0 (pressed = 0)
    bool linSchedule = false;        // BH7R_P mode key on LIN channel 0
    int levelDefault = 10;
    std::vector<PanelGroup> layout;
};

const ModuleDef &moduleDef(Module m);

} // namespace ButtonBench

#endif
