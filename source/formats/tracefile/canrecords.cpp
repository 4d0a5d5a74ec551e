/*
 * Converts trace records between the classic and the CAN FD form, stores delays in them and maps
 * CAN FD length codes to byte counts. The two conversions clear their result first, so fields and
 * data bytes they do not fill are zero. The error marker kCanErrorId passes unchanged both ways.
 */
#include "canrecords.h"

#include "traceemitter.h"

#include <cstring>

CANFD_MSG toCANFDMsg(CAN_MSG msg)
{
    CANFD_MSG fd;
    std::memset(&fd, 0, sizeof fd);
    fd.ID = msg.ID;
    // The remote flag moves from Flags to the ID word here, and the mask 0xE0 below then drops it
    // from Flags. An extended remote frame with ID 0x123 becomes 0xC0000123.
    if (msg.Flags & 0x01)
        fd.ID |= 0x40000000u;
    if (msg.Extended & 0x01)
        fd.ID |= 0x80000000u;
    fd.DLC = quint8(qMin<int>(msg.DataLen, 8));
    fd.Flags = quint8(msg.Flags & 0xE0);
    fd.TimeStampHigh = msg.TimeStampHigh;
    fd.TimeStamp = msg.TimeStamp;
    // An error frame keeps all its error bytes (the marker ID stays as it is).
    std::memcpy(fd.Data, msg.Data, msg.ID == kCanErrorId ? 8 : fd.DLC);
    return fd;
}

CAN_MSG toCANMsg(CANFD_MSG msg)
{
    CAN_MSG c;
    std::memset(&c, 0, sizeof c);
    c.Flags = quint8(msg.Flags & 0xE0);
    // This test must come before the 29-bit mask, which would turn the marker into the ordinary ID
    // 0x1FFFFFFF.
    if (msg.ID == kCanErrorId) {
        // An error frame stays one: its marker and its error bytes are kept.
        c.ID = kCanErrorId;
        c.TimeStamp = msg.TimeStamp;
        c.TimeStampHigh = msg.TimeStampHigh;
        c.DataLen = quint8(qMin<int>(msg.DLC, 8));
        std::memcpy(c.Data, msg.Data, 8);
        return c;
    }
    c.ID = msg.ID & 0x1FFFFFFFu;
    if (msg.ID & 0x40000000u)
        c.Flags |= 0x01;
    c.Extended = (msg.ID & 0x80000000u) ? 1 : 0;
    c.TimeStamp = msg.TimeStamp;
    c.TimeStampHigh = msg.TimeStampHigh;
    c.DataLen = quint8(qMin<int>(msg.DLC, 8));
    std::memcpy(c.Data, msg.Data, c.DataLen);
    return c;
}

QList<CAN_MSG> toCANMsgList(const QList<CANFD_MSG> &list)
{
    QList<CAN_MSG> out;
    out.reserve(list.size());
    for (const CANFD_MSG &m : list)
        out.append(toCANMsg(m));
    return out;
}

void setRecordDelayMs(CAN_MSG &m, double ms)
{
    setDeltaTimeUs(m.TimeStamp, m.TimeStampHigh, ms);
}

void setRecordDelayMs(CANFD_MSG &m, double ms)
{
    setDeltaTimeUs(m.TimeStamp, m.TimeStampHigh, ms);
}

int getDataLenFromDLC(qint8 dlc)
{
    static const int lens[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 16, 20, 24, 32, 48, 64};
    return dlc >= 0 && dlc < 16 ? lens[int(dlc)] : 0;
}

int getDLCFromDataLen(int len)
{
    // Lengths between two codes round up: 13 gives code 10, which stands for 16 bytes.
    if (len <= 8)
        return len;
    if (len <= 12)
        return 9;
    if (len <= 16)
        return 10;
    if (len <= 20)
        return 11;
    if (len <= 24)
        return 12;
    if (len <= 32)
        return 13;
    if (len <= 48)
        return 14;
    return 15;
}
