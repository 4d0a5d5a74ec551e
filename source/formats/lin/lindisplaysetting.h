#ifndef LINDISPLAYSETTING_H
#define LINDISPLAYSETTING_H

#include <QtGlobal>

class QSettings;

// Display options of the LIN trace views, under "LINSetting/DisplaySetting/".
// Each view reads them when it is built and keeps its own copy.
struct LIN_DISPLAY_SETTING {
    quint32 ShowMask = 0xFFFFFFFFu;      // bits 0..7: ID[PID], data, checksum, checksum mode, data type,
                                         // time, channel, event; bits 8..31 no column (kept as they are)
    qint32 GetMsgColorIndex = 44;        // dodgerblue
    qint32 SendMsgColorIndex = 25;       // darkgreen
    qint32 GetMsgBackColorIndex = 140;   // transparent
    qint32 SendMsgBackColorIndex = 140;  // transparent
    qint32 ErrorMsgColorIndex = 119;     // red
    qint32 ErrorMsgBackColorIndex = 140; // transparent
    qint32 TimeFormat = 3;               // 0 relative, 1 delta, 2 system time, 3 raw
    bool ShowErrFrame = true;            // check frames for errors: mark, colour and count them
    qint32 DataShowFormat = 0;           // 0 hex, 1 decimal, 2 binary, 3 string
};

// Reads the ten keys with their defaults.
LIN_DISPLAY_SETTING readLINDisplaySetting(QSettings &settings);
LIN_DISPLAY_SETTING readLINDisplaySetting();
// Writes the ten keys and syncs.
void writeLINDisplaySetting(QSettings &settings, const LIN_DISPLAY_SETTING &setting);
void writeLINDisplaySetting(const LIN_DISPLAY_SETTING &setting);

#endif // LINDISPLAYSETTING_H
