#ifndef CHANNELCONFIG_H
#define CHANNELCONFIG_H

// Channel configuration records. Six of them are handed to the adapter library
// as a whole and live with its binary interface (CAN_INIT_CONFIG,
// CANFD_INIT_CONFIG, SENT_CONFIG, SIF_CONFIG, UCAN_CONFIG, NCAN_CONFIG in
// podlink_types.h). The four below are passed field by field: their field
// order, widths and meaning are fixed, their layout is not.
//
// The default*() functions give each record the value the settings reader
// uses for a field the settings file does not hold. Fields whose default
// comes from the adapter library's bit-timing calculation (the CAN and CAN FD
// timing, ISOCRCEnable) are zero here and are the caller's to fill.

#include "podlink_types.h"

#include <stdint.h>

// LIN channel.
struct LIN_CONFIG {
    uint32_t Baudrate;   // bit/s
    uint8_t  MasterMode; // 1 = master
    uint8_t  VbatOut;    // 0 external, 1 12 V, 2 5 V
    uint8_t  BreakLen;   // break length in bits
};

// PWM channel.
struct PWM_CONFIG {
    uint32_t Frequency;  // Hz
    uint8_t  Polarity;
    uint8_t  VbatOut;
    uint8_t  Mode;       // 1 output, 0 capture
    uint8_t  TimePrecUs; // time resolution, µs
    uint16_t DutyCycle;  // 0.1 % units: 500 = 50.0 %
};

// K-line (KWP) channel.
struct KWP_CONFIG {
    uint32_t Baudrate;     // bit/s
    uint8_t  VbatOut;
    uint8_t  Mode;
    uint32_t InterTimeMs;  // ms
    uint32_t ResTimeOutMs; // response time-out, ms
};

// A CAN-port channel running ELINS, MeLiBu or LUMIBUS: one record serves all
// three; for MeLiBu, ELINSVer selects the adapter's initialisation variant.
struct ELINS_CONFIG {
    uint32_t Baudrate;   // bit/s
    uint8_t  MasterMode;
    uint8_t  ResEnable;  // 1 = termination resistor on
    uint8_t  BreakLen;   // break length in bits
    uint8_t  ELINSVer;   // protocol version
    uint8_t  VBAT;       // VBAT output choice
    uint32_t TimeoutUs;  // µs
};

inline LIN_CONFIG defaultLINConfig()
{
    return LIN_CONFIG{19200, 1, 1, 13};
}

inline PWM_CONFIG defaultPWMConfig()
{
    return PWM_CONFIG{1000, 1, 1, 1, 1, 500};
}

inline KWP_CONFIG defaultKWPConfig()
{
    return KWP_CONFIG{10400, 1, 0, 1, 1000};
}

inline ELINS_CONFIG defaultELINSConfig()
{
    return ELINS_CONFIG{100000, 1, 1, 13, 1, 2, 1000};
}

// Timing fields and ISOCRCEnable zero (computed by the caller).
inline CANFD_INIT_CONFIG defaultCANFDConfig()
{
    CANFD_INIT_CONFIG c{};
    c.Mode = 0;
    c.RetrySend = 1;
    c.ResEnable = 1;
    c.ErrorType = 0;
    return c;
}

inline SENT_CONFIG defaultSENTConfig()
{
    SENT_CONFIG c{};
    c.TicksTime = 3;
    c.MasterMode = 0;
    c.LowTicks = 5;
    c.PausePulse = 1;
    c.NibbleNum = 6;
    c.IdleLevel = 1;
    return c;
}

inline SIF_CONFIG defaultSIFConfig()
{
    SIF_CONFIG c{};
    c.SyncLowTimeUs = 15500;
    c.SyncHighTimeUs = 500;
    c.Data0HighTimeUs = 500;
    c.Data0LowTimeUs = 1000;
    c.Data1HighTimeUs = 1000;
    c.Data1LowTimeUs = 500;
    c.MasterMode = 0;
    c.IdleLevel = 1;
    c.VbatOut = 2;
    c.MaxDLC = 12;
    c.MsbFirst = 1;
    c.CheckType = 1;
    return c;
}

inline UCAN_CONFIG defaultUCANConfig()
{
    UCAN_CONFIG c{};
    c.BaudRate = 500000;
    c.RxTimeOutUs = 2000;
    c.VbatOut = 1;
    return c;
}

inline NCAN_CONFIG defaultNCANConfig()
{
    NCAN_CONFIG c{};
    c.BaudRate = 500000;
    c.RxTimeOutUs = 2000;
    c.VbatOut = 1;
    return c;
}

// The CAN classic working-mode byte a load derives from the stored CAN FD
// mode and termination: low 8 bits of (ResEnable << 7) | Mode.
inline uint8_t canModeFlags(uint32_t mode, uint32_t resEnable)
{
    return static_cast<uint8_t>(((resEnable << 7) | mode) & 0xFFu);
}

#endif // CHANNELCONFIG_H
