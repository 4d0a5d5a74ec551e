#include "threadgetlindata.h"

#include "podlink.h"

ThreadGetLINData::ThreadGetLINData(DEV_STATE DevState)
    : LinPortReceiveThread({"LIN", "LIN_EX_SlaveGetDataEx", 50}, DevState)
    , buffer(kBufferRecords)
{
}

ThreadGetLINData::~ThreadGetLINData()
{
    // The loop uses this object's buffer: it must have ended before it goes.
    stopGetData();
    wait();
}

quint8 ThreadGetLINData::channelKind(const LIN_EX_MSG &msg, int channel, const LIN_EX_MSG *table)
{
    const unsigned kind = msg.MsgType <= 6 ? msg.MsgType : table[msg.PID & 0x3F].MsgType;
    return quint8((unsigned(channel) | (kind << 4)) & 0xFF);
}

int ThreadGetLINData::channelCount(const DEV_STATE &state) const
{
    return state.LINChannelNum;
}

bool ThreadGetLINData::serves(const DEV_STATE &state, int ch) const
{
    return state.LINChStarted[ch] && state.LINConfig[ch].MasterMode == 0 && !state.VirtualDevice
        && state.LINChBusType[ch] == BUS_LIN;
}

int ThreadGetLINData::readChannel(const DEV_STATE &state, int ch)
{
    const LIN_EX_MSG *table = state.LINIDTable[ch];
    QList<LIN_EX_MSG> list;
    const int ret = readRecords(
        state, ch, buffer,
        [&](LIN_EX_MSG *to, int room) { return LIN_EX_SlaveGetDataEx(state.DevHandle, uint8_t(ch), to, room); },
        [&](LIN_EX_MSG &m, qint64 shiftMs) {
            m.ChannelKind = channelKind(m, ch, table);
            addToStamp(m.Timestamp, m.TimestampHigh, quint64(shiftMs));
        },
        &list);
    if (ret > 0)
        emit gotNewData(devHandle(), char(ch), list);
    return ret;
}
