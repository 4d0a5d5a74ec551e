// podlink_sim_uartbus.h: control interface of the simulated EUCAN and NCAN
// traffic (EUCAN_SendMsg, NCAN_SendMsg, their stops, NCAN_DecodeRawMsg) for
// tests.
//
// The "uartCanNode" peer (podlink_sim_ucan.h) speaks the dialect of the UART
// channels on its bus: UART-CAN (its raw frame), EUCAN (a channel started by
// UCAN_InitChannel with BusProtocol 1, or one that sent with EUCAN_SendMsg) or
// NCAN (a channel started by NCAN_InitChannel). In EUCAN and NCAN it is the
// slave the adapter's requests reach: it answers reads with data and the data
// check and writes with an acknowledge, and keeps what was written in a
// memory of 256 bytes per device address. While no adapter channel on its
// bus is master it polls as master every 100 ms (a read, then a write, ...),
// answering itself, so that a slave channel shows live traffic.
//
// Fault knobs (setUartBusFaults) change the frames built from then on, by the
// node and by the adapter's sends alike.
#ifndef PODLINK_SIM_UARTBUS_H
#define PODLINK_SIM_UARTBUS_H

#include "podlink_eucan.h"
#include "podlink_ncan.h"
#include "podlink_sim.h"

#include <cstdint>
#include <vector>

namespace podsim {

enum UartBusFault : uint32_t {
    // EUCAN
    EucanBadHeaderCheck = 0x0001, // header check off by one
    EucanBadDataCheck = 0x0002,   // data check off by one
    EucanNoAck = 0x0004,          // the slave sends no acknowledge (header nor data)
    EucanAckZeroBits = 0x0008,    // acknowledges with five 0 bits (0x07)
    // NCAN: one knob per error bit of NCAN_MSG.ErrFlags
    NcanDataError = 0x0100,       // the answer or write data is one byte short
    NcanPidhError = 0x0200,       // PIDH parity wrong
    NcanPidlError = 0x0400,       // PIDL parity wrong
    NcanCmdError = 0x0800,        // command check wrong
    NcanCheckError = 0x1000,      // 16-bit check off by one
    NcanNoAck = 0x2000,           // writes get no acknowledge
    // Both
    UartSlaveSilent = 0x10000,    // the slave does not answer at all
};
PODLINK_SIM_API void setUartBusFaults(uint32_t faults);
PODLINK_SIM_API uint32_t uartBusFaults();

// The whole transfer (request and answer) that the simulated slave makes of
// one request under the current faults, as it would appear in Data; the
// request's HD4 counter is `counter`. Empty for an invalid request.
PODLINK_SIM_API std::vector<uint8_t> eucanTransfer(const EUCAN_MSG &request, uint8_t counter);
PODLINK_SIM_API std::vector<uint8_t> ncanTransfer(const NCAN_MSG &request);

// The checks of the two wire formats.
PODLINK_SIM_API uint8_t eucanCrc8(const uint8_t *data, int n);
PODLINK_SIM_API uint8_t eucanCrc6(uint8_t b1, uint8_t b2, uint8_t b3);
PODLINK_SIM_API uint16_t ncanCheck(const uint8_t *data, int n);

} // namespace podsim

#endif // PODLINK_SIM_UARTBUS_H
