#ifndef BUSDISPLAYSETTING_H
#define BUSDISPLAYSETTING_H

// The display settings of the trace views of the further buses (K-line,
// SIF, MeLiBu, ELINS, LUMIBUS): one record of ten fields, the same defaults
// for every bus, kept in the settings file under "<group>/DisplaySetting/"
// followed by the field name ("KWPSetting/DisplaySetting/ShowMask", ...).
// What each mask bit shows is the bus's own column table.

#include <QString>
#include <QtGlobal>

class QSettings;

struct BUS_DISPLAY_SETTING
{
    quint32 ShowMask = 0xFFFFFFFFu;
    qint32 GetMsgColorIndex = 44;       // dodger blue
    qint32 SendMsgColorIndex = 25;      // dark green
    qint32 GetMsgBackColorIndex = 140;  // transparent
    qint32 SendMsgBackColorIndex = 140;
    qint32 ErrorMsgColorIndex = 119;    // red
    qint32 ErrorMsgBackColorIndex = 140;
    qint32 TimeFormat = 3;
    bool ShowErrFrame = true;
    qint32 DataShowFormat = 0;

    bool operator==(const BUS_DISPLAY_SETTING &o) const;
    bool operator!=(const BUS_DISPLAY_SETTING &o) const { return !(*this == o); }
};

namespace BusDisplaySetting {

// The key prefix of a group: "<group>/DisplaySetting/".
QString prefix(const QString &group);
// Reads the record; a missing or unreadable key keeps its default.
BUS_DISPLAY_SETTING read(QSettings &settings, const QString &group);
BUS_DISPLAY_SETTING read(const QString &group); // the main settings file
void write(QSettings &settings, const QString &group, const BUS_DISPLAY_SETTING &d);
void write(const QString &group, const BUS_DISPLAY_SETTING &d);

} // namespace BusDisplaySetting

#endif // BUSDISPLAYSETTING_H
