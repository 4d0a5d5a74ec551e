#include "threadsendkwpdata.h"

#include "deviceservice.h"
#include "logfile.h"
#include "podlink.h"

#include <QDebug>

#include <cstring>

ThreadSendKWPData::ThreadSendKWPData(DEV_STATE DevState, char Ch, KWP_CONFIG KWPConfig, QList<KWP_MSG> MsgList,
                                     int SendTimes)
    : MsgList(std::move(MsgList))
    , KWPConfig(KWPConfig)
    , DevState(std::move(DevState))
    , Ch(quint8(Ch))
    , SendTimes(quint32(SendTimes))
{
}

ThreadSendKWPData::~ThreadSendKWPData()
{
    stopSend();
    wait();
}

void ThreadSendKWPData::stopSend()
{
    RunFlag.store(false);
    waker.wake();
}

bool ThreadSendKWPData::exchange(const KWP_MSG &msg, int *sent)
{
    KWP_MSG r;
    std::memcpy(&r, &msg, sizeof r);
    const int period = qint32(r.TimeStamp);
    SendClock &clock = sendClock();
    const qint64 startUs = clock.nowUs();
    const int handle = DevState.DevHandle;
    QList<KWP_MSG> records;
    int status = 0;
    bool called = true;
    switch (r.MsgType) {
    case 1:
        status = KWP_FiveBaudInit(handle, Ch, KWPConfig.Baudrate, &r, KWPConfig.ResTimeOutMs);
        records << r;
        break;
    case 2: {
        KWP_MSG first, second;
        std::memset(&first, 0, sizeof first);
        std::memset(&second, 0, sizeof second);
        status = KWP_FastInit(handle, Ch, KWPConfig.Baudrate, &first, &r, &second, KWPConfig.ResTimeOutMs);
        records << first << r << second;
        break;
    }
    case 3:
        status = KWP_SendRequest(handle, Ch, &r);
        records << r;
        break;
    case 4:
        status = KWP_ReadResponse(handle, Ch, &r, KWPConfig.ResTimeOutMs);
        records << r;
        break;
    default:
        called = false;
        break;
    }
    if (called) {
        if (status == PODLINK_ERR_HANDLE) {
            // The adapter is away: reconnected together with the device's
            // other threads; the list goes on with its next message.
            if (DeviceService::reconnectAndAsk(handle, DeviceService::DefaultRetryConnectTimeOutMs,
                                               [this] { return !RunFlag.load(); })) {
                qCWarning(logAdapter) << "KWP list send: the adapter reconnected, the list goes on";
                m_reconnectedUs = clock.nowUs();
                return true;
            }
            if (!RunFlag.load())
                return false; // stopped while waiting: no message
            qCWarning(logAdapter) << "KWP list send: the adapter did not reconnect, sending stops";
            emit gotError(status);
            return false;
        }
        if (status == PODLINK_ERR_STATE && m_reconnectedUs >= 0
            && clock.nowUs() - m_reconnectedUs < kChannelBackUs) {
            // Reconnected a moment ago: the dock sets the K-line channel up
            // again; the next message waits a little for it.
            clock.sleepUntil(clock.nowUs() + kChannelPollUs, waker);
            return true;
        }
        if (status == PODLINK_ERR_STATE) {
            // Nothing went on the line: no records, and no further message.
            qCWarning(logAdapter) << "KWP list send: the K-line channel is not started, sending stops";
            emit gotError(status);
            return false;
        }
        emit dataSended(handle, char(Ch), records);
        ++*sent;
    }
    if (period > 0)
        clock.sleepUntil(startUs + qint64(period) * 1000, waker);
    return true;
}

void ThreadSendKWPData::run()
{
    SendClock &clock = sendClock();
    const qint64 runStartUs = clock.nowUs();
    int sent = 0;
    // An empty list ends at once, however many passes were asked for.
    if (SendTimes != 0 && !MsgList.isEmpty()) {
        bool alive = true;
        for (quint32 pass = 0; alive && RunFlag.load();) {
            for (int i = 0; i < MsgList.size(); ++i) {
                if (i > 0 && !RunFlag.load())
                    break;
                if (!exchange(MsgList.at(i), &sent)) {
                    alive = false;
                    break;
                }
            }
            ++pass;
            if (pass >= SendTimes)
                break;
        }
    }
    emit dataSendEnd(sent, int(quint32((clock.nowUs() - runStartUs) / 1000)));
}
