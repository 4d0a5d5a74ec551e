/*
 * Moves frames from the GUI thread to disk through a byte queue guarded by one mutex.
 * appendRecords() adds raw records tagged with their format; run() works in cycles that swap the
 * queue out and pass it to writeSegments() or, when sampling, take one record for writeRecords(),
 * which opens writers and splits files by count. After a failed write the unwritten records return
 * to the front of the queue through putBack(), which keeps their order, and a later cycle tries
 * again. stopSave() ends the loop, and one last cycle then writes what is left.
 */
#include "threadautosave.h"

#include "logfile.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>

std::shared_ptr<const AutoSaveFormat>
AutoSaveFormat::make(std::shared_ptr<const TraceRowFormat> rows, const QString &model, const QString &listTitle,
                     bool textRows, std::function<std::unique_ptr<TraceWriter>(TraceFormat)> busWriter,
                     bool titleTrailingComma)
{
    auto f = std::make_shared<AutoSaveFormat>();
    f->recordSize = rows->traceRecordSize();
    // Files go on across a new snapshot as long as it writes the same bytes.
    static std::atomic_int serial{0};
    // Each call with textRows takes a new serial, so no two such formats share a key and changed
    // display settings lead to a new file. Without it, model and record size alone decide.
    f->key = QStringLiteral("%1|%2|%3").arg(model).arg(f->recordSize).arg(textRows ? serial.fetch_add(1) : 0);
    f->createWriter = [rows, listTitle, busWriter, titleTrailingComma](TraceFormat type) -> std::unique_ptr<TraceWriter> {
        if (type == TraceFormat::Txt)
            return std::make_unique<DisplayListWriter>(rows, listTitle, true, titleTrailingComma);
        if (type == TraceFormat::Csv)
            return std::make_unique<DisplayListWriter>(rows, listTitle, false, titleTrailingComma);
        if (type == TraceFormat::Html)
            return nullptr; // not a recording format
        return busWriter(type);
    };
    return f;
}

bool AutoSaveFormat::isTextType(const QString &fileType)
{
    const TraceFormat f = traceFormatFromName(fileType);
    return f == TraceFormat::Csv || f == TraceFormat::Txt;
}

// m_inFormat copies the pointer before m_format moves it away; this rests on the order in which
// the class declares the two. Both start equal, so the first segment needs no change of format.
ThreadAutoSave::ThreadAutoSave(const AUTO_SAVE_SETTING &setting, std::shared_ptr<const AutoSaveFormat> format,
                               QObject *parent)
    : QThread(parent)
    , m_setting(setting)
    , m_inFormat(format)
    , m_format(std::move(format))
    , m_fileSn(setting.FileSn)
{
    qCDebug(logData) << "Auto-save set up, save type" << int(m_setting.SaveType) << ", at most"
                     << m_setting.SaveMsgMaxNum << "records per file";
}

ThreadAutoSave::~ThreadAutoSave()
{
    stopSave();
    // run() uses the members until its final cycle, so they must not be destroyed before it has
    // returned.
    wait();
}

// ------------------------------------------------------------ GUI thread

void ThreadAutoSave::appendRecords(const char *records, int count)
{
    if (count <= 0 || !records)
        return;
    QMutexLocker lock(&m_mutex);
    const int size = m_inFormat->recordSize;
    // Formats are compared by pointer, not by key: two with equal keys get separate segments, and
    // useFormat() decides later whether they share a file.
    if (m_queue.isEmpty() || m_queue.last().format != m_inFormat)
        m_queue.append(Segment{m_inFormat, QByteArray()});
    m_queue.last().bytes.append(records, count * size);
    m_queuedBytes += qint64(count) * size;
    if (m_queuedBytes > m_queueLimit)
        dropOldestLocked();
}

// The caller holds m_mutex. Whole records are taken from the front, so what remains is the newest
// data and still starts at a record boundary.
void ThreadAutoSave::dropOldestLocked()
{
    // Down to three quarters of the limit, so that dropping happens in large
    // steps and not at every batch.
    const qint64 target = m_queueLimit / 4 * 3;
    qint64 dropped = 0;
    while (m_queuedBytes > target && !m_queue.isEmpty()) {
        Segment &front = m_queue.first();
        const int size = front.format->recordSize;
        const qint64 records = front.bytes.size() / size;
        // Rounded up to whole records: 100 bytes above the target with 24-byte records gives (100
        // + 23) / 24 = 5 records, which frees 120 bytes.
        const qint64 want = (m_queuedBytes - target + size - 1) / size;
        if (want >= records) {
            m_queuedBytes -= front.bytes.size();
            dropped += records;
            m_queue.removeFirst();
        } else {
            front.bytes.remove(0, int(want * size));
            m_queuedBytes -= want * size;
            dropped += want;
        }
    }
    m_dropped += dropped;
    // One warning per episode; cycle() clears the flag once its writing has succeeded.
    if (!m_dropLogged) {
        m_dropLogged = true;
        qCWarning(logData) << "auto-save: the queue is full (the files cannot be written fast enough or at all);"
                           << "the oldest frames are dropped, now" << dropped;
    }
}

// Records already queued keep the format stored in their segment, so the change falls exactly
// between two batches. Null is ignored.
void ThreadAutoSave::setFormat(std::shared_ptr<const AutoSaveFormat> format)
{
    if (!format)
        return;
    QMutexLocker lock(&m_mutex);
    m_inFormat = std::move(format);
}

int ThreadAutoSave::recordSize() const
{
    QMutexLocker lock(&m_mutex);
    return m_inFormat->recordSize;
}

void ThreadAutoSave::stopSave()
{
    // The flag is set before the lock is taken, and run() tests it again under that lock before it
    // waits. The wake-up therefore cannot slip in between test and wait, which would delay the
    // stop by a cycle.
    m_run.store(false);
    QMutexLocker lock(&m_mutex);
    m_wake.wakeAll();
}

QStringList ThreadAutoSave::files() const
{
    QMutexLocker lock(&m_mutex);
    return m_files;
}

// ------------------------------------------------------------ writer thread

qint64 ThreadAutoSave::now() const
{
    if (m_nowMs)
        return m_nowMs();
    using namespace std::chrono;
    // A steady clock keeps the intervals right when the system time is changed.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void ThreadAutoSave::run()
{
    m_timerStart = now();
    m_lastFlush = m_timerStart;
    // Claims a file before any record arrives, so an unusable folder is reported at the start;
    // cycle() tries again while there is none.
    startNewFile();
    while (m_run.load()) {
        cycle(false);
        m_cycles.fetch_add(1);
        QMutexLocker lock(&m_mutex);
        if (m_run.load())
            m_wake.wait(&m_mutex, ulong(m_cycleMs));
    }
    // Records may have been queued since the last swap, so one more cycle takes them before the
    // file is closed.
    cycle(true);
    closeFile();
    qCDebug(logData) << "AutoSave end: written" << m_written.load() << "dropped" << m_dropped.load() << "lost"
             << m_lost.load();
}

// One pass of the writer: take the queue, write it, flush if due, then check the time split. With
// `last` set, sampling and the time split are passed over, so everything queued is written.
void ThreadAutoSave::cycle(bool last)
{
    const qint64 interval = qint64(qMax<int32_t>(m_setting.SaveTime, 1)) * 1000;
    if (!m_haveFile && !last)
        startNewFile();

    if (m_setting.SaveType == 2 && !last) {
        // Sampling: at the end of each interval the newest frame only.
        if (now() - m_timerStart > interval) {
            QVector<Segment> segments;
            {
                QMutexLocker lock(&m_mutex);
                segments.swap(m_queue);
                m_queuedBytes = 0;
            }
            // Goes from the newest segment backwards and stops at the first that holds a whole
            // record. With an empty queue the timer is not restarted, so the next frame to arrive
            // is written in the following cycle.
            for (int i = segments.size() - 1; i >= 0; --i) {
                const Segment &s = segments.at(i);
                const int size = s.format->recordSize;
                if (s.bytes.size() < size)
                    continue;
                // The newest record is the last `size` bytes: in a 240-byte segment of 24-byte
                // records it starts at byte 216.
                if (useFormat(s.format) && writeRecords(s.bytes.constData() + s.bytes.size() - size, 1)) {
                    // The timer restarts only after a successful write; a failed sample is tried
                    // again in the next cycle, not after another interval.
                    m_timerStart = now();
                    {
                        QMutexLocker lock(&m_mutex);
                        m_dropLogged = false;
                    }
                    segments.clear(); // the rest of the interval is dropped
                } else {
                    putBack(segments);
                }
                break;
            }
        }
    } else {
        QVector<Segment> segments;
        {
            QMutexLocker lock(&m_mutex);
            segments.swap(m_queue);
            m_queuedBytes = 0;
        }
        if (writeSegments(segments, last)) {
            QMutexLocker lock(&m_mutex);
            m_dropLogged = false;
        }
    }

    // What was appended reaches the disk once a second, or as soon as a
    // flush's worth has gathered, and at the end: a slow bus costs a write a
    // second, not one per cycle.
    const bool flushDue = last || m_unflushedBytes >= kFlushBytes || now() - m_lastFlush >= kFlushMs;
    if (m_writer && flushDue) {
        m_unflushedBytes = 0;
        m_lastFlush = now();
        if (!m_writer->flush()) {
            failed(m_fileName, m_writer->errorString());
            m_writer.reset();
            m_haveFile = false;
        }
    }
    if (m_setting.SaveType == 0 && !last && now() - m_timerStart > interval) {
        // A file without records is kept and only the timer restarts, so a silent bus leaves no
        // row of empty files.
        if (m_fileRecords > 0) {
            closeFile();
            startNewFile();
        }
        m_timerStart = now();
    }
}

bool ThreadAutoSave::writeSegments(QVector<Segment> &segments, bool last)
{
    for (int i = 0; i < segments.size(); ++i) {
        Segment &s = segments[i];
        const int size = s.format->recordSize;
        const qint64 count = s.bytes.size() / size;
        qint64 done = 0;
        bool ok = useFormat(s.format);
        while (ok && done < count) {
            // writeRecords() can fail after part of its records is written, so progress is read
            // from m_written. If 300 of 1,000 were written, `done` is 300 and only the other 700
            // go back.
            const qint64 before = m_written.load();
            ok = writeRecords(s.bytes.constData() + done * size, qMin<qint64>(count - done, 1 << 20));
            done += m_written.load() - before;
        }
        if (ok)
            continue;
        s.bytes.remove(0, int(done * size));
        // Segments before this one are fully written; this one, now shortened, and all later ones
        // are still to do.
        QVector<Segment> rest = segments.mid(i);
        if (last) {
            qint64 lost = 0;
            for (const Segment &r : qAsConst(rest))
                lost += r.bytes.size() / r.format->recordSize;
            m_lost += lost;
            qCWarning(logData) << "auto-save: at the end" << lost << "frames could not be written";
        } else {
            putBack(rest);
        }
        return false;
    }
    return true;
}

bool ThreadAutoSave::writeRecords(const char *data, qint64 count)
{
    const int size = m_format->recordSize;
    // With a limit of 0 the files are not split by count.
    const bool countSplit = (m_setting.SaveType == 1 || m_setting.SaveType == 2) && m_setting.SaveMsgMaxNum > 0;
    qint64 done = 0;
    while (done < count) {
        if (!m_haveFile && !startNewFile())
            return false;
        // The writer is made with the first record, not with the file, so a format that changes
        // before then can still use the claimed file.
        if (!m_writer) {
            const TraceFormat format = traceFormatFromName(m_setting.FileTypeStr);
            std::unique_ptr<TraceWriter> writer = m_format->createWriter(format);
            // m_haveFile stays set, since a new file would have the same type; otherwise each
            // retry would leave another empty file.
            if (!writer) {
                failed(m_fileName, tr("不支持的文件类型：%1").arg(m_setting.FileTypeStr));
                return false;
            }
            if (!writer->open(m_fileName, true)) {
                failed(m_fileName, writer->errorString());
                m_haveFile = false;
                return false;
            }
            m_writer = std::move(writer);
        }
        qint64 n = count - done;
        // Fills the file exactly to its limit: with a limit of 1,000, 900 in the file and 250 to
        // write, 100 go here and 150 into the next file. The lower bound of 1 keeps the loop
        // moving.
        if (countSplit)
            n = qMin<qint64>(n, qMax<qint64>(1, qint64(m_setting.SaveMsgMaxNum) - m_fileRecords));
        if (!m_writer->append(data + done * size, int(n))) {
            failed(m_fileName, m_writer->errorString());
            // The file is given up; what reached it stays there.
            m_writer.reset();
            m_haveFile = false;
            return false;
        }
        done += n;
        m_fileRecords += n;
        m_written += n;
        m_unflushedBytes += n * size;
        succeeded();
        // The result of startNewFile() is not needed here: the records are written, and the next
        // pass or cycle tries again if no file could be made.
        if (countSplit && m_fileRecords >= qint64(m_setting.SaveMsgMaxNum)) {
            closeFile();
            startNewFile();
        }
    }
    return true;
}

bool ThreadAutoSave::useFormat(const std::shared_ptr<const AutoSaveFormat> &format)
{
    if (format == m_format)
        return true;
    const bool sameBytes = m_format && format->key == m_format->key;
    // Set before the new file is tried: if that fails, the retry finds the format current and
    // writeRecords() makes the file.
    m_format = format;
    // With equal keys an open writer goes on with the formatter it was made with; the newer one
    // serves from the next file.
    if (sameBytes || (!m_writer && m_fileRecords == 0))
        return true; // the file goes on (or has no record yet)
    closeFile();
    return startNewFile();
}

bool ThreadAutoSave::startNewFile()
{
    // A file is claimed by creating it exclusively: another view, another
    // run or another program may write into the same folder with the same
    // prefix, and a name that exists is never reopened; the next free one is
    // taken instead.
    QString name;
    QString error;
    bool created = false;
    // A name can be taken between the check in nextFileName() and the exclusive open; the limit of
    // 1,000 tries ends the loop in any case.
    for (int attempt = 0; attempt < 1000 && !created; ++attempt) {
        name = nextFileName();
        const QString dir = QFileInfo(name).path();
        if (!QFileInfo(dir).isDir())
            QDir().mkpath(dir);
        QFile file(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.close();
            created = true;
        } else if (!QFileInfo::exists(name)) {
            error = file.errorString();
            break; // not a name taken meanwhile: the folder is the fault
        } else {
            error = tr("文件已存在");
        }
    }
    if (!created) {
        failed(name, error);
        m_haveFile = false;
        return false;
    }
    m_fileName = name;
    m_haveFile = true;
    m_fileRecords = 0;
    {
        QMutexLocker lock(&m_mutex);
        m_files << name;
    }
    qCDebug(logData) << "AutoSave file" << QFileInfo(name).absoluteFilePath();
    return true;
}

// A file that got no record has no writer; it is only let go and stays empty on disk.
void ThreadAutoSave::closeFile()
{
    if (m_writer) {
        if (!m_writer->close())
            failed(m_fileName, m_writer->errorString());
        m_writer.reset();
    }
    m_haveFile = false;
}

QString ThreadAutoSave::nextFileName()
{
    QString base = autoSaveFolder(m_setting.FileDir) + QLatin1Char('/');
    if (!m_setting.FileName.isEmpty())
        base += m_setting.FileName + QLatin1Char('_');
    const QString type = m_setting.FileTypeStr;
    // Names of this run count as taken even if their files have since been moved or deleted, so
    // files() lists no name twice.
    QStringList made;
    {
        QMutexLocker lock(&m_mutex);
        made = m_files;
    }
    // With m_fileSn at 5 and the files 5 and 6 present, the name with 7 is returned and m_fileSn
    // is left at 8.
    if (m_setting.FileSuffix != 0) {
        // A number whose file exists (an earlier run's) is skipped: a run
        // never truncates a file it did not make.
        QString name = base + QString::number(m_fileSn++) + type;
        while (QFileInfo::exists(name) || made.contains(name))
            name = base + QString::number(m_fileSn++) + type;
        return name;
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmsszzz"));
    QString name = base + stamp + type;
    for (int n = 2; QFileInfo::exists(name) || made.contains(name); ++n)
        name = base + stamp + QLatin1Char('_') + QString::number(n) + type;
    return name;
}

void ThreadAutoSave::failed(const QString &file, const QString &error)
{
    // exchange() returns the former state, so only the step from writing to failing is logged and
    // signalled; repeated failures in later cycles stay silent until succeeded() resets the flag.
    if (m_failing.exchange(true))
        return;
    qCWarning(logData) << "auto-save: cannot write" << file << error;
    emit saveFailed(file, error);
}

void ThreadAutoSave::succeeded()
{
    if (m_failing.exchange(false)) {
        qCDebug(logData) << "auto-save: writing again" << m_fileName;
        emit saveResumed(m_fileName);
    }
}

void ThreadAutoSave::putBack(QVector<Segment> &segments)
{
    // Records that could not be written go back to the front of the queue;
    // a segment of the same format as the queue's first joins it.
    QMutexLocker lock(&m_mutex);
    // cycle() set m_queuedBytes to 0 at the swap, so it now covers only what was appended since;
    // the returned bytes have to be added again.
    qint64 bytes = 0;
    for (const Segment &s : qAsConst(segments))
        bytes += s.bytes.size();
    if (!segments.isEmpty() && !m_queue.isEmpty() && segments.last().format == m_queue.first().format) {
        segments.last().bytes.append(m_queue.first().bytes);
        m_queue.removeFirst();
    }
    segments += m_queue;
    m_queue.swap(segments);
    segments.clear();
    m_queuedBytes += bytes;
    // The returned records are the oldest and are dropped first: with a 64 MiB limit, 40 MiB
    // returned and 30 MiB queued, about 22 MiB of the returned ones go.
    if (m_queuedBytes > m_queueLimit)
        dropOldestLocked();
}
