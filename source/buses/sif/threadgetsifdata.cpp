/*
 * Receives SIF frames on the shared LIN port loop. The overrides tell the loop which channels to
 * poll and how to read one; each non-empty read leaves as one gotNewData signal.
 */
#include "threadgetsifdata.h"

#include "podlink_sif.h"
#include "sifrecord.h"

ThreadGetSifData::ThreadGetSifData(DEV_STATE DevState, QObject *parent)
    : LinPortReceiveThread({"SIF", "SIF_GetMsg", kPassSleepMs}, DevState, parent)
    , buffer(kBufferRecords)
{
}

ThreadGetSifData::~ThreadGetSifData()
{
    // The loop uses this object's buffer: it must have ended before it goes.
    stopGetData();
    // Waiting in a base destructor would be too late, as the buffer and these overrides are gone
    // by then.
    wait();
}

int ThreadGetSifData::channelCount(const DEV_STATE &state) const
{
    return state.SIFChannelNum;
}

bool ThreadGetSifData::serves(const DEV_STATE &state, int ch) const
{
    return state.LINChStarted[ch] && state.LINChBusType[ch] == BUS_SIF;
}

int ThreadGetSifData::readChannel(const DEV_STATE &state, int ch)
{
    QList<SIF_MSG> list;
    const int ret = readRecords(
        state, ch, buffer,
        [&](SIF_MSG *to, int room) { return SIF_GetMsg(state.DevHandle, uint8_t(ch), to, room); },
        [ch](SIF_MSG &m, qint64 shiftMs) {
            // Runs on each record before it is listed, so receivers get the channel and the
            // shifted time already in place.
            SifRecord::markChannel(m, ch);
            // SIF stamps count ms.
            addToStamp(m.TimeStamp, m.TimeStampHigh, quint64(shiftMs));
        },
        &list);
    if (ret > 0)
        emit gotNewData(devHandle(), char(ch), list);
    return ret;
}
