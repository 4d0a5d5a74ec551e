#ifndef LINTRACEWRITERS_H
#define LINTRACEWRITERS_H

#include "binlog.h"
#include "blftrace.h"
#include "linformatter.h"
#include "podlink_types.h"
#include "tracewriter.h"

#include <memory>

// Writers of LIN traces: the shared writers with what is LIN's own (the ASC
// lines of LINFormatter, the BLF LIN message 2 objects, the raw header
// "<model>_LIN_DATA" and the display-list title). Records are LIN_EX_MSG,
// times in ms.

// The first line of LIN display lists.
extern const char kLinDisplayListTitle[];

// Vector ASC with one LINFormatter::ascLine per record.
class LinAscWriter : public AscTraceWriter
{
public:
    explicit LinAscWriter(std::shared_ptr<const LINFormatter> format);

protected:
    void putRecord(const char *record) override;

private:
    std::shared_ptr<const LINFormatter> m_lin;
};

// BLF with one LIN message 2 object (type 57, 184 bytes) per record:
// channel (low nibble of byte 19) + 1, the PID byte as it is, DataLen,
// CheckType as the checksum model, the first min(DataLen, 8) data bytes,
// the check byte as the checksum (0 without data), direction transmit (1) for a master write (kind 1 with MsgType 1
// or above 6) or slave write (kind 3 with MsgType 3 or above 6), transmit
// request (2: the header was sent, a slave answered) for a master read (kind
// 2 with MsgType 2 or above 6), else receive (0).
class LinBlfWriter : public BlfTraceWriter
{
public:
    explicit LinBlfWriter(std::shared_ptr<const TraceRowFormat> format) : BlfTraceWriter(std::move(format), 1000000) {}
    static void fillObject(const LIN_EX_MSG &msg, quint64 ns, BLLinMessage2 &out);

protected:
    const BLObjectHeaderBase *blfObject(const char *record, quint64 ns) override;

private:
    BLLinMessage2 m_obj;
};

// The raw header's tag: the model text when the LIN readers recognise
// "<model>_LIN_DATA", otherwise "PODLINK", so the file always reads back.
QString linRawTag(const QString &model);

// The writer of a LIN trace format for the view's formatter and the
// adapter's model text. Null for TraceFormat::None.
std::unique_ptr<TraceWriter> createLinTraceWriter(TraceFormat format, std::shared_ptr<const LINFormatter> rows,
                                                  const QString &model);

#endif // LINTRACEWRITERS_H
