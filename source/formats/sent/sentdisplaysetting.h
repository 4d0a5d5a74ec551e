#ifndef SENTDISPLAYSETTING_H
#define SENTDISPLAYSETTING_H

#include "busdisplaysetting.h"

#include <QStringList>
#include <QtGlobal>

class QSettings;

// Display options of the SENT views, under "SentSetting/DisplaySetting/":
// the further buses' record (ShowMask bits 0..13 are SentFormatter::Column,
// 14..31 kept as they are; TimeFormat 0 relative, 1 delta, 2 system time,
// 3 raw; DataShowFormat 0 hex, 1 decimal, 2 binary, 3 text form). Every view
// reads them when it is built and writes all ten after the display settings
// dialog was confirmed.
using SENT_DISPLAY_SETTING = BUS_DISPLAY_SETTING;

// Reads the ten keys with their defaults. Values a hand-edited file may hold
// out of range (a colour index outside the named colours, a time format
// outside 0..3, a data format outside 0..3) read as their defaults.
// `problems` (when given) receives one line per corrected value.
SENT_DISPLAY_SETTING readSENTDisplaySetting(QSettings &settings, QStringList *problems = nullptr);
SENT_DISPLAY_SETTING readSENTDisplaySetting(QStringList *problems = nullptr);
// The same correction for a record from elsewhere.
SENT_DISPLAY_SETTING checkedSENTDisplaySetting(SENT_DISPLAY_SETTING setting, QStringList *problems = nullptr);
// Writes the ten keys and syncs.
void writeSENTDisplaySetting(QSettings &settings, const SENT_DISPLAY_SETTING &setting);
void writeSENTDisplaySetting(const SENT_DISPLAY_SETTING &setting);

#endif // SENTDISPLAYSETTING_H
