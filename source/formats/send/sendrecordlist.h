#ifndef SENDRECORDLIST_H
#define SENDRECORDLIST_H

// The records of a list send whose adapter plays the checked rows itself:
// the checked rows (the fields of a list-file record, field 0 the select
// box: "1" checked, empty or "0" not) among the first `maxRows`, each built
// by the bus. The first checked row that cannot be built stops the build
// with its reason and row, and nothing is kept. One pass lasts the sum of
// each record's period × count.
//
// Plain functions, any thread.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

template <typename Record>
struct SendRecordList
{
    QVector<Record> records;
    qint64 passUs = 0; // one pass: the sum of period × count
    QString error;     // set when a checked row was refused
    int errorRow = -1; // 0-based row of the refusal
};

// `build(fields, &record, &error)` builds a row's record (false with the
// reason when it cannot); `recordUs(record)` is the record's share of a
// pass in µs.
template <typename Record, typename Build, typename RecordUs>
SendRecordList<Record> buildSendRecordList(const QList<QStringList> &rows, int maxRows, Build build,
                                           RecordUs recordUs)
{
    SendRecordList<Record> b;
    const int n = qMin(rows.size(), maxRows);
    for (int i = 0; i < n; ++i) {
        const QStringList &row = rows.at(i);
        if (row.isEmpty() || row.at(0).isEmpty() || row.at(0) == QLatin1String("0"))
            continue;
        Record m;
        if (!build(row, &m, &b.error)) {
            b.errorRow = i;
            b.records.clear();
            b.passUs = 0;
            return b;
        }
        b.records.append(m);
        b.passUs += recordUs(m);
    }
    return b;
}

// The end timer of a send of `passes` passes lasting `passUs` each: 0 for
// none (passes of 0 or -1, or an empty pass).
inline qint64 sendDurationMs(qint64 passUs, qint64 passes)
{
    if (passes <= 0 || passUs <= 0)
        return 0;
    return passes * passUs / 1000;
}

#endif // SENDRECORDLIST_H
