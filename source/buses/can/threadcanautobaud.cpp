#include "threadcanautobaud.h"

#include <QDeadlineTimer>
#include <QDebug>

namespace {

ThreadCANAutoBaud::WaitFunction &waitFunction()
{
    static ThreadCANAutoBaud::WaitFunction wait;
    return wait;
}

} // namespace

ThreadCANAutoBaud::ThreadCANAutoBaud(const DEV_STATE &dev, uint8_t mode, uint8_t channelIndex, int minKbps,
                                     int maxKbps, Source source, QObject *parent)
    : QThread(parent)
    , m_dev(dev)
    , m_mode(mode)
    , m_channelIndex(channelIndex)
    , m_min(minKbps)
    , m_max(maxKbps)
    , m_source(source)
    , m_waitFn(waitFunction())
{
    qRegisterMetaType<CAN_BAUD_PARA>("CAN_BAUD_PARA");
}

ThreadCANAutoBaud::~ThreadCANAutoBaud()
{
    stopDetect();
    wait();
}

void ThreadCANAutoBaud::setWaitFunction(WaitFunction wait)
{
    waitFunction() = std::move(wait);
}

void ThreadCANAutoBaud::stopDetect()
{
    QMutexLocker lock(&m_mutex);
    m_run.store(false);
    m_wake.wakeAll();
}

bool ThreadCANAutoBaud::waitMs(int ms)
{
    if (!m_run.load())
        return false;
    if (m_waitFn) {
        m_waitFn(ms);
        return m_run.load();
    }
    QMutexLocker lock(&m_mutex);
    QDeadlineTimer deadline(ms);
    while (m_run.load() && !deadline.hasExpired())
        m_wake.wait(&m_mutex, deadline);
    return m_run.load();
}

void ThreadCANAutoBaud::run()
{
    const uint8_t channel = CanBaudDetector::probedChannel(m_channelIndex);
    QList<CAN_BAUD_PARA> candidates;
    if (m_source == StandardTable) {
        candidates = CanBaud::standardBaudCandidates(m_dev, m_mode, m_min, m_max);
    } else {
        candidates = CanBaud::enumerateBaudCandidates(m_dev.DevHandle, m_mode, m_min, m_max, [this](int percent) {
            emit progress(percent);
            return m_run.load();
        });
    }
    if (!m_run.load()) {
        emit detectFinished(Stopped, 0, channel);
        return;
    }
    emit candidatesReady(candidates.size());

    CanBaudDetector detector(m_dev, m_mode, m_channelIndex, [this](int ms) { return waitMs(ms); });
    if (!candidates.isEmpty() && !detector.openDevice()) {
        emit detectFinished(OpenFailed, 0, channel);
        return;
    }
    for (int i = 0; i < candidates.size(); ++i) {
        if (!m_run.load()) {
            emit detectFinished(Stopped, 0, channel);
            return;
        }
        CanBaudDetector::Settings s;
        s.sjwLimit = m_sjw.load();
        s.tdc = m_tdc.load();
        s.listen = m_listen.load();
        int code = 0;
        const CAN_BAUD_PARA &c = candidates.at(i);
        switch (detector.tryCandidate(c, s, &code)) {
        case CanBaudDetector::Works:
            emit candidateTried(i, c, s.sjwLimit, true);
            break;
        case CanBaudDetector::Fails:
            emit candidateTried(i, c, s.sjwLimit, false);
            break;
        case CanBaudDetector::Cancelled:
            emit detectFinished(Stopped, 0, channel);
            return;
        case CanBaudDetector::InitFailed:
            emit detectFinished(InitFailed, code, channel);
            return;
        case CanBaudDetector::ProbeError:
            emit detectFinished(ProbeError, code, channel);
            return;
        }
    }
    emit detectFinished(Completed, 0, channel);
}
