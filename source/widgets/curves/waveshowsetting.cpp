/*
 * Keeps the look of a plot in the settings file, under a key prefix built from bus word, device
 * handle and channel. Loading starts from a default-constructed record and takes over the stored
 * values that pass their check, so one bad entry costs one field and not the record. Saving writes
 * the fields as they are under the same prefix. A new field needs its own line in the comparison,
 * in the load and in the save.
 */
#include "waveshowsetting.h"

#include "appsettings.h"

#include <QColor>

bool WaveShowSetting::operator==(const WaveShowSetting &o) const
{
    return ColorName == o.ColorName && ShowTime == o.ShowTime && WaveType == o.WaveType && TimeFormat == o.TimeFormat
        && ShowLegend == o.ShowLegend && WaveWidth == o.WaveWidth && EnableDrag == o.EnableDrag
        && AllOnOne == o.AllOnOne && ShowTracer == o.ShowTracer && SamplingType == o.SamplingType
        && SamplingPara == o.SamplingPara;
}

QString waveSettingPrefix(const QString &busWord, int32_t devHandle, int channel)
{
    // The cast to uint32_t keeps a minus sign out of the key: handle -1 becomes 4294967295.
    // Loading and saving both build their keys here, so they meet at the same place.
    return QStringLiteral("Ferrolyzer/WaveSetting/%1/%2/%3/").arg(busWord).arg(uint32_t(devHandle)).arg(channel);
}

namespace {

// A whole number in lo .. hi, else the default (with a problem line).
int boundedInt(const QSettings &s, const QString &key, int def, int lo, int hi, QStringList *problems)
{
    // A missing key is no problem worth a line; it is what a first start looks like.
    if (!s.contains(key))
        return def;
    const QString text = s.value(key).toString().trimmed();
    bool ok = false;
    // Parsed with 64 bits, so a number too large for an int is still read in full and then fails
    // the range test: 3000000000 is refused even when hi is INT_MAX. Empty text or "2.5" leaves ok
    // false and also ends at the default.
    const qlonglong v = text.toLongLong(&ok);
    if (ok && v >= lo && v <= hi)
        return int(v);
    if (problems)
        *problems << QStringLiteral("%1 = \"%2\" is not a value from %3 to %4; %5 is used").arg(key, text).arg(lo).arg(hi).arg(def);
    return def;
}

} // namespace

WaveShowSetting loadWaveSetting(const QString &busWord, int32_t devHandle, int channel, QStringList *problems)
{
    auto settings = openSettings();
    const QString p = waveSettingPrefix(busWord, devHandle, channel);
    WaveShowSetting s;
    // The field's initial value serves as the fallback, here and in the calls below, so the
    // defaults stand in one place, the struct.
    const QString color = settings->value(p + QStringLiteral("ColorName"), s.ColorName).toString();
    if (QColor::isValidColor(color))
        s.ColorName = color;
    else if (problems)
        *problems << QStringLiteral("%1 = \"%2\" names no colour; %3 is used").arg(p + QStringLiteral("ColorName"), color, s.ColorName);
    s.ShowTime = boundedInt(*settings, p + QStringLiteral("ShowTime"), s.ShowTime, 1, 100000, problems);
    s.WaveType = boundedInt(*settings, p + QStringLiteral("WaveType"), s.WaveType, 0, 5, problems);
    s.TimeFormat = boundedInt(*settings, p + QStringLiteral("TimeFormat"), s.TimeFormat, 0, 2, problems);
    s.ShowLegend = readSettingBool(*settings, p + QStringLiteral("ShowLegend"), s.ShowLegend);
    s.WaveWidth = boundedInt(*settings, p + QStringLiteral("WaveWidth"), s.WaveWidth, 1, 20, problems);
    s.EnableDrag = readSettingBool(*settings, p + QStringLiteral("EnableDrag"), s.EnableDrag);
    s.AllOnOne = readSettingBool(*settings, p + QStringLiteral("AllOnOne"), s.AllOnOne);
    s.ShowTracer = readSettingBool(*settings, p + QStringLiteral("ShowTracer"), s.ShowTracer);
    // The full int range lets through whatever fits the field; text that is no whole number still
    // falls back.
    s.SamplingType = boundedInt(*settings, p + QStringLiteral("SamplingType"), s.SamplingType, INT_MIN, INT_MAX, problems);
    s.SamplingPara = boundedInt(*settings, p + QStringLiteral("SamplingPara"), s.SamplingPara, INT_MIN, INT_MAX, problems);
    return s;
}

void saveWaveSetting(const QString &busWord, int32_t devHandle, int channel, const WaveShowSetting &s)
{
    // No range is checked on the way out: a ShowTime of 0 is stored as 0, and the next load turns
    // it into 10.
    auto settings = openSettings();
    const QString p = waveSettingPrefix(busWord, devHandle, channel);
    settings->setValue(p + QStringLiteral("ColorName"), s.ColorName);
    settings->setValue(p + QStringLiteral("ShowTime"), s.ShowTime);
    settings->setValue(p + QStringLiteral("WaveType"), s.WaveType);
    settings->setValue(p + QStringLiteral("ShowLegend"), s.ShowLegend);
    settings->setValue(p + QStringLiteral("TimeFormat"), s.TimeFormat);
    settings->setValue(p + QStringLiteral("WaveWidth"), s.WaveWidth);
    settings->setValue(p + QStringLiteral("EnableDrag"), s.EnableDrag);
    settings->setValue(p + QStringLiteral("AllOnOne"), s.AllOnOne);
    settings->setValue(p + QStringLiteral("ShowTracer"), s.ShowTracer);
    settings->setValue(p + QStringLiteral("SamplingPara"), s.SamplingPara);
    settings->setValue(p + QStringLiteral("SamplingType"), s.SamplingType);
    settings->sync();
}
