/*
 * Borrows a SENT channel to listen for the message that names the connected sensor, then gives the
 * channel back. start() sets the channel up and arms the timer, poll() reads and judges one batch
 * per tick, and finish() is the one way out of a run that got going, whether by result, read
 * error, time-out, cancel or destruction. Poll interval, time-out and clock are shared by all
 * detectors in the process, so changing them during a run affects that run too.
 */
#include "sentsensordetector.h"

#include "deviceservice.h"
#include "logfile.h"
#include "podlink.h"
#include "sentdecode.h"
#include "senttables.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QTimer>

#include <cstring>

namespace {

const int kBufferRecords = 10000;

SentSensorDetector::Timings &timings()
{
    static SentSensorDetector::Timings t;
    return t;
}

std::function<qint64()> &detectClock()
{
    static std::function<qint64()> c;
    return c;
}

qint64 nowMs()
{
    // A clock that was set replaces the elapsed timer; the start and the polls of a run must read
    // the same one, or their difference means nothing.
    if (detectClock())
        return detectClock()();
    static QElapsedTimer since;
    if (!since.isValid())
        since.start();
    return since.elapsed();
}

} // namespace

void SentSensorDetector::setTimings(const Timings &t)
{
    timings() = t;
}

void SentSensorDetector::setClock(std::function<qint64()> now)
{
    detectClock() = std::move(now);
}

void SentSensorDetector::resetTimingsAndClock()
{
    timings() = Timings();
    detectClock() = nullptr;
}

SentSensorDetector::SentSensorDetector(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &SentSensorDetector::poll);
}

SentSensorDetector::~SentSensorDetector()
{
    // A run cut short by its owner going still leaves the channel as it was.
    if (m_running)
        finish(Cancelled, -1);
}

int SentSensorDetector::timeoutMs() const
{
    return timings().timeoutMs;
}

qint64 SentSensorDetector::elapsedMs() const
{
    return m_running ? nowMs() - m_startMs : 0;
}

bool SentSensorDetector::start(const DEV_STATE &running, int channel, const SENT_CONFIG &config, double tickUs,
                               quint8 vbatOut)
{
    if (m_running)
        return false;
    m_state = running;
    m_channel = channel;
    const int h = running.DevHandle;
    const uint8_t c = uint8_t(channel);
    SENT_CONFIG cfg = config;
    // Only bit 0 is cleared in the copy, so the SPC bit 0x80 tested next survives.
    cfg.MasterMode &= quint8(~0x01); // the channel listens
    m_spc = (cfg.MasterMode & 0x80) != 0;
    const int r = SENT_InitChannel(h, c, &cfg);
    if (r != 0) {
        qCWarning(logAdapter) << "SENT_InitChannel failed, no sensor detection:" << r;
        emit finished(InitFailed, -1);
        // True although the set-up failed: the run was accepted, and its result has already gone
        // out through finished(). m_running is still false here, so a slot may call start() again.
        return true;
    }
    // The value 2 leaves the channel's voltage setting alone.
    if (vbatOut != 2)
        SENT_SetIoVoltage(h, c, vbatOut);
    // The tick time as entered, fractions included.
    SENT_SetTickTime(h, c, tickUs);
    if (m_spc) {
        // Zeroed first, so that no field but the period carries stray stack content to the
        // adapter.
        SENT_MSG trigger;
        std::memset(&trigger, 0, sizeof trigger);
        trigger.TimeStamp = 10; // period of the one entry
        SENT_StartFastListEx(h, c, &trigger, 1, -1);
    }
    m_buffer.assign(kBufferRecords, SENT_MSG());
    m_running = true;
    m_startMs = nowMs();
    emit progress(0);
    m_timer->start(timings().pollMs);
    return true;
}

void SentSensorDetector::cancel()
{
    if (m_running)
        finish(Cancelled, -1);
}

void SentSensorDetector::poll()
{
    if (!m_running)
        return;
    const int n = SENT_DetectSensorType(m_state.DevHandle, uint8_t(m_channel), m_buffer.data(), kBufferRecords);
    if (n < 0) {
        qCWarning(logAdapter) << "SENT_DetectSensorType failed:" << n;
        finish(ReadError, -1);
        return;
    }
    // The count is capped at the buffer size, so a larger return value cannot lead past its end.
    for (int i = 0; i < qMin(n, kBufferRecords); ++i) {
        const SENT_MSG &m = m_buffer[size_t(i)];
        if (SentRecord::frameType(m) != SentRecord::EnhancedSerial || SentRecord::crcError(m) || m.Data[0] != 0x03)
            continue;
        const int v = SentRecord::serialData(m);
        // A value of 192 or more names no sensor type; the scan goes on with the next record
        // instead of ending the run.
        if (v < SentTables::kSensorTypeCount) {
            finish(Found, v);
            return;
        }
    }
    const qint64 elapsed = nowMs() - m_startMs;
    // At least 1, since the next line divides by it. With a time-out of 3000 ms, 750 ms elapsed
    // reports 25 percent, and a late tick at 3100 ms is held at 100.
    const int timeout = qMax(1, timings().timeoutMs);
    emit progress(int(qMin<qint64>(100, elapsed * 100 / timeout)));
    if (elapsed >= timeout)
        finish(TimedOut, -1);
}

void SentSensorDetector::finish(Result result, int sensorType)
{
    m_timer->stop();
    // Cleared before finished() is emitted, so a slot connected to it can start the next run at
    // once.
    m_running = false;
    const int h = m_state.DevHandle;
    const uint8_t c = uint8_t(m_channel);
    // The trigger list is stopped while its channel still runs, and only in SPC mode, where
    // start() began one.
    if (m_spc)
        SENT_StopFastListEx(h, c);
    SENT_StopChannel(h, c);
    // A channel the device dock runs goes on running with its own settings.
    if (m_channel < LIN_PORT_CHANNELS && m_state.LINChStarted[m_channel] && m_state.LINChBusType[m_channel] == BUS_SENT
        && !m_state.VirtualDevice) {
        // The restart gets a copy through its pointer, so the record kept from start() stays
        // unchanged.
        DEV_STATE again = m_state;
        if (!DeviceService::RetryInitDev(&again, BUS_SENT, c))
            qCWarning(logAdapter) << "SENT channel" << m_channel + 1
                                  << "could not be started again after the detection";
    }
    qCDebug(logWindow) << "sensor detection ended:" << int(result) << sensorType;
    emit finished(result, sensorType);
}
