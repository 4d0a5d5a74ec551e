#include "pwmimage.h"

#include "pwmtiming.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace PwmImage {

bool singleStep(uint32_t clockHz, int frequencyHz, double dutyPercent, int phase, uint8_t polarity, uint8_t vbatOut,
                uint8_t mask, PWM_LIST_STEP *step)
{
    const PwmTiming::Timer t = PwmTiming::imageTimerFor(clockHz, frequencyHz, dutyPercent);
    if (!t.ok)
        return false;
    PWM_LIST_STEP s = {};
    s.Prescaler = t.prescaler;
    s.Precision = t.precision;
    s.Pulse = t.pulse;
    s.Phase = uint16_t(qBound(0, phase, 100));
    s.Polarity = polarity;
    s.ChannelMask = mask;
    s.VbatOut = vbatOut;
    s.Reserved = 0;
    s.OutputTime = kHoldForever;
    *step = s;
    return true;
}

QByteArray build(const QList<PWM_LIST_STEP> &steps, int *left)
{
    const int n = std::min<int>(steps.size(), kMaxSteps);
    if (left)
        *left = steps.size() - n;
    QByteArray image(kHeadBytes + kStepBytes * n, '\0');
    auto *p = reinterpret_cast<uint8_t *>(image.data());
    qToLittleEndian<uint32_t>(kMagic, p);
    qToLittleEndian<uint32_t>(kTypeTag, p + 4);
    qToLittleEndian<uint32_t>(uint32_t(kStepBytes * n), p + 8);
    for (int i = 0; i < n; ++i) {
        const PWM_LIST_STEP &s = steps.at(i);
        uint8_t *r = p + kHeadBytes + kStepBytes * i;
        qToLittleEndian<uint16_t>(s.Prescaler, r);
        qToLittleEndian<uint16_t>(s.Precision, r + 2);
        qToLittleEndian<uint16_t>(s.Pulse, r + 4);
        qToLittleEndian<uint16_t>(s.Phase, r + 6);
        r[8] = s.Polarity;
        r[9] = s.ChannelMask;
        r[10] = s.VbatOut;
        r[11] = 0;
        qToLittleEndian<uint32_t>(s.OutputTime, r + 12);
    }
    return image;
}

bool parse(const QByteArray &bytes, QList<PWM_LIST_STEP> *steps)
{
    if (bytes.size() < kHeadBytes)
        return false;
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData());
    if (qFromLittleEndian<uint32_t>(p) != kMagic || qFromLittleEndian<uint32_t>(p + 4) != kTypeTag)
        return false;
    const uint32_t size = qFromLittleEndian<uint32_t>(p + 8);
    if (size % kStepBytes != 0 || size / kStepBytes > uint32_t(kMaxSteps)
        || qint64(size) > qint64(bytes.size()) - kHeadBytes)
        return false;
    const int n = int(size / kStepBytes);
    QList<PWM_LIST_STEP> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        const uint8_t *r = p + kHeadBytes + kStepBytes * i;
        PWM_LIST_STEP s = {};
        s.Prescaler = qFromLittleEndian<uint16_t>(r);
        s.Precision = qFromLittleEndian<uint16_t>(r + 2);
        s.Pulse = qFromLittleEndian<uint16_t>(r + 4);
        s.Phase = qFromLittleEndian<uint16_t>(r + 6);
        s.Polarity = r[8];
        s.ChannelMask = r[9];
        s.VbatOut = r[10];
        s.Reserved = r[11];
        s.OutputTime = qFromLittleEndian<uint32_t>(r + 12);
        out << s;
    }
    *steps = out;
    return true;
}

QString firmwareText(uint32_t firmware)
{
    return QStringLiteral("v%1.%2.%3").arg(firmware >> 24).arg((firmware >> 16) & 0xFF).arg(firmware & 0xFFFF);
}

} // namespace PwmImage
