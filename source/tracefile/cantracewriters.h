#ifndef CANTRACEWRITERS_H
#define CANTRACEWRITERS_H

#include "binlog.h"
#include "tracewriter.h"

#include <QDateTime>

#include <memory>

// Writers of the CAN-only formats and the choice of a CAN writer by format.
// Records are CANFD_MSG when the formatter's record size is 76 bytes,
// CAN_MSG otherwise.

// Vector ASC (lines as canasc.h describes): UTF-8 with a byte-order mark,
// "date <start>", "base hex timestamps absolute", "Begin TriggerBlock
// <start>", one line per record, "End TriggerBlock" when the file is
// closed. The start is the absolute time of the first record (or the time
// set by setStartTime), in English: "Wed Dec 16 04:58:04.250 am 2026".
class CanAscWriter : public TraceWriter
{
public:
    explicit CanAscWriter(std::shared_ptr<const TraceRowFormat> format);
    // Start time of the head instead of the first record's time.
    void setStartTime(const QDateTime &start) { m_start = start; }
    bool append(const char *records, int count) override;
    static QString startText(const QDateTime &local);

protected:
    void writeTail() override;

private:
    void head(const char *firstRecord);

    std::shared_ptr<const TraceRowFormat> m_format;
    QDateTime m_start;
    bool m_headDone = false;
};

// BLF through the BLF library: application 6 1.0.1, zlib level 6, one
// object per record (canblf.h), time stamps in ns from the first record.
// The measurement start is the first record's absolute time (or the time
// set by setStartTime). A file whose set-up fails is given up (closed) and
// reported, never filled with unprepared objects.
class CanBlfWriter : public TraceWriter
{
public:
    explicit CanBlfWriter(std::shared_ptr<const TraceRowFormat> format);
    ~CanBlfWriter() override;
    void setStartTime(const QDateTime &start) { m_start = start; }
    bool open(const QString &path, bool append = false) override;
    bool append(const char *records, int count) override;
    bool flush() override;
    bool close() override;

private:
    std::shared_ptr<const TraceRowFormat> m_format;
    BLHANDLE m_handle = BL_INVALID_HANDLE;
    QDateTime m_start;
    bool m_started = false;
    quint64 m_base = 0;
};

// The writer of a CAN trace format; `model` is the adapter's model string
// (the raw record header's tag). Null for TraceFormat::None.
std::unique_ptr<TraceWriter> createCanTraceWriter(TraceFormat format, std::shared_ptr<const TraceRowFormat> rows,
                                                  const QString &model);

// The first line of this program's display lists.
extern const char kCanDisplayListTitle[];

#endif // CANTRACEWRITERS_H
