#ifndef SENTSENDRECORD_H
#define SENTSENDRECORD_H

// The 20-byte send records (SENT_MSG) that a SENT send page hands to the
// adapter, built from the values of its form and list rows, and the times a
// finite list runs. Free of widgets; the forms only collect the fields.
//
// Fast-channel records: bytes 0-3 the list period (ms; in 0.1 ms on adapters
// whose handle has bit 23 set), byte 4 the sends of the entry, byte 5 the
// kind (0x80: the adapter sends the frame, clear in SPC mode: it reads the
// sensor; 0x08: trigger times valid; frame type 1), byte 6 the nibble count
// in the high and the status in the low four bits, bytes 7-14 the data
// nibbles, bytes 16-19 the SPC trigger's total and low time in ticks.
// Serial-message records: byte 4 the sends, byte 5 the frame type 2, 3 or 4,
// byte 7 the ID, bytes 8-9 the data (type 2: byte 8 only).
//
// Plain functions; any thread.

#include "podlink_types.h"

#include <QString>
#include <QVector>

namespace SentSendRecord {

constexpr int kMaxNibbles = 8;
constexpr int kMaxListEntries = 64;

// A nibble text: hexadecimal groups separated by blanks, each giving one
// nibble (its low four bits: "1F" gives F); at most kMaxNibbles are used, an
// empty text gives one nibble 0. False when a group is no hexadecimal number
// (*bad receives it; the nibbles are then not to be sent).
bool parseNibbles(const QString &text, QVector<quint8> *nibbles, QString *bad = nullptr);
// A status text in base 2 ("1010" gives 0xA), its low four bits; a text
// that is no base-2 number gives 0.
quint8 parseStatus(const QString &text);

// The list period in the adapter's unit: ms, truncated; on adapters whose
// handle has bit 23 set tenths of a ms (12.5 gives 125).
quint32 periodUnits(double periodMs, int handle);

// MasterMode bit 7: SPC.
inline bool isSpc(quint8 masterMode)
{
    return (masterMode & 0x80) != 0;
}

// The single send: "发数据" (sendData) or "读数据" counts only in SPC mode;
// plain SENT sends 0x81 without trigger times.
SENT_MSG fastSingle(quint8 masterMode, bool sendData, const QVector<quint8> &nibbles, double triggerTotal,
                    double triggerLow);
// A list entry: kind 0x81 for "发数据" (0x01 for "读数据", which also leaves
// byte 6 at 0), OR 0x08 in SPC mode; sends clamped to 0..255.
SENT_MSG fastEntry(quint8 masterMode, bool sendData, int handle, double periodMs, double triggerTotal,
                   double triggerLow, quint8 status, const QVector<quint8> &nibbles, int sends);
// A serial message: type index 0 short (4-bit ID, 8-bit data), 1 enhanced
// (8-bit ID, 12-bit data), 2 enhanced (4-bit ID, 16-bit data); the sends as
// an 8-bit value (-1 gives 255). Only the low bits of ID and data that the
// record carries are taken.
SENT_MSG slowRecord(int typeIndex, int id, int data, int sends);
// ID and data maxima of a type index (15/255, 255/4095, 15/65535).
int slowIdMax(int typeIndex);
int slowDataMax(int typeIndex);

// How long a finite list runs, in ms (rounded up), computed without
// overflow: fast period × cycles × entries; serial period × 16 (type index
// 0) or 18 × cycles. 0 for negative or zero factors.
quint64 fastListMs(double periodMs, qint64 cycles, qint64 entries);
quint64 slowListMs(double periodMs, int typeIndex, qint64 cycles);

} // namespace SentSendRecord

#endif // SENTSENDRECORD_H
