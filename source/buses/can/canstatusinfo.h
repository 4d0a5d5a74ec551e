#ifndef CANSTATUSINFO_H
#define CANSTATUSINFO_H

// What the bus status window shows from the controller's status records:
// the three lights, the two counters and the text of the last error.
// Texts are in the context "DialogCANStatus".

#include "podlink.h"

#include <QString>

namespace CanStatusInfo {

struct View
{
    bool busOff = false;
    bool warning = false;
    bool passive = false;
    int tec = 0;
    int rec = 0;
};

// Classic: bits 0, 1, 2 of the error status word; TEC in bits 16-23, REC in 24-31.
View fromClassic(const CAN_STATUS &s);
// CAN FD: bus-off 0x20, warning 0x01, passive 0x08 or 0x10.
View fromCanFd(const CANFD_STATUS &s);

// The text of the first mask that matches the CAN FD error flag word, in
// the order 0x0101, 0x0202, 0x0004, 0x0808, 0x2020, 0x1010, 0x0080, 0x4000,
// 0x8000; "无错误" when none does.
QString canFdErrorText(uint16_t flags);
// The text of a classic last error code 0..6; a null string for 7 (the
// shown text stays).
QString classicErrorText(int code);
// Bits 4-6 of the classic error status word.
inline int lastErrorCode(const CAN_STATUS &s) { return int((s.ErrorStatus >> 4) & 7); }

} // namespace CanStatusInfo

#endif // CANSTATUSINFO_H
