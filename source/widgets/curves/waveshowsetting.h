#ifndef WAVESHOWSETTING_H
#define WAVESHOWSETTING_H

#include <QString>
#include <QStringList>

#include <stdint.h>

// The look of one curve window's plot, stored per bus word ("CAN",
// "CANFD", "LIN", "SENT", "SIF"), device handle and 0-based channel under
// "Ferrolyzer/WaveSetting/<bus>/<handle>/<channel>/<field>" in the main
// settings file. All windows of one bus, device and channel share a set of
// keys; the window destroyed last decides what is stored.
struct WaveShowSetting
{
    QString ColorName = QStringLiteral("black"); // background, an SVG colour keyword
    int ShowTime = 10;     // scrolling window, seconds (1 .. 100000); a live curve fills it
    int WaveType = 1;      // line style: 0 points .. 5 separate lines (carried only)
    int TimeFormat = 0;    // x labels: 0 numbers, 1 relative seconds, 2 wall clock
    bool ShowLegend = true;
    int WaveWidth = 1;     // carried only
    bool EnableDrag = true;
    bool AllOnOne = false; // all curves in one area; false: one lane per curve
    bool ShowTracer = false; // carried only
    int SamplingType = 0;  // carried only
    int SamplingPara = 0;  // carried only

    bool operator==(const WaveShowSetting &o) const;
    bool operator!=(const WaveShowSetting &o) const { return !(*this == o); }
};

// The key prefix "Ferrolyzer/WaveSetting/<bus>/<handle>/<channel>/"; the
// handle as an unsigned decimal number.
QString waveSettingPrefix(const QString &busWord, int32_t devHandle, int channel);

// Reads the record, with the defaults for missing keys. Values a plot cannot
// use (a window below 1 s or above 100000 s, a time format or line style
// outside its list, a colour name no colour has, a width outside 1 .. 20)
// are replaced by their defaults; `problems` (when given) gets one English
// line per replaced value, naming the key, the stored value and the one
// used.
WaveShowSetting loadWaveSetting(const QString &busWord, int32_t devHandle, int channel,
                                QStringList *problems = nullptr);
// Writes the record and flushes the file.
void saveWaveSetting(const QString &busWord, int32_t devHandle, int channel, const WaveShowSetting &setting);

#endif // WAVESHOWSETTING_H
