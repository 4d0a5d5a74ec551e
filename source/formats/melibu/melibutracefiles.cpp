/*
 * Binds the MeLiBu file extension, header kind and record size to the shared trace file helpers,
 * so that writing and reading agree on them. A loader opens its file and passes it to readRaw,
 * which delivers the records to the sink in blocks.
 */
#include "melibutracefiles.h"

#include "melibucodec.h"
#include "rawrecordfile.h"
#include "rawrecordreader.h"
#include "registerbustracefiles.h"

#include <QFile>

namespace MelibuTraceFiles {

TraceFormat formatOf(const QString &fileName)
{
    return RegisterBusTraceFiles::formatOf(fileName, ".mlbdat");
}

QByteArray rawHeader(const QString &model)
{
    return RegisterBusTraceFiles::rawHeader(model, kRawKind);
}

std::unique_ptr<TraceWriter> createWriter(TraceFormat format, std::shared_ptr<const TraceRowFormat> formatter,
                                          const QString &model)
{
    return RegisterBusTraceFiles::createWriter(format, std::move(formatter), rawHeader(model),
                                               MelibuCodec::kRecordSize);
}

TraceReadReport readRaw(QIODevice &in, const std::function<bool(const char *, int)> &deliver, TraceProgress *progress)
{
    return RawRecordFile::readRecords(in, kRawKind, MelibuCodec::kRecordSize, deliver, progress,
                                      QStringLiteral("MeLiBu raw"));
}

TraceLoader loader(const QString &fileName)
{
    // The name is captured by value because the loader runs later, and the file is opened only
    // then; a failure to open therefore comes back in the report, not from this call.
    return [fileName](TraceByteSink &sink, TraceProgress &progress) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            TraceReadReport r;
            r.format = QStringLiteral("MeLiBu raw");
            r.fail(TraceReadReport::OpenFailed, file.errorString());
            return r;
        }
        // The result of sink.write is passed back to the reader as the result of deliver.
        return readRaw(file, [&sink](const char *records, int count) { return sink.write(records, count); },
                       &progress);
    };
}

} // namespace MelibuTraceFiles
