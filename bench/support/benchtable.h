#ifndef BENCHTABLE_H
#define BENCHTABLE_H

// The table refresh of the bus view benchmarks: a record file whose newest
// records are real ones, and a refresh of the newest rows of a view's model.

#include <QFile>
#include <QModelIndex>
#include <QString>

#include <benchmark/benchmark.h>

// Makes `file` a record file of `records` records of Rec whose last 200 (or
// all, when fewer) are make(0), make(1), ...; the ones before are zeros.
template <class Rec, class Make>
void writeSparseRecords(const QString &file, qint64 records, Make make)
{
    QFile f(file);
    f.open(QIODevice::ReadWrite | QIODevice::Truncate);
    f.resize(records * qint64(sizeof(Rec)));
    const qint64 tail = qMin<qint64>(records, 200);
    f.seek((records - tail) * qint64(sizeof(Rec)));
    for (qint64 i = 0; i < tail; ++i) {
        const Rec m = make(int(i));
        f.write(reinterpret_cast<const char *>(&m), sizeof m);
    }
}

// Each iteration refreshes the newest 40 rows of `model`: the record count
// the view reads each tick, then every visible cell's text and colours.
template <class Model>
void refreshNewestRows(benchmark::State &state, Model &model)
{
    const int rows = 40;
    model.setRowCount(rows);
    const int cols = model.columnCount();
    for (auto _ : state) {
        const qulonglong total = model.recordCount();
        model.setRowOffset(total - rows);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const QModelIndex idx = model.index(r, c);
                benchmark::DoNotOptimize(model.data(idx, Qt::DisplayRole));
                benchmark::DoNotOptimize(model.data(idx, Qt::ForegroundRole));
                benchmark::DoNotOptimize(model.data(idx, Qt::BackgroundRole));
            }
        }
    }
}

#endif // BENCHTABLE_H
