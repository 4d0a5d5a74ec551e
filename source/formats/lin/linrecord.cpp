#include "linrecord.h"

namespace LinRecord {

quint8 pidOf(quint8 id)
{
    id &= 0x3F;
    const auto bit = [id](int n) { return (id >> n) & 1; };
    const int p0 = bit(0) ^ bit(1) ^ bit(2) ^ bit(4);
    const int p1 = !(bit(1) ^ bit(3) ^ bit(4) ^ bit(5));
    return quint8(id | (p0 << 6) | (p1 << 7));
}

bool parityOk(quint8 pid)
{
    return pidOf(pid & 0x3F) == pid;
}

bool isConsistent(const LIN_EX_MSG &m)
{
    const quint8 k = kindOf(m);
    return (m.MsgType > 6 && k >= 1 && k <= 4) || m.MsgType == k;
}


namespace {
// Adds bytes to s with end-around carry (255 taken off above 255).
unsigned addCarry(unsigned s, const quint8 *data, int n)
{
    for (int i = 0; i < n; ++i) {
        s += data[i];
        if (s > 255)
            s -= 255;
    }
    return s;
}
} // namespace

quint8 checksum(quint8 pid, const quint8 *data, int n, bool enhanced)
{
    return quint8(~addCarry(enhanced ? pid : 0u, data, qBound(0, n, 8)));
}

bool checksumOk(const LIN_EX_MSG &m)
{
    const int len = m.DataLen;
    if (len == 0)
        return true;
    if (len == 255)
        return m.Check == 0xFF;
    const int n = qMin(len, 8);
    return m.Check == checksum(m.PID, m.Data, n, true) || m.Check == checksum(0, m.Data, n, false);
}

Fault faultOf(const LIN_EX_MSG &m)
{
    const quint8 t = m.MsgType;
    const quint8 g = kindOf(m);
    if ((t < 7 && t != 5 && t != g) || (t >= 7 && (g < 1 || g > 4) && t != g))
        return Fault::FrameType;
    if (t >= 7 && !parityOk(m.PID))
        return Fault::Pid;
    if ((g == 2 || g == 3 || g == 4) && m.DataLen == 0)
        return Fault::NoResponse;
    if (m.CheckType == 4)
        return Fault::CheckType;
    if (!checksumOk(m))
        return Fault::Checksum;
    return Fault::None;
}

bool isError(const LIN_EX_MSG &m)
{
    if (m.MsgType == 5)
        return false;
    return faultOf(m) != Fault::None || (m.MsgType == 7 && m.DataLen == 0);
}

void count(const LIN_EX_MSG &m, MSG_NUM &num, quint8 masterChannels, bool showErrors)
{
    if (faultOf(m) != Fault::None) {
        if (showErrors)
            ++num.ErrMsgNum;
        return;
    }
    const quint8 t = m.MsgType;
    const quint8 g = kindOf(m);
    if ((g == 1 || g == 3) && (t == g || t >= 7))
        ++num.SendMsgNum;
    else if ((g == 2 || g == 4) && (t == g || t >= 7))
        ++num.RevMsgNum;
    else if (t == 5) {
        if (masterChannels & (1u << channelOf(m)))
            ++num.SendMsgNum;
        else
            ++num.RevMsgNum;
    }
}

} // namespace LinRecord
