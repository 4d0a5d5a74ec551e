#ifndef SENTMSG_H
#define SENTMSG_H

#include <QMetaType>

#include <stddef.h>
#include <stdint.h>

// One SENT frame as the adapter library delivers it and as the SENT views
// store it in their record files: 20 bytes, little-endian, packed.
#pragma pack(push, 1)
struct SENT_MSG
{
    uint32_t TimeStamp;     // time stamp bits 0..31 (µs); send records: list period
    uint8_t  TimeStampHigh; // time stamp bits 32..39; send records: send count
    uint8_t  MsgType;       // bits0-2 frame type, bit3 trigger times valid, bits4-6 channel, bit7 sent
    uint8_t  Nibbles;       // bits0-3 status nibble, bits4-7 number of data nibbles
    uint8_t  Data[8];       // fast channel: data nibbles 1..8 in the low four bits
    uint8_t  CRC;           // bits0-5 CRC as received, bit7 CRC error
    uint16_t TrigTotalTime; // clock ticks, valid when MsgType bit 3 is set
    uint16_t TrigLowTime;   // clock ticks, valid when MsgType bit 3 is set
};
#pragma pack(pop)

static_assert(sizeof(SENT_MSG) == 20, "SENT_MSG is 20 bytes");
static_assert(offsetof(SENT_MSG, MsgType) == 5, "SENT_MSG.MsgType");
static_assert(offsetof(SENT_MSG, Nibbles) == 6, "SENT_MSG.Nibbles");
static_assert(offsetof(SENT_MSG, Data) == 7, "SENT_MSG.Data");
static_assert(offsetof(SENT_MSG, CRC) == 15, "SENT_MSG.CRC");
static_assert(offsetof(SENT_MSG, TrigTotalTime) == 16, "SENT_MSG.TrigTotalTime");
static_assert(offsetof(SENT_MSG, TrigLowTime) == 18, "SENT_MSG.TrigLowTime");

Q_DECLARE_METATYPE(SENT_MSG)

#endif // SENTMSG_H
