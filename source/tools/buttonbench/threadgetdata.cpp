/*
 * Runs a two-entry LIN master schedule on one adapter channel and turns the records that come back
 * into key events. The thread calls begin once, then pass in a loop, and end when the loop is
 * left; each good pass goes out as signals. Previous key levels, toggles and the schedule live in
 * the poll object, a local of run, so they need no lock.
 */
#include "threadgetdata.h"

#include "devicerecovery.h"
#include "logfile.h"

#include <QDebug>

#include <cstring>

namespace ButtonBench {

Qz8wPoll::Qz8wPoll(int handle, int channel)
    : m_handle(handle)
    , m_channel(channel)
    , m_buf(512)
{
    fillSchedule();
}

void Qz8wPoll::fillSchedule()
{
    std::memset(m_sch, 0, sizeof m_sch);
    m_sch[0].Timestamp = 10;
    m_sch[0].MsgType = 2;
    m_sch[0].CheckType = 1;
    m_sch[0].DataLen = 0;
    m_sch[0].PID = 0x20;
    m_sch[0].TimestampHigh = 13;
    m_sch[0].ChannelKind = 1;
    m_sch[1].Timestamp = 10;
    m_sch[1].MsgType = 1;
    m_sch[1].CheckType = 1;
    m_sch[1].DataLen = 8;
    m_sch[1].PID = 0x21;
    m_sch[1].Data[0] = command();
    m_sch[1].Data[2] = 1;
    m_sch[1].TimestampHigh = 13;
    m_sch[1].ChannelKind = 1;
}

uint8_t Qz8wPoll::command() const
{
    // Each toggle sits at an even bit: toggles 1, 0, 1 give 0x11.
    return uint8_t((m_toggle[0] & 1) | ((m_toggle[1] & 1) << 2) | ((m_toggle[2] & 1) << 4));
}

void Qz8wPoll::begin()
{
    const uint8_t c = uint8_t(m_channel);
    DIO_Init(m_handle, 2);
    LIN_EX_Init(m_handle, c, 19200, 1);
    LIN_EX_SetVbatOut(m_handle, c, 1);
    LIN_EX_MasterSetSchRunTimes(m_handle, c, -1);
    const int ret = LIN_EX_MasterStartSch(m_handle, c, m_sch, 2);
    if (ret != 0)
        qCWarning(logAdapter) << "Starting the button bench LIN schedule failed:" << ret;
}

QList<LIN_EX_MSG> Qz8wPoll::pass(QList<KeyEvent> *events, int *readResult)
{
    QList<LIN_EX_MSG> list;
    const uint8_t c = uint8_t(m_channel);
    const int n = LIN_EX_SlaveGetDataWithSize(m_handle, c, m_buf.data(), 512);
    if (readResult)
        *readResult = n;
    if (n < 0)
        return list;
    for (int i = 0; i < qMin(n, 512); ++i) {
        LIN_EX_MSG rec = m_buf[size_t(i)];
        // Both data bytes are read below, so a shorter record is passed on undecoded.
        if (rec.PID == 0x20 && rec.DataLen > 1) {
            // Data[0] = 0x24 has bits 2 and 5 set, so keys 1 and 3 read 1.
            const int state[3] = {(rec.Data[0] >> 2) & 1, rec.Data[1] & 1, (rec.Data[0] >> 5) & 1};
            bool changed = false;
            for (int k = 0; k < 3; ++k) {
                if (state[k] == m_prevKey[k])
                    continue;
                events->append({k + 1, state[k]});
                m_prevKey[k] = state[k];
                // A toggle flips on the change from 1 to 0, once per press and release.
                if (state[k] == 0) {
                    m_toggle[k] ^= 1;
                    changed = true;
                }
            }
            // Several keys released in one record still cost a single restart.
            if (changed) {
                m_sch[1].Data[0] = command();
                LIN_EX_MasterStartSch(m_handle, c, m_sch, 2);
            }
            // The low nibble holds the channel: channel 1 gives 0x21 here and 0x11 below, where
            // 0x61 is ID 0x21 with its LIN parity bits.
            rec.ChannelKind = uint8_t((m_channel & 0x0F) | 0x20);
        } else if (rec.PID == 0x61) {
            rec.ChannelKind = uint8_t((m_channel & 0x0F) | 0x10);
        }
        list << rec;
    }
    const int input = DIO_ReadPins(m_handle, 2);
    if (input != m_prevInput) {
        // Key 0 is the input pin, inverted: a reading of 0 is reported as state 1.
        events->append({0, input == 0 ? 1 : 0});
        m_prevInput = input;
    }
    return list;
}

void Qz8wPoll::end()
{
    LIN_EX_MasterStopSch(m_handle, uint8_t(m_channel));
}

ThreadGetData::ThreadGetData(const DEV_STATE &dev, int channel, QObject *parent)
    : DeviceReceiveThread(dev, parent)
    , m_channel(channel)
{
}

ThreadGetData::~ThreadGetData()
{
    // The stop ends a pass's pause and a reconnect at once.
    stopGetData();
    // run uses this class's members, so it must have returned before they go.
    wait();
}

void ThreadGetData::askRetryInit(int handle)
{
    DeviceRecovery::initNotAsked(handle);
}

void ThreadGetData::run()
{
    const int handle = devHandle();
    // Lives across reconnects, so key levels and toggles survive a new begin.
    Qz8wPoll poll(handle, m_channel);
    poll.begin();
    while (!stopRequested()) {
        QList<Qz8wPoll::KeyEvent> events;
        int read = 0;
        const QList<LIN_EX_MSG> list = poll.pass(&events, &read);
        if (read < 0) {
            if (recoverAfterFailedRead(handle, "LIN_EX_SlaveGetDataWithSize", read) == Recovery::Lost)
                break;
            // The adapter is back without its schedule.
            poll.begin();
            continue;
        }
        for (const Qz8wPoll::KeyEvent &e : qAsConst(events))
            emit buttonStateChanged(e.key, e.state);
        emit gotNewData(handle, char(m_channel), list);
        sleepUnlessWoken(kPassMs);
    }
    poll.end();
}

} // namespace ButtonBench
