#include "chipbatch.h"

#include "logfile.h"

#include <QDebug>
#include <QTimerEvent>

ChipBatchMember::~ChipBatchMember() = default;

ChipBatch::ChipBatch(Members members, std::function<int()> count, std::function<int()> intervalS, QObject *parent)
    : QObject(parent)
    , m_members(std::move(members))
    , m_count(std::move(count))
    , m_intervalS(std::move(intervalS))
{
}

ChipBatch::~ChipBatch() = default;

int ChipBatch::arm(int ms)
{
    return startTimer(ms, Qt::CoarseTimer);
}

void ChipBatch::disarm(int timerId)
{
    killTimer(timerId);
}

void ChipBatch::timerEvent(QTimerEvent *event)
{
    fire(event->timerId());
}

void ChipBatch::startMembers()
{
    for (ChipBatchMember *m : m_members())
        m->startRun();
}

void ChipBatch::start()
{
    const QList<ChipBatchMember *> members = m_members();
    if (members.isEmpty())
        return;
    stop();
    for (ChipBatchMember *m : members)
        m->startRun();
    m_timerId = arm(m_intervalS() * 1000);
    m_passes = 0;
}

void ChipBatch::stop()
{
    if (m_timerId) {
        disarm(m_timerId);
        m_timerId = 0;
    }
}

void ChipBatch::runsEnded()
{
    if (!m_timerId || m_passes + 1 < m_count())
        return;
    for (ChipBatchMember *m : m_members())
        if (!m->isIdle())
            return;
    fire(m_timerId);
}

void ChipBatch::fire(int timerId)
{
    if (timerId == 0 || timerId != m_timerId)
        return;
    disarm(m_timerId);
    m_timerId = 0;
    bool allFinished = true;
    const QList<ChipBatchMember *> members = m_members();
    for (ChipBatchMember *m : members) {
        if (!m->isIdle()) {
            m_timerId = arm(kRecheckMs);
            allFinished = false;
            break;
        }
    }
    if (allFinished)
        ++m_passes;
    qCDebug(logEngine) << "Chip batch pass" << (allFinished ? "finished," : "not finished,") << m_passes
                       << "passes done";
    emit remainingChanged(m_count() - m_passes);
    emit stepped(allFinished, m_passes);
    if (!allFinished || m_passes >= m_count() || members.isEmpty())
        return;
    startMembers();
    m_timerId = arm(m_intervalS() * 1000);
}
