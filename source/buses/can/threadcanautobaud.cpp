#include "threadcanautobaud.h"

#include <QDebug>

namespace {

ThreadCANAutoBaud::WaitFunction &waitFunction()
{
    static ThreadCANAutoBaud::WaitFunction wait;
    return wait;
}

} // namespace

ThreadCANAutoBaud::ThreadCANAutoBaud(const DEV_STATE &dev, const DEV_STATE &running, uint8_t mode,
                                     uint8_t channelIndex, int minKbps, int maxKbps, Source source, QObject *parent)
    : QThread(parent)
    , m_dev(dev)
    , m_mode(mode)
    , m_channelIndex(channelIndex)
    , m_min(minKbps)
    , m_max(maxKbps)
    , m_source(source)
    , m_probe(running, ChannelProbe::Port::CAN, CanBaudDetector::probedChannel(channelIndex), waitFunction())
{
    qRegisterMetaType<CAN_BAUD_PARA>("CAN_BAUD_PARA");
}

ThreadCANAutoBaud::~ThreadCANAutoBaud()
{
    closeDetect();
    wait();
}

void ThreadCANAutoBaud::setWaitFunction(WaitFunction wait)
{
    waitFunction() = std::move(wait);
}

void ThreadCANAutoBaud::stopDetect()
{
    m_probe.stop();
}

void ThreadCANAutoBaud::closeDetect()
{
    m_probe.close();
}

void ThreadCANAutoBaud::run()
{
    int code = 0;
    const End end = detect(&code);
    // Whatever ended the run: the channel as it was, then the end.
    m_probe.setBack();
    emit detectFinished(end, code, CanBaudDetector::probedChannel(m_channelIndex));
}

ThreadCANAutoBaud::End ThreadCANAutoBaud::detect(int *code)
{
    QList<CAN_BAUD_PARA> candidates;
    if (m_source == StandardTable) {
        candidates = CanBaud::standardBaudCandidates(m_dev, m_mode, m_min, m_max);
    } else {
        candidates = CanBaud::enumerateBaudCandidates(m_dev.DevHandle, m_mode, m_min, m_max, [this](int percent) {
            emit progress(percent);
            return !m_probe.stopped();
        });
    }
    if (m_probe.stopped())
        return Stopped;
    emit candidatesReady(candidates.size());

    CanBaudDetector detector(m_dev, m_mode, m_channelIndex, [this](int ms) { return m_probe.wait(ms); });
    detector.setProbe(&m_probe);
    if (!candidates.isEmpty() && !detector.openDevice())
        return m_probe.stopped() ? Stopped : OpenFailed;
    for (int i = 0; i < candidates.size(); ++i) {
        if (m_probe.stopped())
            return Stopped;
        CanBaudDetector::Settings s;
        s.sjwLimit = m_sjw.load();
        s.tdc = m_tdc.load();
        s.listen = m_listen.load();
        const CAN_BAUD_PARA &c = candidates.at(i);
        switch (detector.tryCandidate(c, s, code)) {
        case CanBaudDetector::Works:
            emit candidateTried(i, c, s.sjwLimit, true);
            break;
        case CanBaudDetector::Fails:
            emit candidateTried(i, c, s.sjwLimit, false);
            break;
        case CanBaudDetector::Cancelled:
            return Stopped;
        case CanBaudDetector::InitFailed:
            return InitFailed;
        case CanBaudDetector::ProbeError:
            return ProbeError;
        }
    }
    return Completed;
}
