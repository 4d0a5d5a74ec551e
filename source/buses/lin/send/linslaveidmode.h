#ifndef LINSLAVEIDMODE_H
#define LINSLAVEIDMODE_H

// What the slave response dialog (DialogSetIDMode) makes of its 64 table
// rows, and back: the adapter's slave table (one LIN_EX_MSG per LIN ID) and
// the response streams. Free of widgets; the dialog reads its rows into Row
// values and hands them here.
//
// A checked row becomes a record: MsgType 3 (slave write; 0x83 when it
// answers once) or 4 (slave read), CheckType 0 classic / 1 enhanced, PID the
// bare ID, Data the row's hexadecimal bytes (at most as many as the row's
// single-frame length) and DataLen their number. A slave-write row whose data
// holds more bytes than its single-frame length is a response stream
// instead: its whole byte sequence goes to the adapter on its own
// (LIN_EX_SetSlaveRespData), to be served that many bytes per header,
// cyclically or once. The adapter's byte count is 8 bits wide: a stream of
// more than 255 bytes is refused (listed in `refused`), never cut. A checked
// slave-write row whose data is no hex bytes (HexField) refuses the whole
// table: `dataRefusal` says which row and part, and nothing is built.
//
// Plain functions; safe from any thread.

#include "podlink_types.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

namespace LinSlaveIdMode {

constexpr int kIds = 64;
constexpr int kMaxStream = 255;

struct Row
{
    bool checked = true;
    bool slaveWrite = false; // "从机写"; else "从机读"
    int checkType = 0;       // 0 classic, 1 enhanced
    int length = 8;          // single-frame length, 1..8
    QString data;            // hexadecimal bytes separated by blanks
    bool once = false;       // "单次响应"
};

struct Stream
{
    uint8_t id = 0;
    uint8_t frameLength = 8;
    QByteArray bytes;
    uint8_t checkType = 0;
    int times = -1; // -1 cyclic, 1 once
};

struct Build
{
    QVector<LIN_EX_MSG> records; // in ID order
    QList<Stream> streams;
    QList<int> refused;          // IDs whose stream is longer than 255 bytes
    // Every checked row's record, by ID (what the device record keeps),
    // streams and refused rows included.
    QVector<LIN_EX_MSG> table;   // 64 entries; valid[id] tells which were set
    QVector<bool> valid;
    // Non-empty: the refusal of the first checked slave-write row whose data
    // does not read (HexField::refusal; its row is the ID); nothing else is set.
    QString dataRefusal;
};

// Rows 0..63 (row n for ID n); fewer rows count as unchecked.
Build build(const QList<Row> &rows);

// A row as a record read back from the adapter shows it: type by MsgType
// without bit 7 (3 slave write, else slave read), checksum model bit 0,
// answer once by bit 7, the data of a slave write (at most 8 bytes), the
// length (8 when DataLen is 0). `checked` is left as in `keep`.
Row rowOf(const LIN_EX_MSG &record, const Row &keep);

} // namespace LinSlaveIdMode

#endif // LINSLAVEIDMODE_H
