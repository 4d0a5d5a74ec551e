#include "filterpass.h"

#include "recordfile.h"

#include <QElapsedTimer>
#include <QMutexLocker>

#include <vector>

FilterPass::Result FilterPass::run(RecordFile &source, RecordFile &target, QMutex *sourceMutex,
                                   const std::atomic<bool> &runFlag, const ChunkFilter &filter,
                                   const Progress &progress, int progressIntervalMs)
{
    Result result;
    const int recordSize = source.recordSize();
    if (recordSize <= 0)
        return result;

    std::vector<char> in(size_t(ChunkRecords) * size_t(recordSize));
    std::vector<char> out(in.size());
    QElapsedTimer sinceProgress;
    qint64 reportedStep = 0; // highest multiple of ProgressStep reported

    qint64 total = 0;
    {
        QMutexLocker lock(sourceMutex);
        total = source.count();
    }
    while (result.processed < total && runFlag.load(std::memory_order_relaxed)) {
        qint64 got = 0;
        {
            QMutexLocker lock(sourceMutex);
            got = source.readRange(result.processed, ChunkRecords, in.data());
            total = source.count();
        }
        if (got <= 0) {
            result.readFailed = true;
            break;
        }
        result.processed += got;
        const int kept = filter(in.data(), int(got), out.data());
        if (kept > 0) {
            if (!target.append(out.data(), kept)) {
                result.writeFailed = true;
                break;
            }
            result.written += kept;
        }
        const qint64 step = result.written / ProgressStep;
        if (progress && step > reportedStep) {
            if (progressIntervalMs <= 0) {
                for (qint64 s = reportedStep + 1; s <= step; ++s)
                    progress(s * ProgressStep);
                reportedStep = step;
            } else if (!sinceProgress.isValid() || sinceProgress.elapsed() >= progressIntervalMs) {
                progress(step * ProgressStep);
                reportedStep = step;
                sinceProgress.start();
            }
        }
    }
    return result;
}
