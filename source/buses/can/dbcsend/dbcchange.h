#ifndef DBCCHANGE_H
#define DBCCHANGE_H

// The send list of the signal-change send page, free of widgets: its two
// records, the step that moves a changing signal along its pattern, the
// page's text formats, the key of a list in "CANSendList.ini" and the
// reading and writing of that file.
//
// A changing signal carries its pattern as a parameter snapshot
// (SigGen::Params). The page takes a fresh snapshot from the signal's
// parameter form whenever it hands the list to a sender, so a sending
// thread works only on its own copies and never reads a widget. The form
// itself is referred to by `paramForm` (a guarded pointer the page alone
// dereferences; every copy of a record refers to the same form).
//
// Everything here is pure apart from the records it is given, and safe
// from any thread (the settings functions from the thread that owns the
// QSettings object).

#include "dbcdecoder.h"
#include "dbcrecords.h"
#include "sigchangelist.h"
#include "siggen.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <functional>

struct DBC_CHG_SIGNAL : DBC_SIGNAL
{
    int32_t changeType = 0;     // SigGen::ChangeType, 0 = no change
    quint64 stepIndex = 0;      // steps taken (N of the patterns); not stored
    double realValue = 0.0;     // current physical value
    QPointer<QObject> paramForm; // the parameter form (GUI thread only)
    SigGen::Params params;      // the pattern the senders step by
};

struct DBC_CHG_MESSAGE : DBC_MESSAGE
{
    QList<DBC_CHG_SIGNAL> chgSignals; // one per signal of Signals, same order
};

namespace DbcChange {

// A new entry of a database message: every field copied, all data bytes 0,
// and per signal a record with raw value 0, no change, step 0 and the
// physical value of raw 0 (Offset for integers, 0.0 for float and double).
DBC_CHG_MESSAGE makeEntry(const DBC_MESSAGE &msg);

// Writes every changing record's raw value into the entry's data bytes, in
// list order.
void packSignals(DBC_CHG_MESSAGE &entry);

// Sets the raw value of signal `index` (cut to its length), its physical
// value from it, and writes its bits into the data bytes (only its own).
void setSignalRaw(DBC_CHG_MESSAGE &entry, int index, uint64_t raw);
// Sets the physical value of signal `index` as typed (not limited to the
// signal's range) and its raw value from it (physicalToRaw: rounded in
// double, clamped to the raw range).
void setSignalPhysical(DBC_CHG_MESSAGE &entry, int index, double physical);
// Index of the first signal of that name, or -1.
int signalIndex(const DBC_CHG_MESSAGE &entry, const QString &name);

// Text formats of the page: the first Length data bytes as two upper-case
// hex digits joined by one blank; a raw value as upper-case hex without
// prefix; a physical value as "%g".
QString dataBytesText(const DBC_MESSAGE &msg);
QString physText(double value);

// ------------------------------------------------------------------ steps

// The value after `wrap` of the arithmetic pattern: the last value of the
// series min, min - d, min - 2d, ... that still codes as min, computed (not
// searched) from the signal's resolution. min for d = 0 and for float and
// double signals.
double wrapValue(const DBC_SIGNAL &sig, double minValue, double d);

// Moves one signal one step along its pattern: new realValue, RawValue
// (physicalToRaw, not limited to the range) and stepIndex. Change type 0 or
// an unknown type keeps the value. The arithmetic pattern steps by its
// difference on every call and compares coded values: past the maximum it
// restarts at wrapValue, below the minimum at the maximum.
void stepSignal(DBC_CHG_SIGNAL &sig, QRandomGenerator &random);

// Steps every signal of the entry and packs the new raw values into its
// data bytes.
void stepEntry(DBC_CHG_MESSAGE &entry, QRandomGenerator &random);

// A running sender's list after the page handed it a new one: entries come
// from `fresh`; a signal keeps the sender's running state (step, values)
// when the same position of `running` holds an entry of the same name with
// a signal of the same name and the same change type other than 0, so that
// an edit elsewhere in the list does not restart its pattern.
QList<DBC_CHG_MESSAGE> mergeRunning(const QList<DBC_CHG_MESSAGE> &running, QList<DBC_CHG_MESSAGE> fresh);

// ----------------------------------------------------------- stored lists

// The group of a list in the file (SigChangeList::sendListKey).
inline QString sendListKey(uint32_t devHandle, int channel, const QString &dbcFilePath)
{
    return SigChangeList::sendListKey(devHandle, channel, dbcFilePath);
}

using StoredSignal = SigChangeList::StoredSignal;
struct StoredEntry
{
    QString name;
    bool hasDelay = false;
    int delay = 0;
    QList<StoredSignal> sigs;
};

// The file's array under `key`: entries with "MessageName", "MessageId",
// "Delay" and the nested array "Signals" (SigChangeList::writeSignals).
// paramsOf gives a signal's "Params" entries.
void writeList(QSettings &settings, const QString &key, const QList<DBC_CHG_MESSAGE> &list,
               const std::function<QStringList(const DBC_CHG_SIGNAL &)> &paramsOf);
QList<StoredEntry> readList(QSettings &settings, const QString &key);

// Entries of a stored list against a database: a stored name the database
// lacks is skipped (and listed in `missing`); each entry gets the stored
// interval (else the database's), the stored raw values by position (extra
// stored signals are ignored, missing ones stay 0) and change types
// (applied by the page, which makes their forms); data bytes packed.
// stored[i] belongs to result entry i through `origin` (index into stored).
QList<DBC_CHG_MESSAGE> restoreEntries(const QList<StoredEntry> &stored, const DBCDecoder &db,
                                      QStringList *missing = nullptr, QList<int> *origin = nullptr);

} // namespace DbcChange

#endif // DBCCHANGE_H
