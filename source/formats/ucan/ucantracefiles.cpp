/*
 * Picks the writer for a trace format: Csv and Txt share one list writer, Raw gets a record writer
 * with the model's header, and other formats yield null, which callers must test.
 */
#include "ucantracefiles.h"

#include "ucandat.h"

namespace UcanTraceFiles {

std::unique_ptr<TraceWriter> createWriter(TraceFormat format, std::shared_ptr<const UcanFormatter> formatter,
                                          const QString &model)
{
    switch (format) {
    case TraceFormat::Csv:
    case TraceFormat::Txt:
        return UcanDat::createListWriter(std::move(formatter));
    case TraceFormat::Raw:
        return std::make_unique<RawRecordWriter>(UcanDat::rawHeader(model), UcanRecord::kRecordSize);
    default:
        return nullptr;
    }
}

} // namespace UcanTraceFiles
