/*
 * Sums frames and their bus time for one channel and turns the sums into a rate and a load at each
 * period's end. setChannel() picks the channel and copies its timing settings, addFrames() fills
 * the sums, and closePeriod() appends to the histories and clears them.
 */
#include "busloadmeter.h"

#include "podlink.h"

// Filled with zeros from the start, so the latest values can be read before any period has closed.
BusLoadMeter::BusLoadMeter()
    : m_rate(kHistory, 0.0)
    , m_load(kHistory, 0.0)
{
}

// Settings are copied, so a later change in `dev` needs another call. Sums and histories stay as
// they are; restartPeriod() drops what the previous channel left.
void BusLoadMeter::setChannel(const DEV_STATE &dev, int canIndex, int linIndex)
{
    m_handle = dev.DevHandle;
    m_canIndex = canIndex >= 0 && canIndex < CAN_PORT_CHANNELS ? canIndex : -1;
    // A valid CAN index wins; the LIN index counts only without one.
    m_linIndex = m_canIndex < 0 && linIndex >= 0 && linIndex < LIN_PORT_CHANNELS ? linIndex : -1;
    if (m_canIndex >= 0) {
        m_nbr = dev.NBT[m_canIndex];
        m_dbr = dev.DBT[m_canIndex];
        m_classicMode = dev.CANConfig[m_canIndex].ModeFlags;
        m_fdMode = dev.CANFDConfig[m_canIndex].Mode;
        m_isoCrc = dev.CANFDConfig[m_canIndex].ISOCRCEnable;
    }
    if (m_linIndex >= 0) {
        m_linBaud = int(dev.LINConfig[m_linIndex].Baudrate);
        m_breakLen = dev.LINConfig[m_linIndex].BreakLen;
    }
}

void BusLoadMeter::addFrames(int devHandle, char channel, const QList<CANFD_MSG> &frames)
{
    if (m_canIndex < 0 || devHandle != m_handle || int(static_cast<signed char>(channel)) != m_canIndex)
        return;
    for (const CANFD_MSG &m : frames) {
        if (m_fdMode == 1 && !(m.Flags & 0x80))
            continue;
        ++m_msgCount;
        m_busTimeUs += CANFD_CalcMsgTime(&m, int(m_nbr), int(m_dbr), m_isoCrc);
    }
}

void BusLoadMeter::addFrames(int devHandle, char channel, const QList<CAN_MSG> &frames)
{
    if (m_canIndex < 0 || devHandle != m_handle || int(static_cast<signed char>(channel)) != m_canIndex)
        return;
    const bool selfReceive = (m_classicMode & 0x7F) == 1;
    for (const CAN_MSG &m : frames) {
        if (selfReceive && (m.Flags & 0x08))
            continue;
        ++m_msgCount;
        m_busTimeUs += CAN_CalcMsgTime(&m, int(m_nbr));
    }
}

double BusLoadMeter::linFrameUs(const LIN_EX_MSG &m, int breakLen, int bitrate)
{
    if (bitrate <= 0)
        return 0.0;
    int bits = breakLen;
    // With 8 data bytes and a 13-bit break this gives 13 + 110 = 123 bits, 6406.25 µs at 19200
    // bit/s.
    if (m.MsgType != 5)
        bits += m.DataLen == 0 ? 20 : 10 * m.DataLen + 30;
    return bits * 1000000.0 / bitrate;
}

void BusLoadMeter::addFrames(int devHandle, char channel, const QList<LIN_EX_MSG> &frames)
{
    if (m_linIndex < 0 || devHandle != m_handle || int(static_cast<signed char>(channel)) != m_linIndex)
        return;
    for (const LIN_EX_MSG &m : frames) {
        ++m_msgCount;
        m_busTimeUs += linFrameUs(m, m_breakLen, m_linBaud);
    }
}

void BusLoadMeter::restartPeriod()
{
    m_msgCount = 0;
    m_busTimeUs = 0;
}

void BusLoadMeter::closePeriod(int periodMs)
{
    // Avoids a division by zero below.
    const int p = periodMs > 0 ? periodMs : 1;
    // Makes room first: 100 values shrink to 99, and the append restores 100.
    if (m_rate.size() >= kHistory)
        m_rate.remove(0, m_rate.size() - kHistory + 1);
    m_rate.append(double(m_msgCount) / (p / 1000.0) / 1000.0);
    m_msgCount = 0;
    if (m_load.size() >= kHistory)
        m_load.remove(0, m_load.size() - kHistory + 1);
    // In µs: a 500 ms period has 500000, so 125000 µs of bus time is 25 percent; 250 frames in it
    // give a rate of 0.5.
    const int64_t budget = int64_t(p) * 1000;
    if (m_busTimeUs > double(budget))
        m_busTimeUs = double(budget);
    m_load.append(m_busTimeUs * 100.0 / double(budget));
    m_busTimeUs = 0;
}

QString BusLoadMeter::valueText(double v)
{
    return QString::number(v, 'g', 6);
}
