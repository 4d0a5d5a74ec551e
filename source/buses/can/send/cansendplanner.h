#ifndef CANSENDPLANNER_H
#define CANSENDPLANNER_H

// What a CAN send page turns its panel and rows into, without widgets: send
// records for the engine, hardware schedule arguments, rows from frames of a
// trace view or a raw file, raw records from rows, and the frame lists the
// list-file sender sends.
//
// A row is a row field list in the list-file layout (12 fields, RowField):
// select, ID (hex), length, data (hex bytes), frame type, CAN type, frame
// format, delay (ms), send count, comment, E2E, DID (hex). Texts are
// compared in their translated form (CanSendText). A combo text that is none
// of its box's entries counts as the box's first entry, as the page's combo
// boxes show it. Numbers that do not parse count as 0.
//
// Time stamps of raw records are µs everywhere; delays of rows and list
// files are ms.

#include "cansendmsg.h"
#include "canrawfile.h"
#include "devicelimits.h"
#include "devstate.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace CanSendPlan {

enum RowField {
    FSelect,
    FId,
    FLength,
    FData,
    FFrameType,
    FCanType,
    FFrameFormat,
    FDelay,
    FSendCount,
    FComment,
    FE2E,
    FDid,
    RowFieldCount,
};

// Rows taken from a raw file at most.
constexpr int kRawImportMaxRows = 1000;
// Frames the adapter's schedule table holds.
constexpr int kScheduleMax = 64;
// Records a raw export or a list-file sender's list holds at most (send
// counts multiply rows; a typed count of millions must not exhaust memory).
constexpr int kMaxListRecords = 1000000;

// The single-send panel's settings.
struct Panel
{
    uint32_t id = 0;
    int frameTypeIndex = 0;   // 0 standard, 1 extended
    int canTypeIndex = 0;     // 0 CAN, 1 CANFD, 2 CANFD with bit-rate switch
    int frameFormatIndex = 0; // 0 data, 1 remote
    QString lengthText = QStringLiteral("8");
    QString dataText;
    int periodMs = 0;
    int sendTimes = 1;        // repetitions
    int msgNum = 1;           // frames per repetition
    int intervalMs = 0;
    bool idIncrease = false;
    bool dataIncrease = false;
    int dataIncreaseStart = 0;
    int dataIncreaseBytes = 1;
    bool e2e = false;
    uint32_t did = 0;
};

// Data bytes of a hex text (HexField): at most maxBytes; none when a part
// is no byte. Sends refuse such texts first (rowDataRefusal, HexField).
QVector<uint8_t> parseHexBytes(const QString &text, int maxBytes);
// The refusal of the first selected row whose data field is no hex bytes
// (HexField::refusal) or that holds a value outside its field's range
// (CanListFile::fieldRanges, ListFile::rowRefusal), with its 0-based index
// in `row`; empty when every selected row reads. Sends refuse such a list
// first: the records below take the values of a row as they stand, never
// cut or masked into range.
QString rowDataRefusal(const QList<QStringList> &rows, int *row = nullptr);
// The same for one row (0-based `index`, named in the refusal), selected
// or not: its row send refuses it so.
QString rowRefusal(const QStringList &row, int index);
// Bytes as upper-case two-digit hex joined by single blanks.
QString hexBytes(const uint8_t *data, int length);

// Entry index of a combo text: its index among the entries, or 0.
int frameTypeIndex(const QString &text);
int canTypeIndex(const QString &text);
int frameFormatIndex(const QString &text);

// The device-and-channel entries of the send windows: one per started
// CAN-port channel carrying plain CAN, device by device
// (canChannelEntryText).
QStringList channelEntries(const QList<DEV_STATE> &devices);

// True when the channel names an E2E library file that exists.
bool e2eLibraryExists(const DEV_STATE &dev, int channel);

// How rows are about to reach the adapter: sent by the page's engine, played
// by the adapter's schedule table (its count fields: 8 bits on a classic
// device, 16 on a CAN FD one), written into an offline image, or exported as
// raw records for the device.
enum class Use { Engine, Schedule, Offline, RawExport };
// What the device cannot send of row `index` as it is written: a CAN FD type
// or more than 8 data bytes on a classic device, a send count past the
// schedule's field (DeviceLimits). Added to `lacks`.
void rowLimits(const QStringList &row, int index, const DEV_STATE &dev, Use use, DeviceLimits::Report *lacks);
// The same for every selected row, in order.
DeviceLimits::Report deviceLimits(const QList<QStringList> &rows, const DEV_STATE &dev, Use use);
// The schedule's repetition field holds 0xFFFE at most (0xFFFF: endless).
constexpr int kScheduleMaxRepeat = 0xFFFE;
// A list repetition past it, named after the page's field `caption`.
void repeatLimits(int listSendTimes, const QString &caption, DeviceLimits::Report *lacks);

CAN_SEND_MSG recordFromPanel(const Panel &panel, const DEV_STATE &dev);
// A row as a send record, its values as they stand: its length, data and
// send count are never cut into what the device takes (rowLimits refuses
// such rows before a send); a count the schedule's field cannot hold leaves
// that field 0. e2eAllowed: the list is sent in software and the channel has
// an E2E library.
CAN_SEND_MSG recordFromRow(const QStringList &row, const DEV_STATE &dev, bool e2eAllowed);
// The records of the selected rows, in order.
QList<CAN_SEND_MSG> selectedRecords(const QList<QStringList> &rows, const DEV_STATE &dev, bool e2eAllowed);

// A row for a frame taken from a trace view: selected, delay 0, send count
// 1, no comment; withE2E adds E2E off and DID 0.
QStringList rowFromFrame(const CAN_MSG &msg, bool withE2E);
QStringList rowFromFrame(const CANFD_MSG &msg, bool withE2E);

// The adapter's schedule table for the selected records: the first 64 at
// most, each with its period in ms in the time stamp and its send count in
// the spare bytes; repeat 0xFFFF (endless) for a negative list count, else
// the count (a count past kScheduleMaxRepeat is refused first, repeatLimits).
struct Schedule
{
    QVector<CANFD_MSG> canfd;
    QVector<CAN_MSG> can;
    uint8_t count = 0;
    uint16_t repeat = 0;
    int left = 0; // records beyond the table
};
Schedule schedule(const QList<CAN_SEND_MSG> &records, int listSendTimes, bool canfdDevice);

// Rows of a raw file's records, the first kRawImportMaxRows: selected,
// delay = the time since the previous record in whole ms (0 for the first),
// send count 1.
QList<QStringList> rowsFromRaw(const CanRawFile::Content &raw);
// What the device cannot send of a raw file's records as they are (CAN FD
// records on a classic device), by frame.
DeviceLimits::Report rawLimits(const CanRawFile::Content &raw, const DEV_STATE &dev);

// Raw records of the selected rows: each written send-count times (none for
// 0 or less) with the running time (µs) advanced by the row's delay first.
// At most maxRecords; `cut` tells whether records were left out.
QVector<CANFD_MSG> rawFdFromRows(const QList<QStringList> &rows, bool *cut = nullptr, int maxRecords = kMaxListRecords);
QVector<CAN_MSG> rawCanFromRows(const QList<QStringList> &rows, bool *cut = nullptr, int maxRecords = kMaxListRecords);

// The frame of a list-file row as the list-file sender and raw export read
// it: identifier with bit 31 extended and bit 30 remote, length (at most
// 64), data, CAN FD flags of the CAN type; time stamps 0.
CANFD_MSG fdFrameOfRow(const QStringList &row);

// Frame lists for the list-file sender, each record's 32-bit time stamp the
// delay in ms to keep after it.
// From list-file records: rows of fewer than 9 fields and rows whose select
// field is "0" are skipped; a row goes in send-count times (9-field rows of
// older files: once). At most maxRecords; `cut` tells whether records were
// left out.
QList<CANFD_MSG> fdFramesFromRows(const QList<QStringList> &rows, bool *cut = nullptr, int maxRecords = kMaxListRecords);
QList<CAN_MSG> canFramesFromRows(const QList<QStringList> &rows, bool *cut = nullptr, int maxRecords = kMaxListRecords);
// From raw records (of either size, converted): delay = time to the next
// record in whole ms, 0 for the last.
QList<CANFD_MSG> fdFramesFromRaw(const CanRawFile::Content &raw);
QList<CAN_MSG> canFramesFromRaw(const CanRawFile::Content &raw);

} // namespace CanSendPlan

#endif // CANSENDPLANNER_H
