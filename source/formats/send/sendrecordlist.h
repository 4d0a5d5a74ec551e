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

#include <limits>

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
// none (passes of 0 or -1, or an empty pass); a product beyond 64 bits is
// capped at the largest value rather than wrapped.
inline qint64 sendDurationMs(qint64 passUs, qint64 passes)
{
    if (passes <= 0 || passUs <= 0)
        return 0;
    const quint64 perPassMs = quint64(passUs) / 1000;
    const quint64 restUs = quint64(passUs) % 1000;
    const quint64 p = quint64(passes);
    if (perPassMs && p > quint64(std::numeric_limits<qint64>::max()) / perPassMs)
        return std::numeric_limits<qint64>::max();
    // p * restUs / 1000 without forming p * restUs (which may pass 64 bits).
    const quint64 rest = (p / 1000) * restUs + (p % 1000) * restUs / 1000;
    const quint64 whole = p * perPassMs;
    return whole > quint64(std::numeric_limits<qint64>::max()) - rest ? std::numeric_limits<qint64>::max()
                                                                      : qint64(whole + rest);
}

#endif // SENDRECORDLIST_H
