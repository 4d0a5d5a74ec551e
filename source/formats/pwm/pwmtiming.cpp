#include "pwmtiming.h"

#include <cmath>
#include <limits>

namespace PwmTiming {

namespace {

// The first Precision from `precision` down that gives a Prescaler of at
// least 1 within 16 bits.
Timer fromPrecision(uint32_t clockHz, int frequencyHz, double dutyPercent, int precision)
{
    Timer t;
    if (frequencyHz <= 0 || clockHz == 0)
        return t;
    const int first = precision;
    for (int p = precision; p >= 100; p /= 10) {
        const quint64 prescaler = quint64(clockHz) / (quint64(frequencyHz) * quint64(p));
        if (prescaler == 0)
            continue;
        if (prescaler > 0xFFFF)
            return t;
        t.ok = true;
        t.fellBack = p != first;
        t.prescaler = uint16_t(prescaler);
        t.precision = uint16_t(p);
        t.pulse = pulseFor(p, dutyPercent);
        return t;
    }
    return t;
}

qint64 roundedRatio(double v)
{
    const double r = std::round(v); // halves away from zero
    if (!(r < double(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    return r < 0 ? 0 : qint64(r);
}

} // namespace

int precisionFor(int frequencyHz)
{
    if (frequencyHz > 20000)
        return 100;
    if (frequencyHz >= 10000)
        return 1000;
    return 10000;
}

uint16_t pulseFor(int precision, double dutyPercent)
{
    if (!(dutyPercent > 0) || precision <= 0)
        return 0;
    const double counts = std::trunc(dutyPercent * double(precision) / 100.0 + 1e-9);
    if (counts >= double(precision))
        return uint16_t(precision);
    return uint16_t(counts);
}

Timer timerFor(uint32_t clockHz, int frequencyHz, double dutyPercent)
{
    return fromPrecision(clockHz, frequencyHz, dutyPercent, precisionFor(frequencyHz));
}

Timer imageTimerFor(uint32_t clockHz, int frequencyHz, double dutyPercent)
{
    if (frequencyHz <= 0)
        return Timer();
    const quint64 at1000 = quint64(clockHz) / (quint64(frequencyHz) * 1000u);
    return fromPrecision(clockHz, frequencyHz, dutyPercent, at1000 > 65535 ? 10000 : 1000);
}

QString frequencyText(double hz)
{
    if (hz > 999999)
        return QString::asprintf("%.3f MHz", hz / 1000000.0);
    if (hz > 999)
        return QString::asprintf("%.3f KHz", hz / 1000.0);
    return QString::asprintf("%.3f Hz", hz);
}

QString percentText(double percent)
{
    return QString::asprintf("%.3f %%", percent);
}

int timeForPulses(qint64 pulses, int frequencyHz)
{
    if (pulses <= 0 || frequencyHz <= 0)
        return 0;
    return int(roundedRatio(double(pulses) * 1000000.0 / double(frequencyHz)));
}

int pulsesForTime(qint64 timeUs, int frequencyHz)
{
    if (timeUs <= 0 || frequencyHz <= 0)
        return 0;
    return int(roundedRatio(double(timeUs) * double(frequencyHz) / 1000000.0));
}

int runTimerMs(qint64 timeUs)
{
    if (timeUs <= 0)
        return 0;
    return int(roundedRatio(double(timeUs) / 1000.0));
}

} // namespace PwmTiming
