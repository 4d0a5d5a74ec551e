/*
 * podlink_cantools.h: CAN analysis calls of the adapter library (included by
 * podlink.h): controller status and error counters, acceptance filters, the
 * bus time of a frame, and the J1939 stack.
 *
 * Status and error counters
 *  - A channel counts transmit and receive errors as a CAN controller does:
 *    +8 for a frame it sent that nobody acknowledged or that met another
 *    bit rate (an error-passive sender's acknowledgement errors leave the
 *    counter alone), +1 for a frame it heard at the wrong bit rate, -1 for
 *    each good frame. Error warning from 96, error passive from 128, bus-off
 *    when the transmit counter passes 255. A bus-off channel sends nothing
 *    until it is initialised again. Initialisation and CANFD_ResetChannel
 *    clear the counters and the last error.
 *
 * Acceptance filters
 *  - A classic channel has 14 slots, a CAN FD channel 32. With no slot
 *    enabled every frame passes; otherwise a received frame passes when one
 *    enabled slot passes it. Frames the channel sent itself (echoes) are not
 *    filtered. Initialising or stopping the channel clears every slot.
 *
 * Bus time of a frame (CAN_CalcMsgTime, CANFD_CalcMsgTime)
 *  - The bits are counted from the start-of-frame bit to the end of the
 *    three intermission bits: classic frames SOF, arbitration, control and
 *    data fields, CRC-15, CRC delimiter, ACK slot and delimiter, seven EOF
 *    bits and three intermission bits.
 *  - Stuffing rule: the frame's real bit stream (identifier, DLC, data and,
 *    for classic frames, its computed CRC-15) is stuffed as the bus does: a
 *    complementary bit after every five equal bits, stuff bits included in
 *    the count, from SOF to the end of the CRC sequence (classic frames) or
 *    to the end of the data field (CAN FD frames). The CRC field of a CAN FD
 *    frame has fixed stuff bits instead: one before the field and one after
 *    every fourth bit; with ISO CRC the field holds the 4-bit stuff count
 *    before the CRC-17 (up to 16 data bytes) or CRC-21.
 *  - CAN FD with bit-rate switch: the bits from ESI to the end of the CRC
 *    field (with their stuff bits) run at the data rate, all others at the
 *    nominal rate. A data length that is no CAN FD length is rounded up to
 *    the next one, the padding taken from the record's data bytes.
 *  - An error record (identifier 0xFFFFFFFF) counts 17 bits (error flag,
 *    delimiter and intermission).
 *  - The result is the time rounded to whole microseconds; 0 for a null
 *    record or a bit rate of 0 or less (a data rate of 0 or less counts as
 *    the nominal rate). These calls are pure computations: they need no
 *    device and are not written to the call log.
 *
 * J1939 stack
 *  - One stack per device handle and CAN channel, started (or started anew,
 *    forgetting all it held) by J1939_Init. It is fed with the frames the
 *    application received; it never reads the channel itself. Only extended
 *    data frames of up to 8 bytes count; others are ignored.
 *  - Every fed frame is offered whole by J1939_GetMsg, transport frames
 *    (PGN 0xEB00 data, 0xEC00 connection management) included.
 *  - Transport messages (BAM broadcasts and RTS/CTS connections, watched as
 *    a bystander: both ends are other nodes) are reassembled and offered by
 *    J1939_GetTpMsg once their last data packet arrived. At most 1785 bytes
 *    (255 packets of 7 bytes).
 *  - A transfer that cannot complete is dropped and reported once through
 *    J1939_GetTpError with the reason: an announcement whose size and packet
 *    count do not agree, a packet out of sequence, data without an open
 *    announcement, an abort by a node, a new announcement from the same
 *    sender, or no packet for 1250 ms (measured on the frames' time stamps
 *    and, by J1939_Process, on the library's clock).
 *  - PGNs: the 18 bits of the identifier below the source address; for a
 *    destination-specific PGN (PDU format below 240) the destination byte is
 *    cleared (GB/T 27930's CHM reads 9728 = 0x2600).
 *  - Queues: 4096 single frames, 64 transport messages and 64 error reports
 *    per stack; when one is full the oldest entry is dropped.
 *  - J1939 results: 0 done; 1 nothing to take; 2 no such stack, device or
 *    channel; 3 a null record or buffer; 4 the buffer is smaller than the
 *    message (the message is dropped).
 */
#ifndef PODLINK_CANTOOLS_H_PUBLIC
#define PODLINK_CANTOOLS_H_PUBLIC

#include "podlink_types.h"

#ifndef PODLINK_API
#  if defined(_WIN32)
#    define PODLINK_API __declspec(dllexport)
#  else
#    define PODLINK_API __attribute__((visibility("default")))
#  endif
#endif

#pragma pack(push, 1)

/* Controller status of a classic CAN channel, 12 bytes. */
typedef struct _CAN_STATUS {
    uint32_t State;       /* bit0 initialised, bit1 receiving */
    uint32_t ErrorStatus; /* bit0 error warning, bit1 error passive, bit2 bus-off, bits4-6 last error code
                             (0 none, 1 stuff, 2 form, 3 ack, 4 bit recessive, 5 bit dominant, 6 CRC),
                             bits16-23 transmit error counter, bits24-31 receive error counter */
    uint32_t BitRate;     /* nominal bit rate, bit/s */
} CAN_STATUS;

/* Controller status of a CAN FD channel, 12 bytes. */
typedef struct _CANFD_STATUS {
    uint8_t  TEC;         /* transmit error counter (255 while bus-off) */
    uint8_t  REC;         /* receive error counter */
    uint8_t  Flags;       /* 0x01 error warning, 0x02 receive warning, 0x04 transmit warning,
                             0x08 receive passive, 0x10 transmit passive, 0x20 bus-off */
    uint8_t  Reserved;
    uint8_t  NominalRxErrors; /* error events since the last init, saturating at 255 */
    uint8_t  NominalTxErrors;
    uint8_t  DataRxErrors;
    uint8_t  DataTxErrors;
    uint32_t BitRate;     /* nominal bit rate, bit/s */
} CANFD_STATUS;

/* Error flags of a CAN FD channel, 16 bytes. */
typedef struct _CANFD_ERROR_FLAGS {
    uint32_t ErrorFreeFrames; /* frames sent or received since the last error */
    uint16_t Reserved;
    uint16_t Flags;           /* the last error event: low byte nominal phase, high byte data phase:
                                 0x0001 bit error (dominant sent, recessive seen), 0x0002 bit error
                                 (recessive sent, dominant seen), 0x0004 not acknowledged, 0x0008 form,
                                 0x0010 stuff, 0x0020 CRC, 0x0080 bus-off, 0x4000 ESI, 0x8000 DLC;
                                 0 = none since the last init */
    uint32_t Reserved2[2];
} CANFD_ERROR_FLAGS;

/* Acceptance filter of a classic CAN channel, 28 bytes. */
typedef struct _CAN_HW_FILTER {
    uint8_t  Enable;     /* 1 filter, 0 switch the slot off */
    uint8_t  Index;      /* slot 0..13 */
    uint8_t  Mode;       /* 0 identifier and masks; 1 exact identifier and format (list) */
    uint8_t  Extended;   /* informative: 1 for an extended-frame filter */
    uint32_t ID;         /* identifier bits 0-28 */
    uint32_t Format;     /* 1 extended, 0 standard */
    uint32_t Remote;     /* 1 remote, 0 data */
    uint32_t IDMask;     /* identifier bits that must match */
    uint32_t FormatMask; /* 1: the format must match */
    uint32_t RemoteMask; /* 1: the remote flag must match */
} CAN_HW_FILTER;

/* Acceptance filter of a CAN FD channel, 12 bytes. */
typedef struct _CANFD_HW_FILTER {
    uint8_t  Enable;     /* 1 filter, 0 switch the slot off */
    uint8_t  Index;      /* slot 0..31 */
    uint16_t Reserved;
    uint32_t ID;         /* bits0-28 identifier, bit30 remote, bit31 extended */
    uint32_t Mask;       /* bits0-28 identifier bits that must match, bit30 remote must match, bit31 format must match */
} CANFD_HW_FILTER;

/* A single-frame J1939 message, 20 bytes. */
typedef struct _J1939_MSG {
    uint32_t TimeStamp;  /* the frame's time stamp, bits 0..31 (µs) */
    uint8_t  DLC;        /* bits0-3 data length, bits4-6 priority */
    uint8_t  Data[8];
    uint8_t  SourceAddr;
    uint8_t  DestAddr;   /* 0xFF for a PDU2 (broadcast) PGN */
    uint8_t  Reserved;
    uint32_t PGN;        /* bits0-23 */
} J1939_MSG;

/* A reassembled transport message. The caller sets Data and Capacity. */
typedef struct _J1939_TP_MSG {
    uint8_t *Data;       /* caller's buffer */
    uint16_t Capacity;   /* its size in bytes */
    uint8_t  SourceAddr;
    uint8_t  DestAddr;   /* 0xFF for a broadcast (BAM) */
    uint16_t Length;     /* bytes delivered */
    uint16_t Reserved;
    uint32_t PGN;
    uint32_t TimeStamp;  /* time stamp of the last data packet, bits 0..31 (µs) */
} J1939_TP_MSG;

/* A transport message the stack had to drop, 16 bytes. */
typedef struct _J1939_TP_ERROR {
    uint32_t PGN;        /* as announced (0 when no announcement was seen) */
    uint8_t  SourceAddr;
    uint8_t  DestAddr;
    uint8_t  Reason;     /* J1939_TP_* below */
    uint8_t  AbortCode;  /* the abort reason a node gave (J1939_TP_ABORTED) */
    uint16_t Received;   /* data packets received */
    uint16_t Expected;   /* data packets announced */
    uint32_t TimeStamp;  /* time stamp of the frame that ended it, bits 0..31 (µs) */
} J1939_TP_ERROR;

#pragma pack(pop)

#define J1939_TP_TIMEOUT      1 /* no packet for 1250 ms */
#define J1939_TP_SEQUENCE     2 /* a data packet out of sequence */
#define J1939_TP_ABORTED      3 /* a node sent an abort */
#define J1939_TP_BAD_ANNOUNCE 4 /* size and packet count disagree, or more than 1785 bytes */
#define J1939_TP_NO_ANNOUNCE  5 /* data without an open announcement */
#define J1939_TP_SUPERSEDED   6 /* a new announcement from the same sender */

PODLINK_STATIC_ASSERT(sizeof(CAN_STATUS) == 12, "CAN_STATUS is 12 bytes");
PODLINK_STATIC_ASSERT(offsetof(CAN_STATUS, ErrorStatus) == 4, "CAN_STATUS.ErrorStatus");
PODLINK_STATIC_ASSERT(sizeof(CANFD_STATUS) == 12, "CANFD_STATUS is 12 bytes");
PODLINK_STATIC_ASSERT(offsetof(CANFD_STATUS, Flags) == 2, "CANFD_STATUS.Flags");
PODLINK_STATIC_ASSERT(sizeof(CANFD_ERROR_FLAGS) == 16, "CANFD_ERROR_FLAGS is 16 bytes");
PODLINK_STATIC_ASSERT(offsetof(CANFD_ERROR_FLAGS, Flags) == 6, "CANFD_ERROR_FLAGS.Flags");
PODLINK_STATIC_ASSERT(sizeof(CAN_HW_FILTER) == 28, "CAN_HW_FILTER is 28 bytes");
PODLINK_STATIC_ASSERT(offsetof(CAN_HW_FILTER, ID) == 4, "CAN_HW_FILTER.ID");
PODLINK_STATIC_ASSERT(offsetof(CAN_HW_FILTER, IDMask) == 16, "CAN_HW_FILTER.IDMask");
PODLINK_STATIC_ASSERT(offsetof(CAN_HW_FILTER, RemoteMask) == 24, "CAN_HW_FILTER.RemoteMask");
PODLINK_STATIC_ASSERT(sizeof(CANFD_HW_FILTER) == 12, "CANFD_HW_FILTER is 12 bytes");
PODLINK_STATIC_ASSERT(offsetof(CANFD_HW_FILTER, Mask) == 8, "CANFD_HW_FILTER.Mask");
PODLINK_STATIC_ASSERT(sizeof(J1939_MSG) == 20, "J1939_MSG is 20 bytes");
PODLINK_STATIC_ASSERT(offsetof(J1939_MSG, Data) == 5, "J1939_MSG.Data");
PODLINK_STATIC_ASSERT(offsetof(J1939_MSG, PGN) == 16, "J1939_MSG.PGN");
/* The buffer pointer takes the platform's pointer size; the fields follow it. */
PODLINK_STATIC_ASSERT(offsetof(J1939_TP_MSG, Capacity) == sizeof(void *), "J1939_TP_MSG.Capacity");
PODLINK_STATIC_ASSERT(offsetof(J1939_TP_MSG, Length) == sizeof(void *) + 4, "J1939_TP_MSG.Length");
PODLINK_STATIC_ASSERT(offsetof(J1939_TP_MSG, PGN) == sizeof(void *) + 8, "J1939_TP_MSG.PGN");
PODLINK_STATIC_ASSERT(sizeof(J1939_TP_ERROR) == 16, "J1939_TP_ERROR is 16 bytes");

#ifdef __cplusplus
extern "C" {
#endif

/* status: record to fill. Result: 0, or a negative PODLINK_ERR_* code. */
PODLINK_API int CAN_ReadStatus(int handle, uint8_t channel, CAN_STATUS *status);
/* status: record to fill (CAN FD devices). Result: 0 or negative. */
PODLINK_API int CANFD_ReadStatus(int handle, uint8_t channel, CANFD_STATUS *status);
/* flags: record to fill (CAN FD devices). Result: 0 or negative. */
PODLINK_API int CANFD_ReadErrorFlags(int handle, uint8_t channel, CANFD_ERROR_FLAGS *flags);
/* Resets the controller: error counters, last error and bus-off end; settings, filters and reception stay. Result: 0 or negative. */
PODLINK_API int CANFD_ResetChannel(int handle, uint8_t channel);

/* filter: one slot of an initialised classic channel (Index < 14). Result: 0, PODLINK_ERR_STATE when not initialised, other negative codes. */
PODLINK_API int CAN_ConfigFilter(int handle, uint8_t channel, const CAN_HW_FILTER *filter);
/* filters, count: slots of an initialised CAN FD channel (Index < 32). Result: 0 or negative (no slot is written then). */
PODLINK_API int CANFD_ConfigFilter(int handle, uint8_t channel, const CANFD_HW_FILTER *filters, uint32_t count);

/* msg: a classic frame record; bitrate: nominal bit/s. Result: µs on the bus (see above). */
PODLINK_API int CAN_CalcMsgTime(const CAN_MSG *msg, int bitrate);
/* msg: a CAN FD or classic frame record; rates in bit/s; isoCrc: 1 ISO CRC, 0 non-ISO. Result: µs on the bus. */
PODLINK_API int CANFD_CalcMsgTime(const CANFD_MSG *msg, int nominalBitrate, int dataBitrate, uint8_t isoCrc);

/* Starts the stack of the device's CAN channel (anew when it runs). Result: 0 started, 2 no such open device or channel. */
PODLINK_API uint8_t J1939_Init(int handle, uint8_t channel);
/* Periodic step: drops transfers whose last packet is older than 1250 ms on the library's clock. */
PODLINK_API void J1939_Process(int handle, uint8_t channel);
/* Takes the oldest single frame. Result: 0 written, 1 none, 2 no stack, 3 null record. */
PODLINK_API uint8_t J1939_GetMsg(J1939_MSG *msg, int handle, uint8_t channel);
/* Takes the oldest reassembled message into msg->Data (msg->Capacity bytes). Result: 0 written, 1 none, 2 no stack, 3 null record or buffer, 4 buffer too small (dropped). */
PODLINK_API uint8_t J1939_GetTpMsg(J1939_TP_MSG *msg, int handle, uint8_t channel);
/* Takes the oldest report of a dropped transfer. Result: 0 written, 1 none, 2 no stack, 3 null record. */
PODLINK_API uint8_t J1939_GetTpError(J1939_TP_ERROR *error, int handle, uint8_t channel);
/* Feeds count received classic records to the stack (ignored when none runs). */
PODLINK_API void J1939_PutCANMsg(int handle, uint8_t channel, const CAN_MSG *msgs, uint32_t count);
/* Feeds count received CAN FD records to the stack (ignored when none runs). */
PODLINK_API void J1939_PutCANFDMsg(int handle, uint8_t channel, const CANFD_MSG *msgs, uint32_t count);

#ifdef __cplusplus
}
#endif

#endif /* PODLINK_CANTOOLS_H_PUBLIC */
