#include "pwmmodel.h"

namespace PwmModel {

namespace {

enum class Row { KQV0503, KQV04, KQV0406, KQV0504, KQV0505, Other };

Row rowOf(const QString &model)
{
    if (model == QLatin1String("KQV0503"))
        return Row::KQV0503;
    if (model.contains(QLatin1String("KQV04")))
        return model.contains(QLatin1String("KQV0406")) ? Row::KQV0406 : Row::KQV04;
    if (model.contains(QLatin1String("KQV0504")))
        return Row::KQV0504;
    if (model.contains(QLatin1String("KQV0505")))
        return Row::KQV0505;
    return Row::Other;
}

QString entry(const DEV_STATE &dev, const QString &suffix)
{
    return dev.ModelName + suffix.toUpper();
}

QString handleText(const DEV_STATE &dev)
{
    return QStringLiteral("%1").arg(uint32_t(dev.DevHandle), 8, 16, QLatin1Char('0'));
}

} // namespace

uint32_t clockHz(const QString &model)
{
    switch (rowOf(model)) {
    case Row::KQV0503: return 220000000u;
    case Row::KQV04:
    case Row::KQV0406: return 84000000u;
    case Row::KQV0504: return 240000000u;
    case Row::KQV0505: return 320000000u;
    case Row::Other: break;
    }
    return 200000000u;
}

uint8_t outputMask(const QString &model, int position)
{
    const Row r = rowOf(model);
    if (position == kAllOutputs) {
        switch (r) {
        case Row::KQV0503: return 0x06;
        case Row::KQV04: return 0xC0;
        case Row::KQV0406: return 0x0F;
        case Row::KQV0504:
        case Row::KQV0505: return 0x3F;
        case Row::Other: return 0;
        }
        return 0;
    }
    switch (r) {
    case Row::KQV0503: return position == 0 ? 0x02 : position == 1 ? 0x04 : 0;
    case Row::KQV04: return position == 0 ? 0x40 : position == 1 ? 0x80 : 0;
    case Row::KQV0406: return position >= 0 && position < 4 ? uint8_t(1u << position) : 0;
    case Row::KQV0504:
    case Row::KQV0505: return position >= 0 && position < 6 ? uint8_t(1u << position) : 0;
    case Row::Other: return 0;
    }
    return 0;
}

int positionOfBit(const QString &model, int bit)
{
    if (bit < 0 || bit > 7)
        return -1;
    for (int p = 0; p < kLinOutputs + kDigitalOutputs; ++p)
        if (outputMask(model, p) == uint8_t(1u << bit))
            return p;
    return -1;
}

int drawnOutputs(const QString &model)
{
    if (model.contains(QLatin1String("KQV0401")))
        return 1;
    if (model.contains(QLatin1String("KQV0406")))
        return 4;
    if (model.contains(QLatin1String("KQV0504")) || model.contains(QLatin1String("KQV0505")))
        return 6;
    return 2;
}

bool listsDigitalOutputs(const QString &model)
{
    return model == QLatin1String("KQV0504") || model == QLatin1String("KQV0505");
}

QList<int> supplyPorts(const QString &model, uint8_t mask)
{
    if (model.contains(QLatin1String("KQV0504")) || model.contains(QLatin1String("KQV0406"))
        || model.contains(QLatin1String("KQV0505"))) {
        QList<int> ports;
        if (mask & 0x13)
            ports << 0;
        if (mask & 0x2C)
            ports << 2;
        return ports;
    }
    return {0};
}

QString linEntry(const DEV_STATE &dev, int channel)
{
    return entry(dev, QStringLiteral("-[%1][LIN%2]").arg(handleText(dev)).arg(channel + 1));
}

QString digitalEntry(const DEV_STATE &dev, int number)
{
    return entry(dev, QStringLiteral("-[%1][DO%2]").arg(handleText(dev)).arg(number));
}

QString allEntry(const DEV_STATE &dev)
{
    return entry(dev, QStringLiteral("-[%1][ALL]").arg(handleText(dev)));
}

uint8_t maskOf(const QString &model, const Entry &entry)
{
    if (!entry.valid)
        return 0;
    return outputMask(model, entry.position());
}

bool channelOffered(const DEV_STATE &dev, int channel, Use use)
{
    if (channel < 0 || channel >= LIN_PORT_CHANNELS)
        return false;
    if (!dev.LINChStarted[channel])
        return true;
    return dev.LINChBusType[channel] == BUS_PWM && dev.PWMConfig[channel].Mode == (use == Use::Output ? 1 : 0);
}

namespace {

Offered output(const DEV_STATE &dev, const QString &text, Entry::Kind kind, int number)
{
    Offered o;
    o.text = text;
    o.entry.valid = true;
    o.entry.handle = dev.DevHandle;
    o.entry.kind = kind;
    o.entry.number = number;
    return o;
}

} // namespace

QList<Offered> offered(const QList<DEV_STATE> &devices, Use use)
{
    QList<Offered> list;
    for (const DEV_STATE &dev : devices) {
        const int n = qBound(0, dev.LINChannelNum, int(LIN_PORT_CHANNELS));
        bool all = true;
        for (int c = 0; c < n; ++c) {
            if (channelOffered(dev, c, use))
                list << output(dev, linEntry(dev, c), Entry::Lin, c + 1);
            else
                all = false;
        }
        if (use == Use::Capture)
            continue;
        if (listsDigitalOutputs(dev.ModelName)) {
            for (int d = 0; d < 2; ++d)
                list << output(dev, digitalEntry(dev, d), Entry::Digital, d);
        }
        if (all && n > 1)
            list << output(dev, allEntry(dev), Entry::All, 0);
    }
    return list;
}

QStringList entries(const QList<DEV_STATE> &devices, Use use)
{
    QStringList texts;
    for (const Offered &o : offered(devices, use))
        texts << o.text;
    return texts;
}

bool deviceOf(const QList<DEV_STATE> &devices, const Entry &entry, DEV_STATE *dev)
{
    if (!entry.valid)
        return false;
    for (const DEV_STATE &d : devices) {
        if (d.DevHandle == entry.handle) {
            *dev = d;
            return true;
        }
    }
    return false;
}

} // namespace PwmModel
