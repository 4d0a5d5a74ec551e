#ifndef SHOWWINDOWLAYOUT_H
#define SHOWWINDOWLAYOUT_H

// The layout files of the signal view managers ("CANShowWaveWindow.ini",
// "LINShowWaveWindow.ini" in the configuration folder, INI, UTF-8): the
// array "Windows" records, per database file, which display windows were
// open, with which signals and where. The two files differ only in the key
// names of the database file and the channel (and CAN's "Protocol"), which
// ShowWindowKeys gives.
//
// Each entry is tied to its database file (compared without regard to
// letter case), device handle and 0-based channel. Saving replaces the
// entries of the combinations a manager has shown, and of the windows it
// has open, by its current windows; entries of other combinations stay as
// they were, in their order. So repeated saves never multiply entries, and
// windows opened without a database are not saved (no restore would find
// them). Restoring takes the entries of the file, device and channel; when
// the file has none for that device and channel, those of the first device
// and channel the file names (a database used on another adapter or
// channel).
//
// Signal keys are "<message or frame>|<signal>". Types: 0 curve, 1 gauge,
// 2 lamp, 3 LCD. Geometry is in MDI-area coordinates; an entry with a width
// or height below 1 carries none (a null QRect).

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QSettings;

struct ShowWindowEntry {
    int Type = 0;
    int FormIndex = 0;
    QString File;         // database file, "/" as separator; empty without a database
    uint DevHandle = 0;
    int Channel = 0;
    int Protocol = 0;     // CAN: 0 identifiers, 1 J1939
    QStringList Signals;
    QRect Geometry;
};

struct ShowWindowKeys {
    QString fileKey;      // "DBCFile" or "LDFFile"
    QString channelKey;   // "CANIndex" or "LINIndex"
    bool hasProtocol = false;
};

namespace ShowWindowLayout {

// One database shown on one channel.
struct Channel {
    QString File;
    uint DevHandle = 0;
    int Channel = 0;
};

// The entries of "Windows", in file order, with the defaults of missing keys.
QList<ShowWindowEntry> readEntries(QSettings &settings, const ShowWindowKeys &keys);

// Writes the layout as described above and syncs the file. Nothing happens
// while `shown` is empty (no database has been selected).
void save(QSettings &settings, const ShowWindowKeys &keys, const QList<Channel> &shown,
          const QList<ShowWindowEntry> &open);

// The entries to open for a database shown on a device and channel.
QList<ShowWindowEntry> entriesFor(QSettings &settings, const ShowWindowKeys &keys, const Channel &channel);

// The key "<message>|<signal>" of a window's signal.
QString signalKey(const QString &messageName, const QString &signalName);

// Splits "<message>|<signal>": the bar must stand at a position of at least
// 1 and before the last character; the signal name is all after the first
// bar.
bool splitSignalKey(const QString &key, QString *messageName, QString *signalName);

} // namespace ShowWindowLayout

#endif // SHOWWINDOWLAYOUT_H
