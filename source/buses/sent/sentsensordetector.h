#ifndef SENTSENSORDETECTOR_H
#define SENTSENSORDETECTOR_H

#include "devstate.h"
#include "sentmsg.h"

#include <QObject>

#include <functional>
#include <vector>

class QTimer;

// The detection of the sensor type on a SENT channel, without widgets and
// without waiting in the GUI thread: start() sets the channel up as receiver
// (SENT_InitChannel with the master bit cleared, the voltage, the tick time
// as entered) and, in SPC mode, starts a one-entry trigger list; a timer
// then reads the channel every pollMs (SENT_DetectSensorType) until a
// serial message 0x03 without CRC error names a sensor type below 192, the
// time-out passes, a read fails, or cancel() is called. Every end after a
// successful set-up stops the trigger list (SPC) and the channel, and
// initialises a channel that the device dock had started again from the
// dock's record, so that the channel goes on running as before.
//
// finished() comes once per start, queued never: from start() itself when
// the set-up fails, otherwise from the timer. GUI thread.
class SentSensorDetector : public QObject
{
    Q_OBJECT

public:
    enum Result { Found, InitFailed, ReadError, TimedOut, Cancelled };

    struct Timings
    {
        int pollMs = 10;
        int timeoutMs = 3000;
    };
    // Tests shorten the waits and count time on the simulator's clock.
    static void setTimings(const Timings &t);
    static void setClock(std::function<qint64()> nowMs);
    static void resetTimingsAndClock();

    explicit SentSensorDetector(QObject *parent = nullptr);
    ~SentSensorDetector() override;

    // `running`: the dock's record of the device (its started channel is
    // initialised again at the end); `config`, `tickUs`, `vbatOut`: the
    // settings to detect with; `channel` 0-based. False when a run is going on.
    bool start(const DEV_STATE &running, int channel, const SENT_CONFIG &config, double tickUs, quint8 vbatOut);
    void cancel();
    bool isRunning() const { return m_running; }
    // Milliseconds since start.
    qint64 elapsedMs() const;
    int timeoutMs() const;

signals:
    // Percent of the time-out passed.
    void progress(int percent);
    // The end of a run; `sensorType` is valid with Found.
    void finished(int result, int sensorType);

private:
    void poll();
    void finish(Result result, int sensorType);

    QTimer *m_timer;
    DEV_STATE m_state;
    int m_channel = 0;
    bool m_spc = false;
    bool m_running = false;
    qint64 m_startMs = 0;
    std::vector<SENT_MSG> m_buffer;
};

#endif // SENTSENSORDETECTOR_H
