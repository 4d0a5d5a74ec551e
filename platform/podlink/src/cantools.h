// CAN controller details of the simulated channels: acceptance filters and
// the error state (counters, last error, bus-off), and the rules by which
// bus events move them. Included by core.h; the functions take a channel
// whose mutex the caller holds.
//
// Error counting follows the CAN fault confinement rules in a reduced form:
//  - a frame this channel sent that nobody acknowledged: +8 on the transmit
//    counter, except while error passive (an acknowledgement error of an
//    error-passive transmitter leaves the counter alone, so a lone node
//    stays error passive and never goes bus-off);
//  - a frame this channel sent into a bus that talks at another rate (bit
//    error): +8, up to bus-off at 256;
//  - a frame sent with success: -1; a frame received: -1 on the receive
//    counter (a counter above 127 drops to 120);
//  - a frame heard at the wrong rate (stuff error): +1 on the receive
//    counter, which stops at 255 and never causes bus-off.
// Warning from 96, passive from 128 on either counter. A bus-off channel
// sends nothing until it is initialised again (no automatic recovery).
#ifndef PODLINK_CANTOOLS_H
#define PODLINK_CANTOOLS_H

#include "podlink_types.h"

#include <array>
#include <cstdint>

namespace podsim {
namespace detail {

struct CanChannel;

// One acceptance filter slot. A frame's word is its identifier (bits 0-28)
// with bit 30 set for a remote frame and bit 31 for an extended one; it
// passes a slot when (word ^ idWord) & maskWord is 0.
struct AcceptFilter
{
    bool enabled = false;
    uint32_t idWord = 0;
    uint32_t maskWord = 0;
};

constexpr int kClassicFilterSlots = 14;
constexpr int kFdFilterSlots = 32;

struct CanErrorState
{
    int tec = 0;             // transmit error counter (0..256; 256 = bus-off)
    int rec = 0;             // receive error counter (0..255)
    uint8_t lec = 0;         // last error code: 0 none, 1 stuff, 2 form, 3 ack, 4 bit recessive, 5 bit dominant, 6 CRC
    uint16_t flags = 0;      // the CAN FD error flag word of the last error event (0 = none yet)
    bool busOff = false;
    uint32_t errorFreeFrames = 0; // frames sent or received without error since the last error
    uint8_t nominalTxErrors = 0, nominalRxErrors = 0; // saturating event counts (CAN FD diagnostics)
};

// Error flag words of the CAN FD controller: the low byte holds errors of
// the nominal phase, the high byte those of the data phase.
enum : uint16_t {
    kFlagBit1Error = 0x0001,  // sent dominant, saw recessive
    kFlagBit0Error = 0x0002,  // sent recessive, saw dominant
    kFlagAckError = 0x0004,
    kFlagFormError = 0x0008,
    kFlagStuffError = 0x0010,
    kFlagCrcError = 0x0020,
    kFlagBusOff = 0x0080,
};

// Last error codes of the classic controller.
enum : uint8_t { kLecNone = 0, kLecStuff = 1, kLecForm = 2, kLecAck = 3, kLecBit1 = 4, kLecBit0 = 5, kLecCrc = 6 };

// The word a filter compares (see AcceptFilter).
uint32_t filterWordOf(const CANFD_MSG &wire);
// True when the channel has no enabled slot or one slot passes the frame.
bool passesFiltersLocked(const CanChannel &ch, const CANFD_MSG &wire);

void noteTxOkLocked(CanChannel &ch);
// ackError: nobody acknowledged; otherwise a bit error against the bus.
void noteTxErrorLocked(CanChannel &ch, bool ackError);
void noteRxOkLocked(CanChannel &ch);
void noteRxErrorLocked(CanChannel &ch, uint8_t lec, uint16_t flags);
// Back to the state after initialisation.
void resetErrorStateLocked(CanChannel &ch);

} // namespace detail
} // namespace podsim

#endif
