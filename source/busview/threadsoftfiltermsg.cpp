/*
 * Copies the records that pass a filter from one record file to another on a worker thread, then
 * completes the copy in the control's thread. SoftFilterControl owns the pass, forwards its
 * progress and, on its end report, joins the thread and filters whatever the source gained
 * meanwhile. The processed position and the counters carry over from the worker to that last step,
 * so it continues where the worker left off. A generation number ties each queued report to its
 * pass.
 */
#include "threadsoftfiltermsg.h"

#include "filterpass.h"
#include "logfile.h"
#include "metatypes.h"
#include "recordfile.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMutexLocker>

#include <vector>

// ---------------------------------------------------------------------------
// The thread

ThreadSoftFilterMsg::ThreadSoftFilterMsg(RecordFile *filteredFile, RecordFile *sourceFile, QMutex *mutex,
                                         int recordSize, RecordFilter recordFilter)
    : pFilteredFile(filteredFile), pSourceFile(sourceFile), pMutex(mutex), recSize(recordSize),
      filter(std::move(recordFilter))
{
    // The end report carries MSG_NUM through queued connections.
    registerCoreMetaTypes();
}

ThreadSoftFilterMsg::~ThreadSoftFilterMsg()
{
    // The flag goes first so that wait() is short; run() uses members that are destroyed right
    // after this body.
    stopFilter();
    wait();
}

void ThreadSoftFilterMsg::run()
{
    QElapsedTimer timer;
    timer.start();
    processed = 0;
    counts = MSG_NUM();
    const int r = recordSize();

    // Buffers and copies are laid out in steps of r bytes, so both files must agree with it. The
    // end is still reported, because SoftFilterControl releases a pass only on that signal or in
    // stop().
    if (!filter || !pSourceFile || !pFilteredFile || pSourceFile->recordSize() != r
        || pFilteredFile->recordSize() != r) {
        qCWarning(logData) << "soft filter: record files missing or of the wrong record size";
        emit currentProcess(0);
        emit filterMsgEnd(0, counts);
        return;
    }

    qCDebug(logData) << "Soft filter reads" << pSourceFile->count() * r << "bytes";
    // A controller cuts the file before starting; cut here only when needed
    // so that a reader of the empty file is never disturbed.
    if (pFilteredFile->count() != 0)
        pFilteredFile->clear();

    FilterPass::Result result = FilterPass::run(
        *pSourceFile, *pFilteredFile, pMutex, runFlag,
        [this](const char *in, int n, char *out) { return filterRecords(in, n, out, counts); },
        [this](qint64 written) { emit currentProcess(int(written)); }, progressIntervalMs);
    // This is the source index at which passEnded() resumes reading.
    processed = result.processed;
    if (result.readFailed)
        qCWarning(logData) << "soft filter: reading" << pSourceFile->fileName() << "failed after"
                           << processed << "records";
    if (result.writeFailed)
        qCWarning(logData) << "soft filter: writing" << pFilteredFile->fileName() << "failed:"
                           << pFilteredFile->lastError();

    qCDebug(logData) << "Soft filter went through" << processed << "records";
    const int n = int(pFilteredFile->count());
    emit currentProcess(n);
    emit filterMsgEnd(n, counts);
    qCDebug(logData) << "Soft filter" << (runFlag.load() ? "finished" : "stopped") << "after" << timer.elapsed()
                     << "ms";
}

// ---------------------------------------------------------------------------
// One pass at a time

SoftFilterControl::SoftFilterControl(QObject *parent)
    : QObject(parent)
{
    registerCoreMetaTypes();
}

SoftFilterControl::~SoftFilterControl()
{
    stop();
}

void SoftFilterControl::start(ThreadSoftFilterMsg *newPass)
{
    stop();
    if (!newPass)
        return;
    pass.reset(newPass);
    // Taken after stop() has raised the number: from 0 it becomes 1 and this pass keeps 1, so
    // after the next stop() its late reports no longer match 2.
    const quint64 gen = passGeneration;
    if (RecordFile *filtered = pass->filteredFile())
        filtered->clear();
    // With this as context the lambda runs in the control's thread, so pass and passGeneration
    // need no lock.
    connect(pass.get(), &ThreadSoftFilterMsg::currentProcess, this, [this, gen](int process) {
        if (gen == passGeneration && pass)
            emit currentProcess(process);
    });
    connect(pass.get(), &ThreadSoftFilterMsg::filterMsgEnd, this,
            [this, gen](int, MSG_NUM) { passEnded(gen); });
    pass->start(QThread::InheritPriority);
}

void SoftFilterControl::stop()
{
    ++passGeneration; // reports already queued by the old pass are dropped
    if (!pass)
        return;
    pass->stopFilter();
    pass->wait();
    pass.reset();
}

void SoftFilterControl::passEnded(quint64 gen)
{
    if (gen != passGeneration || !pass)
        return;
    // The end signal is emitted from inside run(), so the thread may still be finishing when it
    // arrives here.
    pass->wait();
    std::unique_ptr<ThreadSoftFilterMsg> done = std::move(pass);
    ++passGeneration;

    // Records appended after the pass's last size reading: the view has not
    // written them to the filtered file, so filter them now, before the view
    // takes over.
    MSG_NUM num = done->msgCounts();
    RecordFile *source = done->sourceFile();
    RecordFile *filtered = done->filteredFile();
    // If the pass examined 5000 records and the source now holds 5003, this loop reads records
    // 5000 to 5002 and ends on the following empty read.
    qint64 next = done->processedCount();
    if (source && filtered && source->recordSize() == done->recordSize()) {
        const int r = done->recordSize();
        std::vector<char> in(size_t(FilterPass::ChunkRecords) * size_t(r));
        std::vector<char> out(in.size());
        for (;;) {
            qint64 got = 0;
            {
                // The lock covers just the read, so the view's appends don't wait for filtering
                // and writing.
                QMutexLocker lock(done->mutex());
                got = source->readRange(next, FilterPass::ChunkRecords, in.data());
            }
            if (got <= 0)
                break;
            next += got;
            const int kept = done->filterRecords(in.data(), int(got), out.data(), num);
            if (!filtered->append(out.data(), kept))
                break;
        }
    }
    const int n = filtered ? int(filtered->count()) : 0;
    // The old pass is gone before the signals go out, so a receiver may call start() from its
    // slot.
    done.reset();
    emit currentProcess(n);
    emit filterMsgEnd(n, num);
}
