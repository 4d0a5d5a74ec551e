#ifndef FILTERPASS_H
#define FILTERPASS_H

#include <QtGlobal>

#include <atomic>
#include <functional>

class QMutex;
class RecordFile;

// One rebuild of a filtered record file from an all-records file, for any
// record size and predicate: the source is read in chunks under the view's
// file mutex (the lock covers only the read and the size reading), the
// passing records of a chunk are appended to the target with one write
// outside the lock, and the pass keeps going until it has caught up with the
// growing source or its run flag is cleared.
class FilterPass
{
public:
    // Copies the passing records of `n` records at `in` to `out` (room for n)
    // and returns how many it copied. Counting is the filter's business.
    using ChunkFilter = std::function<int(const char *in, int n, char *out)>;
    // Told the number of records in the target.
    using Progress = std::function<void(qint64 written)>;

    struct Result
    {
        qint64 processed = 0; // source records examined
        qint64 written = 0;   // records appended to the target
        bool readFailed = false;
        bool writeFailed = false;
    };

    static constexpr int ChunkRecords = 1000;
    static constexpr int ProgressStep = 100;

    // Runs the pass. The target must be empty (the caller cuts it). Progress
    // is reported for every multiple of ProgressStep records written, but not
    // more often than once per `progressIntervalMs` (0: every multiple); the
    // final count is left to the caller. A short read ends the pass: bytes
    // that were not read are never examined.
    static Result run(RecordFile &source, RecordFile &target, QMutex *sourceMutex,
                      const std::atomic<bool> &runFlag, const ChunkFilter &filter,
                      const Progress &progress, int progressIntervalMs);
};

#endif // FILTERPASS_H
