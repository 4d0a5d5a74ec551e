#include "pwmcontrol.h"

namespace PwmControl {

Settings decode(const uint8_t *d)
{
    Settings s;
    s.prescaler = uint16_t(d[0] + 256 * (d[1] & 0x0F));
    s.precision = uint16_t(d[2] + 256 * (d[3] & 0x0F));
    s.pulse = uint16_t(d[4] + 256 * d[5]);
    s.phase = uint16_t(d[6] + 256 * d[7]);
    s.outputs = uint8_t(d[1] >> 4);
    s.run = d[3] & 0x10;
    s.vbat12 = d[3] & 0x20;
    s.idleHigh = d[3] & 0x40;
    return s;
}

bool frequency(const Settings &s, uint32_t clockHz, double *hz)
{
    *hz = 0;
    if (s.prescaler == 0 || s.precision == 0)
        return false;
    *hz = double(clockHz) / (double(s.prescaler) * double(s.precision));
    return true;
}

bool duty(const Settings &s, double *percent)
{
    *percent = 0;
    if (s.precision == 0)
        return false;
    *percent = double(s.pulse) / double(s.precision) * 100.0;
    return true;
}

uint32_t clockOf(const QString &model)
{
    if (model == QLatin1String("KQV0503"))
        return 220000000u;
    if (model.contains(QLatin1String("KQV04")))
        return 84000000u;
    if (model == QLatin1String("KQV0504"))
        return 240000000u;
    return 200000000u;
}

QString clockText(const QString &model)
{
    if (model == QLatin1String("KQV0503"))
        return QStringLiteral("220MHz");
    if (model.contains(QLatin1String("KQV04")))
        return QStringLiteral("84MHz");
    if (model == QLatin1String("KQV0504"))
        return QStringLiteral("240MHz");
    return QString();
}

uint8_t channelMask(const QString &model, const QString &text)
{
    struct Bits {
        uint8_t lin[4];
        uint8_t d0, d1, all;
    };
    Bits b;
    if (model == QLatin1String("KQV0503"))
        b = {{0x02, 0x04, 0, 0}, 0, 0, 0x06};
    else if (model.contains(QLatin1String("KQV04")))
        b = {{0x40, 0x80, 0, 0}, 0, 0, 0xC0};
    else if (model.contains(QLatin1String("KQV0504")))
        b = {{0x01, 0x02, 0x04, 0x08}, 0x10, 0x20, 0x0F};
    else
        return 0;
    if (text.contains(QLatin1String("ALL")))
        return b.all;
    uint8_t m = 0;
    for (int i = 0; i < 4; ++i)
        if (text.contains(QStringLiteral("LIN%1").arg(i + 1)))
            m |= b.lin[i];
    if (text.contains(QLatin1String("DO0")))
        m |= b.d0;
    if (text.contains(QLatin1String("DO1")))
        m |= b.d1;
    return m;
}

uint8_t channelMask(const QString &model, int linChannel)
{
    if (linChannel == 255)
        return channelMask(model, QStringLiteral("ALL"));
    return linChannel >= 0 ? channelMask(model, QStringLiteral("LIN%1").arg(linChannel + 1)) : 0;
}

QString frequencyText(double hz)
{
    if (hz >= 1e6)
        return QStringLiteral("%1 MHz").arg(hz / 1e6, 0, 'f', 3);
    if (hz >= 1e3)
        return QStringLiteral("%1 KHz").arg(hz / 1e3, 0, 'f', 3);
    return QStringLiteral("%1 Hz").arg(hz, 0, 'f', 3);
}

QString dutyText(double percent)
{
    return QStringLiteral("%1 %").arg(percent, 0, 'f', 3);
}

} // namespace PwmControl
