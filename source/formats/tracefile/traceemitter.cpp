#include "traceemitter.h"
#include "logfile.h"
#include "traceparse.h"

#include <QDebug>

void setDeltaTimeUs(quint32 &timeStamp, quint8 &timeStampHigh, double deltaMs)
{
    if (!(deltaMs >= 0)) { // negative, or not a number
        timeStamp = 0;
        timeStampHigh = 0;
        return;
    }
    if (deltaMs > 10000) {
        qCWarning(logData) << "abnormal frame interval" << deltaMs << "ms, clamped to" << 1 << "ms";
        timeStamp = 1000;
        timeStampHigh = 0;
        return;
    }
    // To the nearest µs (a gap of 20 ms held as a double may be 19.999...).
    const quint64 v = quint64(fileTimeUnits(deltaMs, 1000.0));
    timeStamp = quint32(v);
    timeStampHigh = quint8(v >> 32);
}
