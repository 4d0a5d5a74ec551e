#ifndef DBCSENDLIST_H
#define DBCSENDLIST_H

// The send list of the DBC send page, free of widgets: the listed database
// messages with their send records, the list operations, the editing of a
// message by signal or by data bytes, the stored copy of each database's
// list, and the text formats the page shows and stores.
//
// A row is one DBC_MESSAGE (the master copy of what the row sends), its
// send record (CAN_SEND_MSG, what the send engine and the adapter schedule
// take) and the row's own cells: comment, E2E switch and DID. Every change
// of a row goes into its message first and rebuilds its record from it, so
// the two never disagree. The message's RawValue fields always hold what its
// data bytes hold (re-read after every data change).
//
// Stored lists live in the settings file under the database file's base
// name %1 (file name without folder and without every suffix from the first
// dot on): "%1/DBCSendList" the message names in row order joined by ",";
// "%1/<name>/<row>/Data", ".../Comments", ".../Time" per row. The store
// always rewrites the whole list, so that rows read back at the positions
// they were written at.
//
// Everything here runs in the caller's thread; nothing blocks.

#include "cansendmsg.h"
#include "cansendplanner.h"
#include "dbcdecoder.h"
#include "dbcrecords.h"
#include "devicelimits.h"

#include <QList>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <functional>

namespace DbcSend {

// "0x", the identifier without flag bits in upper-case hexadecimal, and "x"
// for an extended frame (bit 31): 0x123, 0x18FF50E5x.
QString idText(uint32_t id);
// The identifier word of such a text: a final "x" or "X" marks an extended
// frame (every x is dropped, the rest read as hexadecimal, bit 31 set);
// otherwise hexadecimal with an optional "0x". False when no number.
bool parseIdText(const QString &text, uint32_t *id);

// The first Length data bytes as two upper-case hex digits and a blank each
// ("01 A0 FF ").
QString dataText(const DBC_MESSAGE &msg);
// A typed data cell, read as every typed hex field is (HexField): part i
// becomes byte i; bytes beyond the parts keep their values. Every signal's
// RawValue is read again from the new bytes. A text with a part that is no
// byte, or with more bytes than the message's Length, changes nothing:
// false, and `problem` says why (the page refuses it with its place).
bool takeDataText(DBC_MESSAGE &msg, const QString &text, QString *problem = nullptr);
// A stored Data value: split at each blank; every non-empty part j < 64
// sets byte j (as above); signals re-read.
void takeStoredData(DBC_MESSAGE &msg, const QString &text);
// Every signal's RawValue from the message's data bytes.
void readSignalsFromData(DBC_MESSAGE &msg);

// A CAN FD frame: its CANFDFlag is set or it is longer than 8 bytes.
bool isCanFdFrame(const DBC_MESSAGE &msg);
// The send record of a message: one frame per pass, period = CycleTime ms;
// the classic part with at most 8 bytes, the CAN FD part with the flags of
// its frame kind (0, 4, 5 with bit-rate switch); send count 1 in the
// schedule's spare bytes; selected when IsChecked.
CAN_SEND_MSG makeSendEntry(const DBC_MESSAGE &msg, const QString &model, bool e2e = false, uint32_t did = 0);

// ------------------------------------------------------------ signal edits

// A physical value limited to [Min, Max] (the maximum tested first);
// limited = true when it changed.
double limitPhysical(const DBC_SIGNAL &sig, double value, bool *limited = nullptr);
// "%X" of a raw value.
QString rawText(uint64_t raw);
// The tip of a message's or signal's name cell where its comment is no
// column of its own: the name and, on the next line, the comment; empty
// without a comment.
QString nameTip(const QString &name, const QString &comment);

// The multiplexer of a message: whether it has a switch (its first signal
// with MuxType 2) and the switch's physical value, truncated toward zero,
// read from the data bytes.
struct MuxState
{
    bool hasSwitch = false;
    int64_t selector = 0;
};
MuxState muxState(const DBC_MESSAGE &msg);
// A multiplexed signal is active when the low 16 bits of the selector equal
// those of its MuxValue; every other signal always.
bool isActive(const DBC_SIGNAL &sig, const MuxState &mux);
// Names of the signals whose bits share a position with another signal that
// can be active at the same time, as "A/B" pairs.
QStringList overlappingSignals(const DBC_MESSAGE &msg);

// Sets the raw value of the first signal of that name and writes its bits
// into the data bytes (only its own bits change); the other signals are
// re-read (an overlapping one follows). False when there is no such signal.
bool setSignalRaw(DBC_MESSAGE &msg, const QString &name, uint64_t raw);

// ---------------------------------------------------------------- the list

struct Row
{
    DBC_MESSAGE msg;
    CAN_SEND_MSG entry;
    QString comment;       // the comment cell; the message's Comment at first
    bool e2e = false;      // the E2E switch
    uint32_t did = 0;      // the DID cell
};

class List
{
public:
    // The model text of the device the records are built for; rebuilds them.
    void setModel(const QString &model);
    QString model() const { return m_model; }

    int size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const Row &row(int i) const { return m_rows.at(i); }
    const QList<Row> &rows() const { return m_rows; }
    QList<CAN_SEND_MSG> entries() const;

    // Appends a row for the message (its check mark, data and comment as
    // given, E2E off, DID 0); returns its index.
    int add(const DBC_MESSAGE &msg);
    void clear() { m_rows.clear(); }
    // Each block of consecutive ticked rows moves one place past the
    // unticked row before (after) it. False when nothing moved.
    bool moveUp();
    bool moveDown();
    // Removes the ticked rows; returns how many.
    int removeChecked();

    void setChecked(int i, bool on);
    void setAllChecked(bool on);
    void invertChecks();

    bool setSignalRaw(int i, const QString &name, uint64_t raw);
    // False (nothing changed) for a text that is no hex bytes.
    bool setDataText(int i, const QString &text, QString *problem = nullptr);
    void setInterval(int i, uint32_t ms);
    void setComment(int i, const QString &text);
    void setE2E(int i, bool on);
    void setDid(int i, uint32_t did);

private:
    void rebuild(int i);
    bool valid(int i) const { return i >= 0 && i < m_rows.size(); }

    QList<Row> m_rows;
    QString m_model;
};

// ------------------------------------------------------------ stored lists

// The group of a database file's list: its base name.
QString listGroup(const QString &dbcFileName);

struct Restored
{
    QList<DBC_MESSAGE> messages; // each with stored data, comment and interval
    QStringList missing;         // stored names the database does not hold
};
// The stored list of a database: for each stored name the first message of
// that name, with the stored Data, Comments (missing: empty) and Time
// (missing: 0). Names the database lacks are skipped and listed.
Restored readStoredList(const QSettings &settings, const DBCDecoder &db);
// The same over any store: value(key) gives the stored text of a key (an
// empty text when there is none).
Restored readStoredList(const std::function<QString(const QString &)> &value, const DBCDecoder &db);
// Replaces the stored list of the database by the rows (names, Data,
// Comments, Time); row keys of the previous list that no row takes any
// more are removed. Does not sync.
void writeStoredList(QSettings &settings, const QString &dbcFileName, const QList<Row> &rows);

// ----------------------------------------------------------- list file rows

// The list-file row of a table row (CanListFile layout): ID without the
// extended mark (the frame type says it), E2E off and DID 0 as the format
// keeps for database rows, send count 1.
QStringList listFileRow(const Row &row, bool canfdDevice);

// --------------------------------------------------------------- schedule

// The adapter schedule of the first 64 records: the ticked ones' frames,
// `passes` times over (passes = sendTimes when above 0, else once); repeat
// count 1, or 0xFFFF endless for a negative count. The table's frame count
// is 8 bits wide: a table of more than kScheduleFrames frames is refused
// before (scheduleLimits); the table never holds more.
CanSendPlan::Schedule hardwareSchedule(const QList<CAN_SEND_MSG> &entries, int sendTimes, bool canfdDevice);
constexpr int kScheduleFrames = 255;
// How many frames hardwareSchedule puts into the table (before its cap).
qint64 scheduleFrameCount(const QList<CAN_SEND_MSG> &entries, int sendTimes);

// ------------------------------------------------------------ device limits

// What the device cannot send of the ticked rows as they stand, by row
// (DeviceLimits::canFrame): a CAN FD message, or one of more than 8 data
// bytes, on a classic device. Such a row is never sent cut into a classic
// frame. everyRow: the unticked rows too (the stand-alone image holds
// every row).
DeviceLimits::Report deviceLimits(const QList<Row> &rows, bool canfdDevice, bool everyRow = false);
// The same for one row.
void rowLimits(const Row &row, int index, bool canfdDevice, DeviceLimits::Report *lacks);
// The same for a database message sent as row `index`, ticked or not.
void messageLimits(const DBC_MESSAGE &msg, int index, bool canfdDevice, DeviceLimits::Report *lacks);
// The adapter's schedule of hardwareSchedule holding more frames than its
// table does, named after the page's count field `caption`.
void scheduleLimits(const QList<CAN_SEND_MSG> &entries, int sendTimes, const QString &caption,
                    DeviceLimits::Report *lacks);
// The ticked records' frames of the first 64, once: what a running table's
// first frames are replaced with.
CanSendPlan::Schedule scheduleUpdate(const QList<CAN_SEND_MSG> &entries, bool canfdDevice);

} // namespace DbcSend

#endif // DBCSENDLIST_H
