#include "traceemitter.h"

#include <QDebug>

void setDeltaTimeUs(quint32 &timeStamp, quint8 &timeStampHigh, double deltaMs)
{
    if (!(deltaMs >= 0)) { // negative, or not a number
        timeStamp = 0;
        timeStampHigh = 0;
        return;
    }
    if (deltaMs > 10000) {
        qWarning() << "abnormal frame interval" << deltaMs << "ms, clamped to" << 1 << "ms";
        timeStamp = 1000;
        timeStampHigh = 0;
        return;
    }
    const quint64 v = quint64(deltaMs * 1000);
    timeStamp = quint32(v);
    timeStampHigh = quint8(v >> 32);
}
