#ifndef BENCHTABLE_H
#define BENCHTABLE_H

// The table refresh of the bus view benchmarks: a record file whose newest
// records are real ones, and a refresh of the newest rows of a view's model.
// Their goals: a record path takes at least 2 M records per CPU second
// (recordPathGoal); a refresh at the end of 10^8 records costs at most 1.2
// times what it costs at the end of 1000 (refreshNewestRows).

#include "benchgoal.h"

#include <QFile>
#include <QModelIndex>
#include <QString>

#include <benchmark/benchmark.h>

#include <set>
#include <string>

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

// The record path's goal: `records` per CPU second of this thread since
// `cpu0` at least 2 M, judged on the measured call of benchmark `name` with
// argument state.range(0), however few its iterations.
inline void recordPathGoal(benchmark::State &state, const char *name, qint64 records, double cpu0)
{
    const double cpu = BenchGoal::threadCpuSeconds() - cpu0;
    const double rate = cpu > 0 ? double(records) / cpu : 0;
    state.counters["records_per_cpu_s"] = rate;
    BenchGoal::atLeastAtEnd(BenchGoal::keyOf(name, {state.range(0)}), "record path, records per CPU second", rate,
                            2e6);
}

// Each iteration refreshes the newest 40 rows of `model`: the record count
// the view reads each tick, then every visible cell's text and colours.
// The CPU time per refresh is the figure `name`/<records in the model>;
// the one at 10^8 records is held to 1.2 times the one at 1000.
template <class Model>
void refreshNewestRows(benchmark::State &state, Model &model, const char *name)
{
    const int rows = 40;
    model.setRowCount(rows);
    const int cols = model.columnCount();
    const std::string base = name;
    static std::set<std::string> judged;
    if (judged.insert(base).second)
        BenchGoal::withinFactorAtEnd(base + "/100000000", base + "/1000", 1.2);
    const double cpu0 = BenchGoal::threadCpuSeconds();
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
    const double perRefresh = (BenchGoal::threadCpuSeconds() - cpu0) / double(qMax<qint64>(1, state.iterations()));
    state.counters["cpu_us_per_refresh"] = perRefresh * 1e6;
    BenchGoal::figure(base + "/" + std::to_string(qulonglong(model.recordCount())), perRefresh);
}

#endif // BENCHTABLE_H
