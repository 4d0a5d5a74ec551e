#ifndef SIFDISPLAYSETTING_H
#define SIFDISPLAYSETTING_H

#include <QtGlobal>

class QSettings;

// Display options of the SIF views, under "SifSetting/DisplaySetting/".
// Each view reads them when it is built and keeps its own copy.
struct SIF_DISPLAY_SETTING {
    quint32 ShowMask = 0xFFFFFFFFu;      // bits 0..6: data length, data, check, time, direction, channel,
                                         // event; bits 7..31 no column (kept as they are)
    qint32 GetMsgColorIndex = 44;        // dodgerblue
    qint32 SendMsgColorIndex = 25;       // darkgreen
    qint32 GetMsgBackColorIndex = 140;   // transparent
    qint32 SendMsgBackColorIndex = 140;  // transparent
    qint32 ErrorMsgColorIndex = 119;     // red
    qint32 ErrorMsgBackColorIndex = 140; // transparent
    qint32 TimeFormat = 3;               // 0 relative, 1 delta, 2 system time, 3 raw (as relative)
    bool ShowErrFrame = true;            // error colours and the check-error event
    qint32 DataShowFormat = 0;           // 0 hex, 1 decimal, 2 binary, 3 text
};

// Reads the ten keys with their defaults.
SIF_DISPLAY_SETTING readSifDisplaySetting(QSettings &settings);
SIF_DISPLAY_SETTING readSifDisplaySetting();
// Writes the ten keys and syncs; false when the settings file could not be
// written.
bool writeSifDisplaySetting(QSettings &settings, const SIF_DISPLAY_SETTING &setting);
bool writeSifDisplaySetting(const SIF_DISPLAY_SETTING &setting);

#endif // SIFDISPLAYSETTING_H
