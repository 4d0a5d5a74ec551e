#ifndef CANDISPLAYSETTING_H
#define CANDISPLAYSETTING_H

#include <QtGlobal>

class QSettings;

// Display options of the CAN trace views: column mask, colours of received,
// sent and error rows (positions in QColor::colorNames()), time and data
// formats. One record for all CAN views, under "CANSetting/DisplaySetting/".
struct CAN_DISPLAY_SETTING {
    quint32 ShowMask = 1023;              // bits 0..9: ID, length, data, time, direction, type, format, CAN type, channel, device
    qint32 GetMsgColorIndex = 44;         // dodgerblue
    qint32 SendMsgColorIndex = 25;        // darkgreen
    qint32 GetMsgBackColorIndex = 140;    // transparent
    qint32 SendMsgBackColorIndex = 140;   // transparent
    qint32 ErrorMsgColorIndex = 119;      // red
    qint32 ErrorMsgBackColorIndex = 140;  // transparent
    qint32 TimeFormat = 3;                // 0 relative, 1 delta, 2 system time, 3 raw
    qint32 DataShowFormat = 0;            // 0 hex, 1 decimal, 2 binary, 3 string
};

// Reads the record with its defaults; bits 10..12 of ShowMask are cleared.
CAN_DISPLAY_SETTING readCANDisplaySetting(QSettings &settings);
// Same from the main settings file (openSettings()).
CAN_DISPLAY_SETTING readCANDisplaySetting();
// Writes the nine keys, in the order the view stores them, and syncs.
void writeCANDisplaySetting(QSettings &settings, const CAN_DISPLAY_SETTING &setting);
void writeCANDisplaySetting(const CAN_DISPLAY_SETTING &setting);

#endif // CANDISPLAYSETTING_H
