#ifndef CANSHOWWAVELAYOUT_H
#define CANSHOWWAVELAYOUT_H

// The signal-window layout file "CANShowWaveWindow.ini" (configuration
// folder, INI, UTF-8): the array "Windows" records, per DBC database file,
// which display windows were open, with which signals and where.
//
// Each entry is tied to its database file (compared without regard to
// letter case), device handle and 0-based CAN channel. Saving replaces the
// entries of the combinations a signal view manager has shown, and of the
// windows it has open, by its current windows; entries of other
// combinations stay as they were. So repeated saves never multiply entries,
// and windows opened without a database are not saved (no restore would
// find them). Restoring takes the entries of the file, device and channel;
// when the file has none for that device and channel, those of the first
// device and channel the file names (a database used on another adapter).
//
// Signal keys are "<message>|<signal>". Types: 0 curve, 1 gauge, 2 lamp,
// 3 LCD. Geometry is in MDI-area coordinates; an entry with a width or
// height below 1 carries none (a null QRect).

#include "showwindowlayout.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QSettings;

struct CANShowWindowEntry {
    int Type = 0;
    int FormIndex = 0;
    QString DBCFile;      // "/" as separator; empty when opened without a database
    uint DevHandle = 0;
    int CANIndex = 0;
    int Protocol = 0;     // 0 identifiers, 1 J1939
    QStringList Signals;  // "<message>|<signal>"
    QRect Geometry;
};

namespace CANShowWaveLayout {

extern const char kFileName[]; // "CANShowWaveWindow.ini"

// The key names of this file for the shared layout code (ShowWindowLayout).
const ShowWindowKeys &keys();

// One database shown on one channel.
struct Channel {
    QString DBCFile;
    uint DevHandle = 0;
    int CANIndex = 0;
};

// The entries of "Windows", in file order, with the defaults of missing keys.
QList<CANShowWindowEntry> readEntries(QSettings &settings);

// Writes the layout as described above and syncs the file: the entries of
// `shown` and of the windows in `open` are replaced by `open` (without the
// windows that have no database). Nothing happens while `shown` is empty
// (no database has been selected).
void save(QSettings &settings, const QList<Channel> &shown, const QList<CANShowWindowEntry> &open);

// The entries to open for a database shown on a device and channel.
QList<CANShowWindowEntry> entriesFor(QSettings &settings, const Channel &channel);

// Splits "<message>|<signal>": the bar must stand at a position of at least
// 1 and before the last character; the signal name is all after the first
// bar.
bool splitSignalKey(const QString &key, QString *messageName, QString *signalName);

} // namespace CANShowWaveLayout

#endif // CANSHOWWAVELAYOUT_H
