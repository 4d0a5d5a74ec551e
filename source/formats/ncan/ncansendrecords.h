#ifndef NCANSENDRECORDS_H
#define NCANSENDRECORDS_H

// The NCAN_MSG frames of the NCAN send page, built without widgets: bytes
// 0-3 the period (µs), byte 4 the sends per pass, byte 5 the channel's
// configured break, ReadFlag 0 "写数据" / 1 "读数据", DLT, DLEN, DataNum 0,
// Addr and Cmd (0..63), Data at most 96 bytes, the rest zero.
//
//  - A single frame is sent once per pass.
//  - A list row (the list file's fields: select, "写数据"/"读数据", address,
//    command, DLT, DLEN, data, period, count, remark) needs a count of
//    1..255 (a count outside is refused with the reason, never cut to
//    8 bits).
//  - A list send (and "更新数据") takes the checked rows among the first 1024.
// Durations are 64-bit milliseconds.
//
// Plain functions, any thread.

#include "podlink_ncan.h"

#include "sendrecordlist.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace NcanSendRecords {

constexpr int kMaxData = 96;
constexpr int kMaxListRows = PODLINK_NCAN_LIST_MAX;
constexpr int kMaxRowCount = 255;
constexpr int kFields = 10;

NCAN_MSG singleRecord(bool read, int addr, int cmd, int dlt, int dlen, const QString &dataText, qint64 periodUs,
                      quint8 breakBits);
// The read choice of a row's text ("读数据" in the current language).
bool isReadText(const QString &text);
bool rowRecord(const QStringList &fields, quint8 breakBits, NCAN_MSG *out, QString *error = nullptr);

using ListBuild = SendRecordList<NCAN_MSG>;
ListBuild listRecords(const QList<QStringList> &rows, quint8 breakBits);

qint64 durationMs(qint64 passUs, qint64 passes);

} // namespace NcanSendRecords

#endif // NCANSENDRECORDS_H
