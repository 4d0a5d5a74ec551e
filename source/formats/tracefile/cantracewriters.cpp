/*
 * Turns CAN records into ASC lines and BLF objects and picks the writer for a requested trace
 * format. The record size of the row format alone tells both writers which struct the raw bytes
 * hold, so it has to match the records passed in.
 */
#include "cantracewriters.h"

#include "canasc.h"
#include "canblf.h"
#include "canrecords.h"
#include "rawrecordfile.h"

#include <QDebug>
#include <QFile>

#include <cstring>

// The header's extern declaration gives this constant external linkage; a const array is otherwise
// local to its source file.
const char kCanDisplayListTitle[] = "PODLCANFD&LIN Display List File";

// ---------------------------------------------------------------------- ASC

void CanAscWriter::putRecord(const char *record)
{
    AscFields fields;
    if (format().traceRecordSize() == int(sizeof(CANFD_MSG))) {
        CANFD_MSG m;
        // The bytes are copied into a real struct because a char pointer promises no alignment for
        // one.
        std::memcpy(&m, record, sizeof m);
        ascFields(m, fields);
    } else {
        CAN_MSG m;
        std::memcpy(&m, record, sizeof m);
        ascFields(m, fields);
    }
    // The two extra bytes hold the CR and LF added after the joined fields.
    char line[AscFields::BufSize + 2];
    int n = ascJoin(fields, line);
    line[n++] = '\r';
    line[n++] = '\n';
    put(line, n);
}

// ---------------------------------------------------------------------- BLF

const BLObjectHeaderBase *CanBlfWriter::blfObject(const char *record, quint64 ns)
{
    if (format().traceRecordSize() == int(sizeof(CANFD_MSG))) {
        CANFD_MSG m;
        std::memcpy(&m, record, sizeof m);
        // m_obj is a member, so what is built in it outlives this call until the next record
        // reuses it.
        return canBlfObject(m, ns, m_obj);
    }
    CAN_MSG m;
    std::memcpy(&m, record, sizeof m);
    return canBlfObject(m, ns, m_obj);
}

// ------------------------------------------------------------------ factory

std::unique_ptr<TraceWriter> createCanTraceWriter(TraceFormat format, std::shared_ptr<const TraceRowFormat> rows,
                                                  const QString &model)
{
    const QString title = QString::fromLatin1(kCanDisplayListTitle);
    switch (format) {
    case TraceFormat::Txt: return std::make_unique<DisplayListWriter>(rows, title, true);
    case TraceFormat::Csv: return std::make_unique<DisplayListWriter>(rows, title, false);
    case TraceFormat::Html: return std::make_unique<HtmlTraceWriter>(rows);
    case TraceFormat::Asc: return std::make_unique<CanAscWriter>(rows);
    case TraceFormat::Blf: return std::make_unique<CanBlfWriter>(rows);
    case TraceFormat::Raw: {
        // The row format is dereferenced here, so rows must not be null for raw files.
        const bool fd = rows->traceRecordSize() == int(sizeof(CANFD_MSG));
        return std::make_unique<RawRecordWriter>(RawRecordFile::header(canRawTag(model, fd), "_CAN_DATA"),
                                                 rows->traceRecordSize());
    }
    case TraceFormat::None: break;
    }
    // TraceFormat::None ends here, so callers have to check for null.
    return nullptr;
}
