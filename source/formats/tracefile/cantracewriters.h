#ifndef CANTRACEWRITERS_H
#define CANTRACEWRITERS_H

#include "blftrace.h"
#include "canblf.h"
#include "tracewriter.h"

#include <memory>

// Writers of the CAN-only formats and the choice of a CAN writer by format.
// Records are CANFD_MSG when the formatter's record size is 76 bytes,
// CAN_MSG otherwise.

// Vector ASC with the CAN lines of canasc.h (see AscTraceWriter).
class CanAscWriter : public AscTraceWriter
{
public:
    explicit CanAscWriter(std::shared_ptr<const TraceRowFormat> format) : AscTraceWriter(std::move(format)) {}

protected:
    void putRecord(const char *record) override;
};

// BLF with one CAN object per record (canblf.h; see BlfTraceWriter).
class CanBlfWriter : public BlfTraceWriter
{
public:
    explicit CanBlfWriter(std::shared_ptr<const TraceRowFormat> format) : BlfTraceWriter(std::move(format), 1000) {}

protected:
    const BLObjectHeaderBase *blfObject(const char *record, quint64 ns) override;

private:
    CanBlfObject m_obj;
};

// The writer of a CAN trace format; `model` is the adapter's model string
// (the raw record header's tag). Null for TraceFormat::None.
std::unique_ptr<TraceWriter> createCanTraceWriter(TraceFormat format, std::shared_ptr<const TraceRowFormat> rows,
                                                  const QString &model);

// The first line of this program's display lists.
extern const char kCanDisplayListTitle[];

#endif // CANTRACEWRITERS_H
