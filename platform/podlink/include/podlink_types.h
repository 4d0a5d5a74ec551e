/*
 * Packed records exchanged with the adapter library. Their layouts are a
 * binary interface: adapters, the library and the program's record files all
 * depend on them, so every size and offset is pinned by static_assert.
 * All multi-byte fields are little-endian.
 */
#ifndef PODLINK_TYPES_H
#define PODLINK_TYPES_H

#include <stdint.h>
#include <stddef.h>

#ifdef __cplusplus
#define PODLINK_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define PODLINK_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#pragma pack(push, 1)

/* Classic CAN frame, 20 bytes. Time stamps in µs from the channel's start time. */
typedef struct _CAN_MSG {
    uint32_t ID;            /* 11/29-bit identifier; 0xFFFFFFFF = error frame */
    uint32_t TimeStamp;     /* time stamp bits 0..31, µs */
    uint8_t  Flags;         /* bit0 remote, bits5-6 channel, bit7 sent by the adapter */
    uint8_t  Extended;      /* bit0 29-bit identifier */
    uint8_t  DataLen;       /* 0..8 */
    uint8_t  Data[8];
    uint8_t  TimeStampHigh; /* time stamp bits 32..39 */
} CAN_MSG;

/* CAN FD frame, 76 bytes. */
typedef struct _CANFD_MSG {
    uint32_t ID;            /* bits0-28 identifier, bit30 remote, bit31 extended; 0xFFFFFFFF = error frame */
    uint8_t  DLC;           /* byte count 0..64 */
    uint8_t  Flags;         /* bit0 BRS, bit1 ESI, bit2 FD frame, bits5-6 channel, bit7 sent */
    uint8_t  Reserved;
    uint8_t  TimeStampHigh; /* time stamp bits 32..39 */
    uint32_t TimeStamp;     /* time stamp bits 0..31, µs */
    uint8_t  Data[64];
} CANFD_MSG;

/* LIN frame, 20 bytes. Time stamps in ms from the channel's start time. */
typedef struct _LIN_EX_MSG {
    uint32_t Timestamp;     /* received: frame time bits 0..31 (ms); sent: delay after the frame (ms) */
    uint8_t  MsgType;       /* 0 error, 1 master write, 2 master read, 3 slave write, 4 slave read, 5 break, >=7 undirected */
    uint8_t  CheckType;     /* 0 classic, 1 enhanced, 2 user, 3 none, 4 checksum error */
    uint8_t  DataLen;       /* 0..8 */
    uint8_t  Reserved;
    uint8_t  PID;           /* protected identifier; ID = PID & 0x3F */
    uint8_t  Data[8];
    uint8_t  Check;         /* checksum as seen on the bus */
    uint8_t  TimestampHigh; /* received: frame time bits 32..39; sent: break length in bits */
    uint8_t  ChannelKind;   /* bits0-3 channel, bits4-7 frame kind */
} LIN_EX_MSG;

/* Device information, 88 bytes. */
typedef struct _DEV_INFO {
    char     FirmwareName[32];
    char     BuildDate[32];
    uint32_t HardwareVersion;
    uint32_t FirmwareVersion;  /* bits31-24 major, 23-16 minor, 15-0 patch */
    uint32_t SerialNumber[3];  /* words 0 and 1 spell the product text, MSB first */
    uint32_t Functions;        /* bit0 = boot firmware running */
} DEV_INFO;

/* IP settings of a network adapter; the first 13 bytes are fixed. */
typedef struct _DEV_IP_CONFIG {
    uint8_t IPAddr[4];
    uint8_t NetMask[4];
    uint8_t GWAddr[4];
    uint8_t StaticIP;          /* 0 automatic, 1 fixed */
    uint8_t Reserved[3];
} DEV_IP_CONFIG;

/* Classic CAN channel configuration, 12 bytes. */
typedef struct _CAN_INIT_CONFIG {
    uint32_t NBT_BRP;
    uint8_t  NBT_SJW;
    uint8_t  NBT_SEG1;
    uint8_t  NBT_SEG2;
    uint8_t  ModeFlags;  /* bits0-5 mode, bit6 receive error frames, bit7 termination */
    uint8_t  Reserved1;
    uint8_t  NART;       /* 1 = no automatic retransmission */
    uint16_t Reserved2;
} CAN_INIT_CONFIG;

/* CAN FD channel configuration, 20 bytes. */
typedef struct _CANFD_INIT_CONFIG {
    uint8_t Mode;         /* 0 normal, 1 loopback, 2 listen-only */
    uint8_t ISOCRCEnable;
    uint8_t RetrySend;
    uint8_t ResEnable;
    uint8_t NBT_BRP;
    uint8_t NBT_SEG1;
    uint8_t NBT_SEG2;
    uint8_t NBT_SJW;
    uint8_t DBT_BRP;
    uint8_t DBT_SEG1;
    uint8_t DBT_SEG2;
    uint8_t DBT_SJW;
    uint8_t TDC;
    uint8_t ErrorType;    /* 1 = receive error frames */
    uint8_t Reserved[6];
} CANFD_INIT_CONFIG;

/* SENT channel configuration, 10 bytes. */
typedef struct _SENT_CONFIG {
    uint8_t TicksTime;
    uint8_t MasterMode;
    uint8_t LowTicks;
    uint8_t PausePulse;
    uint8_t NibbleNum;
    uint8_t IdleLevel;
    uint8_t DataFormat;
    uint8_t SensorType;
    uint8_t CheckType;
    uint8_t CheckWithStatus;
} SENT_CONFIG;

/* SIF channel configuration, 18 bytes; times in µs. */
typedef struct _SIF_CONFIG {
    uint16_t SyncLowTimeUs;
    uint16_t SyncHighTimeUs;
    uint16_t Data0HighTimeUs;
    uint16_t Data0LowTimeUs;
    uint16_t Data1HighTimeUs;
    uint16_t Data1LowTimeUs;
    uint8_t  MasterMode;
    uint8_t  IdleLevel;
    uint8_t  VbatOut;
    uint8_t  MaxDLC;
    uint8_t  MsbFirst;
    uint8_t  CheckType;
} SIF_CONFIG;

/* UART-CAN / EUCAN channel configuration, 20 bytes. */
typedef struct _UCAN_CONFIG {
    uint32_t BaudRate;
    uint32_t RxTimeOutUs;
    uint8_t  WordLength;
    uint8_t  StopBits;
    uint8_t  Parity;
    uint8_t  MsbFirst;
    uint8_t  ResEnable;
    uint8_t  MasterMode;
    uint8_t  BreakBits;
    uint8_t  VbatOut;
    uint8_t  BusProtocol;
    uint8_t  Padding[3];
} UCAN_CONFIG;

/* NCAN channel configuration, 12 bytes. */
typedef struct _NCAN_CONFIG {
    uint32_t BaudRate;
    uint32_t RxTimeOutUs;
    uint8_t  ResEnable;
    uint8_t  MasterMode;
    uint8_t  BreakBits;
    uint8_t  VbatOut;
} NCAN_CONFIG;

/* SENT frame, 20 bytes, as SENT_GetMsg delivers it. Time stamps in µs from
 * the channel's start time (40 bits). Send records (SENT_StartFastListEx and
 * the send calls) put the period in TimeStamp and the send count in
 * TimeStampHigh. */
typedef struct _SENT_MSG {
    uint32_t TimeStamp;     /* time stamp bits 0..31, µs; send records: list period */
    uint8_t  TimeStampHigh; /* time stamp bits 32..39; send records: send count */
    uint8_t  MsgType;       /* bits0-2 frame type (0 error, 1 fast channel, 2 short serial, 3 enhanced serial
                               8-bit ID, 4 enhanced serial 4-bit ID), bit3 trigger times valid, bits4-6 channel,
                               bit7 sent by the adapter */
    uint8_t  Nibbles;       /* bits0-3 status nibble, bits4-7 number of data nibbles */
    uint8_t  Data[8];       /* fast channel: data nibbles 1..8 in the low four bits; serial: ID, data */
    uint8_t  CRC;           /* bits0-5 CRC as received, bit7 CRC error */
    uint16_t TrigTotalTime; /* SPC trigger pulse, total and low time in clock ticks (MsgType bit 3) */
    uint16_t TrigLowTime;
} SENT_MSG;

/* UART mode of a LIN-port channel, 8 bytes. */
typedef struct _UART_CONFIG {
    uint32_t BaudRate;      /* bit/s */
    uint8_t  Options[4];    /* framing options; all 0 = 8 data bits, no parity, 1 stop bit */
} UART_CONFIG;

#pragma pack(pop)

PODLINK_STATIC_ASSERT(sizeof(UART_CONFIG) == 8, "UART_CONFIG is 8 bytes");
PODLINK_STATIC_ASSERT(offsetof(UART_CONFIG, Options) == 4, "UART_CONFIG.Options");

PODLINK_STATIC_ASSERT(sizeof(CAN_MSG) == 20, "CAN_MSG is 20 bytes");
PODLINK_STATIC_ASSERT(offsetof(CAN_MSG, TimeStamp) == 4, "CAN_MSG.TimeStamp");
PODLINK_STATIC_ASSERT(offsetof(CAN_MSG, Flags) == 8, "CAN_MSG.Flags");
PODLINK_STATIC_ASSERT(offsetof(CAN_MSG, Extended) == 9, "CAN_MSG.Extended");
PODLINK_STATIC_ASSERT(offsetof(CAN_MSG, DataLen) == 10, "CAN_MSG.DataLen");
PODLINK_STATIC_ASSERT(offsetof(CAN_MSG, Data) == 11, "CAN_MSG.Data");
PODLINK_STATIC_ASSERT(offsetof(CAN_MSG, TimeStampHigh) == 19, "CAN_MSG.TimeStampHigh");

PODLINK_STATIC_ASSERT(sizeof(CANFD_MSG) == 76, "CANFD_MSG is 76 bytes");
PODLINK_STATIC_ASSERT(offsetof(CANFD_MSG, DLC) == 4, "CANFD_MSG.DLC");
PODLINK_STATIC_ASSERT(offsetof(CANFD_MSG, Flags) == 5, "CANFD_MSG.Flags");
PODLINK_STATIC_ASSERT(offsetof(CANFD_MSG, TimeStampHigh) == 7, "CANFD_MSG.TimeStampHigh");
PODLINK_STATIC_ASSERT(offsetof(CANFD_MSG, TimeStamp) == 8, "CANFD_MSG.TimeStamp");
PODLINK_STATIC_ASSERT(offsetof(CANFD_MSG, Data) == 12, "CANFD_MSG.Data");

PODLINK_STATIC_ASSERT(sizeof(LIN_EX_MSG) == 20, "LIN_EX_MSG is 20 bytes");
PODLINK_STATIC_ASSERT(offsetof(LIN_EX_MSG, MsgType) == 4, "LIN_EX_MSG.MsgType");
PODLINK_STATIC_ASSERT(offsetof(LIN_EX_MSG, PID) == 8, "LIN_EX_MSG.PID");
PODLINK_STATIC_ASSERT(offsetof(LIN_EX_MSG, Data) == 9, "LIN_EX_MSG.Data");
PODLINK_STATIC_ASSERT(offsetof(LIN_EX_MSG, Check) == 17, "LIN_EX_MSG.Check");
PODLINK_STATIC_ASSERT(offsetof(LIN_EX_MSG, TimestampHigh) == 18, "LIN_EX_MSG.TimestampHigh");
PODLINK_STATIC_ASSERT(offsetof(LIN_EX_MSG, ChannelKind) == 19, "LIN_EX_MSG.ChannelKind");

PODLINK_STATIC_ASSERT(sizeof(DEV_INFO) == 88, "DEV_INFO is 88 bytes");
PODLINK_STATIC_ASSERT(offsetof(DEV_INFO, HardwareVersion) == 64, "DEV_INFO.HardwareVersion");
PODLINK_STATIC_ASSERT(offsetof(DEV_INFO, FirmwareVersion) == 68, "DEV_INFO.FirmwareVersion");
PODLINK_STATIC_ASSERT(offsetof(DEV_INFO, SerialNumber) == 72, "DEV_INFO.SerialNumber");
PODLINK_STATIC_ASSERT(offsetof(DEV_INFO, Functions) == 84, "DEV_INFO.Functions");

PODLINK_STATIC_ASSERT(offsetof(DEV_IP_CONFIG, StaticIP) == 12, "DEV_IP_CONFIG.StaticIP");

PODLINK_STATIC_ASSERT(sizeof(CAN_INIT_CONFIG) == 12, "CAN_INIT_CONFIG is 12 bytes");
PODLINK_STATIC_ASSERT(offsetof(CAN_INIT_CONFIG, NBT_SJW) == 4, "CAN_INIT_CONFIG.NBT_SJW");
PODLINK_STATIC_ASSERT(offsetof(CAN_INIT_CONFIG, ModeFlags) == 7, "CAN_INIT_CONFIG.ModeFlags");
PODLINK_STATIC_ASSERT(offsetof(CAN_INIT_CONFIG, NART) == 9, "CAN_INIT_CONFIG.NART");
PODLINK_STATIC_ASSERT(offsetof(CAN_INIT_CONFIG, Reserved2) == 10, "CAN_INIT_CONFIG.Reserved2");

PODLINK_STATIC_ASSERT(sizeof(CANFD_INIT_CONFIG) == 20, "CANFD_INIT_CONFIG is 20 bytes");
PODLINK_STATIC_ASSERT(offsetof(CANFD_INIT_CONFIG, NBT_BRP) == 4, "CANFD_INIT_CONFIG.NBT_BRP");
PODLINK_STATIC_ASSERT(offsetof(CANFD_INIT_CONFIG, DBT_BRP) == 8, "CANFD_INIT_CONFIG.DBT_BRP");
PODLINK_STATIC_ASSERT(offsetof(CANFD_INIT_CONFIG, TDC) == 12, "CANFD_INIT_CONFIG.TDC");
PODLINK_STATIC_ASSERT(offsetof(CANFD_INIT_CONFIG, ErrorType) == 13, "CANFD_INIT_CONFIG.ErrorType");

PODLINK_STATIC_ASSERT(sizeof(SENT_CONFIG) == 10, "SENT_CONFIG is 10 bytes");
PODLINK_STATIC_ASSERT(sizeof(SENT_MSG) == 20, "SENT_MSG is 20 bytes");
PODLINK_STATIC_ASSERT(offsetof(SENT_MSG, MsgType) == 5, "SENT_MSG.MsgType");
PODLINK_STATIC_ASSERT(offsetof(SENT_MSG, Nibbles) == 6, "SENT_MSG.Nibbles");
PODLINK_STATIC_ASSERT(offsetof(SENT_MSG, Data) == 7, "SENT_MSG.Data");
PODLINK_STATIC_ASSERT(offsetof(SENT_MSG, CRC) == 15, "SENT_MSG.CRC");
PODLINK_STATIC_ASSERT(offsetof(SENT_MSG, TrigTotalTime) == 16, "SENT_MSG.TrigTotalTime");
PODLINK_STATIC_ASSERT(offsetof(SENT_MSG, TrigLowTime) == 18, "SENT_MSG.TrigLowTime");
PODLINK_STATIC_ASSERT(sizeof(SIF_CONFIG) == 18, "SIF_CONFIG is 18 bytes");
PODLINK_STATIC_ASSERT(offsetof(SIF_CONFIG, MasterMode) == 12, "SIF_CONFIG.MasterMode");
PODLINK_STATIC_ASSERT(offsetof(SIF_CONFIG, CheckType) == 17, "SIF_CONFIG.CheckType");
PODLINK_STATIC_ASSERT(sizeof(UCAN_CONFIG) == 20, "UCAN_CONFIG is 20 bytes");
PODLINK_STATIC_ASSERT(offsetof(UCAN_CONFIG, WordLength) == 8, "UCAN_CONFIG.WordLength");
PODLINK_STATIC_ASSERT(offsetof(UCAN_CONFIG, BusProtocol) == 16, "UCAN_CONFIG.BusProtocol");
PODLINK_STATIC_ASSERT(sizeof(NCAN_CONFIG) == 12, "NCAN_CONFIG is 12 bytes");
PODLINK_STATIC_ASSERT(offsetof(NCAN_CONFIG, ResEnable) == 8, "NCAN_CONFIG.ResEnable");

/* K-line (KWP2000) message, 268 bytes, laid out as an ISO 14230-2 message.
 * Going to the adapter, TimeStamp is the message's period in ms (signed);
 * coming back, the time stamp bits 0..31 in ms from the channel's start
 * time, TimeStampHigh bits 32..39. */
#pragma pack(push, 1)
typedef struct _KWP_MSG {
    uint32_t TimeStamp;
    uint8_t  TimeStampHigh;
    uint8_t  MsgType;       /* 1 five-baud init, 2 fast init, 3 request, 4 response */
    uint8_t  Flags;         /* bit0 checksum error, bit1 no answer, bit2 format error, bits4-6 channel, bit7 sent */
    uint8_t  Reserved;
    uint8_t  Fmt;           /* bit7 addresses present, bits0-5 length of SId + data (0: in Len) */
    uint8_t  TgtAddr;
    uint8_t  SrcAddr;
    uint8_t  Len;           /* length of SId + data when Fmt bits0-5 are 0 */
    uint8_t  SId;
    uint8_t  Data[254];
    uint8_t  CheckSum;      /* byte sum of the message mod 256 */
} KWP_MSG;
#pragma pack(pop)

PODLINK_STATIC_ASSERT(sizeof(KWP_MSG) == 268, "KWP_MSG is 268 bytes");
PODLINK_STATIC_ASSERT(offsetof(KWP_MSG, MsgType) == 5, "KWP_MSG.MsgType");
PODLINK_STATIC_ASSERT(offsetof(KWP_MSG, Flags) == 6, "KWP_MSG.Flags");
PODLINK_STATIC_ASSERT(offsetof(KWP_MSG, Fmt) == 8, "KWP_MSG.Fmt");
PODLINK_STATIC_ASSERT(offsetof(KWP_MSG, Len) == 11, "KWP_MSG.Len");
PODLINK_STATIC_ASSERT(offsetof(KWP_MSG, SId) == 12, "KWP_MSG.SId");
PODLINK_STATIC_ASSERT(offsetof(KWP_MSG, Data) == 13, "KWP_MSG.Data");
PODLINK_STATIC_ASSERT(offsetof(KWP_MSG, CheckSum) == 267, "KWP_MSG.CheckSum");

/* MeLiBu frame of bus version V1.0, 144 bytes: what MELIBU_SendMsg takes.
 * Received frames come as MELIBU2_MSG (below), whose bytes 4..147 are this
 * record. */
#pragma pack(push, 1)
typedef struct _MELIBU_MSG {
    uint8_t  DataLen;       /* data bytes, 0..128 */
    uint8_t  BreakBits;     /* to send: sync break in bit times (10..26); received: bits4-6 channel */
    uint8_t  ErrorFlags;    /* received: bit0 no ACK to a write, bit1 no answer to a read, bit2 CRC,
                               bit4 length, bit5 ID check, bit6 (V2.0) no instruction word */
    uint8_t  ACK;           /* received: acknowledge byte of the slave */
    uint8_t  MsgMode;       /* 0 normal, 1 enhanced (V1.0) */
    uint8_t  TimeStampHigh; /* received: time stamp bits 32..39 (us) */
    uint16_t MsgSendTimes;  /* to send: sends of this record per pass */
    uint32_t FrameTimeUs;   /* to send: frame period (us); received: time stamp bits 0..31 (us) */
    uint16_t ID;            /* MeLiBu header word */
    uint16_t CRC;           /* received: checksum of the frame */
    uint8_t  Data[128];
} MELIBU_MSG;

/* MeLiBu frame of bus version V2.0 and every received MeLiBu frame, 148 bytes. */
typedef struct _MELIBU2_MSG {
    uint16_t Instruction;   /* V2.0 instruction word (ID bit 10) */
    uint8_t  Reserved[2];
    uint8_t  DataLen;
    uint8_t  BreakBits;
    uint8_t  ErrorFlags;
    uint8_t  ACK;
    uint8_t  MsgMode;
    uint8_t  TimeStampHigh;
    uint16_t MsgSendTimes;
    uint32_t FrameTimeUs;
    uint16_t ID;
    uint16_t CRC;
    uint8_t  Data[128];
} MELIBU2_MSG;
#pragma pack(pop)

PODLINK_STATIC_ASSERT(sizeof(MELIBU_MSG) == 144, "MELIBU_MSG is 144 bytes");
PODLINK_STATIC_ASSERT(offsetof(MELIBU_MSG, MsgSendTimes) == 6, "MELIBU_MSG.MsgSendTimes");
PODLINK_STATIC_ASSERT(offsetof(MELIBU_MSG, FrameTimeUs) == 8, "MELIBU_MSG.FrameTimeUs");
PODLINK_STATIC_ASSERT(offsetof(MELIBU_MSG, ID) == 12, "MELIBU_MSG.ID");
PODLINK_STATIC_ASSERT(offsetof(MELIBU_MSG, Data) == 16, "MELIBU_MSG.Data");
PODLINK_STATIC_ASSERT(sizeof(MELIBU2_MSG) == 148, "MELIBU2_MSG is 148 bytes");
PODLINK_STATIC_ASSERT(offsetof(MELIBU2_MSG, DataLen) == 4, "MELIBU2_MSG.DataLen");
PODLINK_STATIC_ASSERT(offsetof(MELIBU2_MSG, MsgSendTimes) == 10, "MELIBU2_MSG.MsgSendTimes");
PODLINK_STATIC_ASSERT(offsetof(MELIBU2_MSG, FrameTimeUs) == 12, "MELIBU2_MSG.FrameTimeUs");
PODLINK_STATIC_ASSERT(offsetof(MELIBU2_MSG, ID) == 16, "MELIBU2_MSG.ID");
PODLINK_STATIC_ASSERT(offsetof(MELIBU2_MSG, Data) == 20, "MELIBU2_MSG.Data");

/* ELINS frame record (88 bytes): what ELINS_GetMsg reports and
 * ELINS_MasterStartSch sends. CmdCode bits 0-2 command (2/6 S_WRITE, 3/7
 * S_READ, 4/5 B_WRITE), bits 3-5 length code; Channel bits 0-1; the time
 * stamp is TimeStampHigh:TimeStamp in µs (40 bits); records to send carry
 * their frame time in TimeStamp. EventFlag: bit 0 write not acknowledged,
 * bit 2 CRC error, bit 4 length error or a read without answer. */
#pragma pack(push, 1)
typedef struct _ELINS_MSG {
    uint8_t  DataLen;
    uint8_t  BreakLen;
    uint8_t  EventFlag;
    uint8_t  Channel;
    uint8_t  Reserved0;
    uint8_t  TimeStampHigh;
    uint16_t MsgSendTimes;
    uint32_t TimeStamp;
    uint8_t  CmdCode;
    uint8_t  DevID;
    uint16_t RegAddr;
    uint16_t CheckSum;
    uint8_t  Data[64];
    uint8_t  Ack;
    uint8_t  Reserved1[5];
} ELINS_MSG;

/* LUMIBUS frame record (52 bytes). FrameCtrl: bit 7 H2S (clear: S2H), bit 6
 * read, bit 5 BW, bits 0-4 CMD. Channel bits 4-6 on received records; the
 * time stamp's high byte sits at offset 4. EventFlag: bit 0 write not
 * acknowledged, bit 1 read not answered, bit 2 CRC, bit 4 length, bit 5 ID
 * check. */
typedef struct _LUMIBUS_MSG {
    uint8_t  DataLen;
    uint8_t  Channel;
    uint8_t  EventFlag;
    uint8_t  Reserved0;
    uint8_t  TimeStampHigh;
    uint8_t  Reserved1;
    uint16_t MsgSendTimes;
    uint32_t TimeStamp;
    uint8_t  Reserved2;
    uint8_t  FrameCtrl;
    uint8_t  DevID;
    uint8_t  RegAddr;
    uint8_t  Data[32];
    uint16_t CheckSum;
    uint8_t  Ack;
    uint8_t  Reserved3;
} LUMIBUS_MSG;
#pragma pack(pop)

PODLINK_STATIC_ASSERT(sizeof(ELINS_MSG) == 88, "ELINS_MSG is 88 bytes");
PODLINK_STATIC_ASSERT(offsetof(ELINS_MSG, TimeStampHigh) == 5, "ELINS_MSG.TimeStampHigh");
PODLINK_STATIC_ASSERT(offsetof(ELINS_MSG, MsgSendTimes) == 6, "ELINS_MSG.MsgSendTimes");
PODLINK_STATIC_ASSERT(offsetof(ELINS_MSG, TimeStamp) == 8, "ELINS_MSG.TimeStamp");
PODLINK_STATIC_ASSERT(offsetof(ELINS_MSG, CmdCode) == 12, "ELINS_MSG.CmdCode");
PODLINK_STATIC_ASSERT(offsetof(ELINS_MSG, RegAddr) == 14, "ELINS_MSG.RegAddr");
PODLINK_STATIC_ASSERT(offsetof(ELINS_MSG, CheckSum) == 16, "ELINS_MSG.CheckSum");
PODLINK_STATIC_ASSERT(offsetof(ELINS_MSG, Data) == 18, "ELINS_MSG.Data");
PODLINK_STATIC_ASSERT(offsetof(ELINS_MSG, Ack) == 82, "ELINS_MSG.Ack");
PODLINK_STATIC_ASSERT(sizeof(LUMIBUS_MSG) == 52, "LUMIBUS_MSG is 52 bytes");
PODLINK_STATIC_ASSERT(offsetof(LUMIBUS_MSG, TimeStampHigh) == 4, "LUMIBUS_MSG.TimeStampHigh");
PODLINK_STATIC_ASSERT(offsetof(LUMIBUS_MSG, MsgSendTimes) == 6, "LUMIBUS_MSG.MsgSendTimes");
PODLINK_STATIC_ASSERT(offsetof(LUMIBUS_MSG, TimeStamp) == 8, "LUMIBUS_MSG.TimeStamp");
PODLINK_STATIC_ASSERT(offsetof(LUMIBUS_MSG, FrameCtrl) == 13, "LUMIBUS_MSG.FrameCtrl");
PODLINK_STATIC_ASSERT(offsetof(LUMIBUS_MSG, Data) == 16, "LUMIBUS_MSG.Data");
PODLINK_STATIC_ASSERT(offsetof(LUMIBUS_MSG, CheckSum) == 48, "LUMIBUS_MSG.CheckSum");
PODLINK_STATIC_ASSERT(offsetof(LUMIBUS_MSG, Ack) == 50, "LUMIBUS_MSG.Ack");

#endif /* PODLINK_TYPES_H */
