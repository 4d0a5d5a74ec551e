#ifndef EUCANSENDRECORDS_H
#define EUCANSENDRECORDS_H

// The EUCAN_MSG requests of the EUCAN send page, built without widgets:
// FrameTimeUs = period (µs), Cmd = 0 "HD4读数据", 1 "HD4写数据", 2
// "HD3读数据", 3 "HD3写数据", SendTimes = sends per pass, BreakBits = the
// channel's configured break, DLC = data length - 1, MemAddr, DevAddr
// (0..31), Data = at most 20 bytes, the rest zero.
//
//  - A single request is sent once per pass.
//  - A list row (the list file's fields: select, command index, storage
//    address, device address, data length "1".."16", data, period, count,
//    remark) needs a count of 1..65535 (a count outside is refused with the
//    reason, never cut to 16 bits) and a command 0..3.
//  - A list send takes the checked rows among the first 1024.
// Durations are 64-bit milliseconds.
//
// Plain functions, any thread.

#include "podlink_eucan.h"

#include "sendrecordlist.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace EucanSendRecords {

constexpr int kMaxData = 20;
constexpr int kMaxListRows = PODLINK_EUCAN_LIST_MAX;
constexpr int kMaxRowCount = 65535;
constexpr int kFields = 9;

// The commands by index, in the order of the command box.
enum Command { Hd4Read = 0, Hd4Write = 1, Hd3Read = 2, Hd3Write = 3 };
inline bool isReadCommand(int cmd) { return cmd == Hd4Read || cmd == Hd3Read; }

EUCAN_MSG singleRecord(int cmd, int memAddr, int devAddr, int dlc, const QString &dataText, qint64 periodUs,
                       quint8 breakBits);
bool rowRecord(const QStringList &fields, quint8 breakBits, EUCAN_MSG *out, QString *error = nullptr);

using ListBuild = SendRecordList<EUCAN_MSG>;
ListBuild listRecords(const QList<QStringList> &rows, quint8 breakBits);

// The end timer of `passes` passes of `passUs` each: 0 for none (passes of
// 0 or -1 or an empty pass).
qint64 durationMs(qint64 passUs, qint64 passes);

} // namespace EucanSendRecords

#endif // EUCANSENDRECORDS_H
