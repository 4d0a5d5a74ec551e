/*
 * Reads SENT frames for the shared LIN-port receive loop, which asks channelCount() and serves()
 * which channels to read and calls readChannel() for them. The buffer is allocated once and reused
 * by the reads.
 */
#include "threadgetsentdata.h"

#include "podlink.h"

ThreadGetSentData::ThreadGetSentData(DEV_STATE DevState, QObject *parent)
    : LinPortReceiveThread({"SENT", "SENT_GetMsg", 50}, DevState, parent)
    , buffer(kBufferRecords)
{
}

ThreadGetSentData::~ThreadGetSentData()
{
    // The loop uses this object's buffer: it must have ended before it goes.
    stopGetData();
    wait();
}

int ThreadGetSentData::channelCount(const DEV_STATE &state) const
{
    return state.SENTChannelNum;
}

bool ThreadGetSentData::serves(const DEV_STATE &state, int ch) const
{
    return state.LINChStarted[ch] && state.LINChBusType[ch] == BUS_SENT;
}

int ThreadGetSentData::readChannel(const DEV_STATE &state, int ch)
{
    QList<SENT_MSG> list;
    const int ret = readRecords(
        state, ch, buffer,
        [&](SENT_MSG *to, int room) { return SENT_GetMsg(state.DevHandle, uint8_t(ch), to, room); },
        [ch](SENT_MSG &m, qint64 shiftMs) {
            // For channel 3 a type byte of 0x09 becomes 0x39.
            m.MsgType = stampChannel(m.MsgType, ch);
            // SENT stamps count µs.
            addToStamp(m.TimeStamp, m.TimeStampHigh, quint64(shiftMs) * 1000);
        },
        &list);
    // Zero or a negative result goes back to the caller without a signal.
    if (ret > 0)
        emit gotNewData(devHandle(), char(ch), list);
    return ret;
}
