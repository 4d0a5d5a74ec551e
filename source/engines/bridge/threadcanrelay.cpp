#include "threadcanrelay.h"

#include "logfile.h"
#include "podlink.h"

#include <QDebug>

uint64_t bridgeStampUs(const DEV_STATE &dev, int canChannel)
{
    return adapterTimeUs(dev, true, canChannel);
}

void bridgeStamp(CAN_MSG *m, uint64_t us)
{
    m->TimeStamp = uint32_t(us);
    m->TimeStampHigh = uint8_t(us >> 32);
}

void bridgeStamp(CANFD_MSG *m, uint64_t us)
{
    m->TimeStamp = uint32_t(us);
    m->TimeStampHigh = uint8_t(us >> 32);
}

ThreadCANRelay::ThreadCANRelay(const DEV_STATE &dev, const QList<CAN_RELAY_DATA> &rules, QObject *parent)
    : QThread(parent)
    , m_dev(dev)
    , m_rules(rules.mid(0, RelayRules::kMaxRules))
{
    for (auto &c : m_countdown)
        c = 0;
}

ThreadCANRelay::~ThreadCANRelay()
{
    stop();
    wait();
}

void ThreadCANRelay::setDevState(const DEV_STATE &dev)
{
    QMutexLocker g(&m_devMutex);
    m_dev = dev;
}

ThreadCANRelay::Snapshot ThreadCANRelay::snapshot()
{
    QMutexLocker g(&m_devMutex);
    Snapshot s{m_dev.DevHandle, m_dev.CANFDSupport != 0, {m_dev.CANFilterIDList[0], m_dev.CANFilterIDList[1]},
               {m_dev.CANFilterReject[0], m_dev.CANFilterReject[1]}, m_dev};
    return s;
}

void ThreadCANRelay::run()
{
    qCDebug(logEngine) << "The CAN relay started";
    while (m_run) {
        pass();
        QThread::msleep(1);
    }
}

void ThreadCANRelay::readFailed(int handle, int ch, int result)
{
    qCWarning(logAdapter) << "CAN relay: reading CAN" << ch + 1 << "of adapter" << Qt::hex << handle << "failed:" << Qt::dec
                          << result;
    if (!m_reconnect)
        return;
    if (m_reconnect(handle, kRetryTimeoutMs, [this] { return !m_run.load(); })) {
        qCWarning(logAdapter) << "CAN relay: the adapter reconnected, the relay goes on";
        return;
    }
    if (m_run)
        qCWarning(logAdapter) << "CAN relay: the adapter does not answer, it is not read again";
    m_gone = true;
}

void ThreadCANRelay::pass()
{
    if (m_gone)
        return;
    const Snapshot s = snapshot();
    for (int ch = 0; ch < 2 && !m_gone; ++ch) {
        const int dest = ch == 0 ? 1 : 0;
        if (s.fd) {
            const int n = CANFD_GetMsg(s.handle, uint8_t(ch), m_fdIn, kBatch);
            if (n < 0)
                readFailed(s.handle, ch, n);
            if (n <= 0)
                continue;
            int kept = 0;
            for (int i = 0; i < n; ++i)
                if (RelayRules::passesFilter(RelayRules::keyOf(m_fdIn[i]), s.ids[ch], s.reject[ch]))
                    m_fdIn[kept++] = m_fdIn[i];
            emit gotNewData(s.handle, char(ch), QList<CANFD_MSG>(m_fdIn, m_fdIn + kept));
            const int out = RelayRules::relay(m_rules, m_countdown, m_filterOut, ch, m_fdIn, kept, m_fdOut);
            if (out == 0)
                continue;
            const int sent = CANFD_SendMsg(s.handle, uint8_t(dest), m_fdOut, uint32_t(out));
            QList<CANFD_MSG> shown;
            const uint64_t us = bridgeStampUs(s.dev, dest);
            for (int i = 0; i < sent && i < out; ++i) {
                CANFD_MSG m = m_fdOut[i];
                m.Flags = uint8_t((m.Flags & 0x1F) | (dest << 5) | 0x80);
                bridgeStamp(&m, us);
                shown << m;
            }
            emit gotNewData(s.handle, char(dest), shown);
        } else {
            const int n = CAN_GetMsgWithSize(s.handle, uint8_t(ch), m_canIn, kBatch);
            if (n < 0)
                readFailed(s.handle, ch, n);
            if (n <= 0)
                continue;
            int kept = 0;
            for (int i = 0; i < n; ++i)
                if (RelayRules::passesFilter(RelayRules::keyOf(m_canIn[i]), s.ids[ch], s.reject[ch]))
                    m_canIn[kept++] = m_canIn[i];
            emit gotNewData(s.handle, char(ch), QList<CAN_MSG>(m_canIn, m_canIn + kept));
            const int out = RelayRules::relay(m_rules, m_countdown, m_filterOut, ch, m_canIn, kept, m_canOut);
            if (out == 0)
                continue;
            const int sent = CAN_SendMsg(s.handle, uint8_t(dest), m_canOut, uint32_t(out));
            QList<CAN_MSG> shown;
            const uint64_t us = bridgeStampUs(s.dev, dest);
            for (int i = 0; i < sent && i < out; ++i) {
                CAN_MSG m = m_canOut[i];
                m.Flags = uint8_t((m.Flags & 0x1F) | (dest << 5) | 0x80);
                bridgeStamp(&m, us);
                shown << m;
            }
            emit gotNewData(s.handle, char(dest), shown);
        }
    }
}
