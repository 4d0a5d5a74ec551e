#include "dbclistsender.h"

#include "canschedule.h"
#include "dbcsendlist.h"
#include "logfile.h"
#include "threadretire.h"
#include "threadsendcanlistdata.h"

#include <QDebug>

#include <cstring>

namespace {

bool sameEntry(const CAN_SEND_MSG &a, const CAN_SEND_MSG &b)
{
    return a.Selected == b.Selected && a.E2EEnable == b.E2EEnable && a.DID == b.DID && a.E2EState == b.E2EState
           && a.SendTimes == b.SendTimes && a.SendMsgNum == b.SendMsgNum && a.IntervalTimeMs == b.IntervalTimeMs
           && a.DevTypeStr == b.DevTypeStr && std::memcmp(&a.CANMsg, &b.CANMsg, sizeof a.CANMsg) == 0
           && std::memcmp(&a.CANFDMsg, &b.CANFDMsg, sizeof a.CANFDMsg) == 0;
}

} // namespace

DbcListSender::DbcListSender(QObject *parent)
    : QObject(parent)
{
}

DbcListSender::~DbcListSender()
{
    // Each engine's destructor stops its run and waits for its thread.
    delete m_seq;
    for (const RowEngine &r : qAsConst(m_rows))
        delete r.engine;
    deleteRetired(m_retired);
}

ThreadSendCANListData *DbcListSender::newEngine(const QList<CAN_SEND_MSG> &records, int sendTimes)
{
    auto *e = new ThreadSendCANListData(m_dev, uint8_t(m_channel), records, sendTimes);
    using E = ThreadSendCANListData;
    connect(e, qOverload<int, char, QList<CANFD_MSG>>(&E::dataSended), this,
            qOverload<int, char, QList<CANFD_MSG>>(&DbcListSender::dataSended));
    connect(e, qOverload<int, char, QList<CAN_MSG>>(&E::dataSended), this,
            qOverload<int, char, QList<CAN_MSG>>(&DbcListSender::dataSended));
    connect(e, qOverload<int, char, QList<CANFD_MSG>>(&E::gotNewData), this,
            qOverload<int, char, QList<CANFD_MSG>>(&DbcListSender::dataSended));
    connect(e, qOverload<int, char, QList<CAN_MSG>>(&E::gotNewData), this,
            qOverload<int, char, QList<CAN_MSG>>(&DbcListSender::dataSended));
    connect(e, &E::setGetDataPauseFlag, this, &DbcListSender::setGetDataPauseFlag);
    connect(e, &E::RetryInitDev, this, &DbcListSender::RetryInitDev);
    connect(e, &E::dataSendEnd, this, &DbcListSender::engineEnded);
    connect(e, &E::gotError, this, &DbcListSender::engineError);
    e->setSendMode(m_failType);
    return e;
}

void DbcListSender::retire(ThreadSendCANListData *engine)
{
    retireThread(engine, m_retired, this);
}

bool DbcListSender::isCurrent(const ThreadSendCANListData *engine) const
{
    if (!engine || m_retired.contains(const_cast<ThreadSendCANListData *>(engine)))
        return false;
    if (engine == m_seq)
        return true;
    for (const RowEngine &r : m_rows) {
        if (r.engine == engine)
            return true;
    }
    return false;
}

void DbcListSender::setDevice(const DEV_STATE &dev, int channel)
{
    m_dev = dev;
    m_channel = channel;
    if (m_seq)
        m_seq->setDevChannel(dev, uint8_t(channel));
    for (const RowEngine &r : qAsConst(m_rows))
        r.engine->setDevChannel(dev, uint8_t(channel));
}

void DbcListSender::updateDeviceState(const DEV_STATE &dev)
{
    if (dev.DevHandle == m_dev.DevHandle)
        m_dev = dev;
    if (m_seq && m_seq->devHandle() == dev.DevHandle)
        m_seq->setDevState(dev);
    for (const RowEngine &r : qAsConst(m_rows)) {
        if (r.engine->devHandle() == dev.DevHandle)
            r.engine->setDevState(dev);
    }
}

DbcListSender::StartResult DbcListSender::start(Mode mode, int failType, int sendTimes,
                                                const QList<CAN_SEND_MSG> &entries)
{
    if (m_sending)
        stop();
    m_mode = mode;
    m_failType = failType;
    m_sendTimes = sendTimes;

    if (isHardware(mode)) {
        const CanSendPlan::Schedule table = DbcSend::hardwareSchedule(entries, sendTimes, m_dev.CANFDSupport);
        switch (CanSchedule::start(m_dev, m_channel, table, mode == HardwareSequential)) {
        case CanSchedule::Result::SetFailed:
            return StartResult::ScheduleSetFailed;
        case CanSchedule::Result::StartFailed:
            return StartResult::ScheduleStartFailed;
        case CanSchedule::Result::Ok:
            break;
        }
        m_tableDev = m_dev;
        m_tableChannel = m_channel;
        m_table = table;
        m_sending = true;
        return StartResult::Started;
    }

    if (mode == Sequential) {
        // An engine still finishing an earlier run would swallow the start.
        if (m_seq && m_seq->isRunning()) {
            retire(m_seq);
            m_seq = nullptr;
        }
        if (!m_seq)
            m_seq = newEngine(entries, sendTimes);
        m_seq->syncData(entries);
        m_seq->setSendTimes(sendTimes);
        m_seq->setSendMode(failType);
        m_sending = true;
        m_seq->startSend();
        return StartResult::Started;
    }

    for (const RowEngine &r : qAsConst(m_rows))
        retire(r.engine);
    m_rows.clear();
    m_sending = true;
    for (const CAN_SEND_MSG &e : entries)
        addRow(e);
    return StartResult::Started;
}

void DbcListSender::addRow(const CAN_SEND_MSG &entry)
{
    RowEngine r;
    r.engine = newEngine({entry}, m_sendTimes);
    r.entry = entry;
    m_rows.append(r);
    if (entry.Selected)
        startRow(m_rows.size() - 1);
}

void DbcListSender::startRow(int i)
{
    RowEngine &r = m_rows[i];
    if (r.engine->isRunning()) {
        if (!r.stopRequested)
            return; // already sending
        retire(r.engine);
        r.engine = newEngine({r.entry}, m_sendTimes);
    }
    r.stopRequested = false;
    r.active = true;
    r.engine->startSend();
}

void DbcListSender::stop()
{
    if (!m_sending)
        return;
    m_sending = false;
    if (isHardware(m_mode)) {
        CanSchedule::stop(m_tableDev, m_tableChannel);
        return;
    }
    if (m_seq)
        m_seq->stopSend();
    for (RowEngine &r : m_rows) {
        r.engine->stopSend();
        r.stopRequested = true;
        r.active = false;
    }
}

DbcListSender::Resume DbcListSender::resumeAfterReplug(int handle, int *code)
{
    if (!m_sending || !isHardware(m_mode) || m_tableDev.DevHandle != handle)
        return Resume::NotMine;
    if (CanSchedule::start(m_tableDev, m_tableChannel, m_table, m_mode == HardwareSequential, code)
        == CanSchedule::Result::Ok) {
        qCDebug(logSend) << "DBC send table on channel" << m_tableChannel + 1 << "started again after the replug";
        return Resume::Resumed;
    }
    m_sending = false; // nothing left on the adapter to stop
    return Resume::Failed;
}

void DbcListSender::update(const QList<CAN_SEND_MSG> &entries, int sendTimes)
{
    m_sendTimes = sendTimes;
    if (m_sending && isHardware(m_mode)) {
        if (m_tableDev.DevHandle != m_dev.DevHandle || m_tableChannel != m_channel)
            return; // the table runs on a channel the page no longer shows
        const CanSendPlan::Schedule frames = DbcSend::scheduleUpdate(entries, m_tableDev.CANFDSupport);
        if (!m_tableDev.CANFDSupport) {
            qCDebug(logSend) << "DBC send table updated:" << frames.count << "frames";
        }
        CanSchedule::updateFrames(m_tableDev, m_tableChannel, frames);
        // The table that runs now, for a start after a replug.
        for (int i = 0; i < frames.count; ++i) {
            if (i < frames.canfd.size() && i < m_table.canfd.size())
                m_table.canfd[i] = frames.canfd.at(i);
            if (i < frames.can.size() && i < m_table.can.size())
                m_table.can[i] = frames.can.at(i);
        }
        return;
    }
    if (m_seq) {
        m_seq->syncData(entries);
        m_seq->setSendTimes(sendTimes);
    }
    if (!m_sending || m_mode != Parallel)
        return;
    // Only rows whose record changed hear of it; a tick starts a row's
    // engine, an untick stops it.
    const int common = std::min<int>(entries.size(), m_rows.size());
    for (int i = 0; i < common; ++i) {
        RowEngine &r = m_rows[i];
        const CAN_SEND_MSG &e = entries.at(i);
        if (sameEntry(r.entry, e))
            continue;
        const bool wasSelected = r.entry.Selected;
        r.entry = e;
        r.engine->syncData({e});
        if (e.Selected && !wasSelected) {
            startRow(i);
        } else if (!e.Selected && wasSelected) {
            r.engine->stopSend();
            r.stopRequested = true;
        }
    }
    for (int i = common; i < entries.size(); ++i)
        addRow(entries.at(i));
    while (m_rows.size() > entries.size()) {
        retire(m_rows.last().engine);
        m_rows.removeLast();
    }
}

void DbcListSender::setSendTimes(int sendTimes)
{
    m_sendTimes = sendTimes;
    if (m_seq)
        m_seq->setSendTimes(sendTimes);
    for (const RowEngine &r : qAsConst(m_rows))
        r.engine->setSendTimes(sendTimes);
}

int DbcListSender::runningRowEngines() const
{
    int n = 0;
    for (const RowEngine &r : m_rows)
        n += r.engine->isRunning() ? 1 : 0;
    return n;
}

void DbcListSender::engineEnded()
{
    auto *e = qobject_cast<ThreadSendCANListData *>(sender());
    if (!isCurrent(e))
        return;
    if (e == m_seq) {
        if (m_sending && m_mode == Sequential) {
            m_sending = false;
            emit sendEnded();
        }
        return;
    }
    bool any = false;
    for (RowEngine &r : m_rows) {
        if (r.engine == e)
            r.active = false;
        any = any || r.active;
    }
    if (m_sending && m_mode == Parallel && !any) {
        m_sending = false;
        emit sendEnded();
    }
}

void DbcListSender::engineError(int err)
{
    if (isCurrent(qobject_cast<ThreadSendCANListData *>(sender())))
        emit sendError(err);
}
