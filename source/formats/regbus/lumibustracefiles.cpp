/*
 * Binds the LUMIBUS header mark, file ending and record size to the shared register-bus and
 * raw-record code. Writing goes through createWriter; reading goes through loader, which opens the
 * file and picks the display-list or the raw reader, both ending in the same TraceByteSink.
 */
#include "lumibustracefiles.h"

#include "lumibuscodec.h"
#include "lumibusdisplaylist.h"
#include "rawrecordfile.h"
#include "rawrecordreader.h"
#include "registerbustracefiles.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Records of the display-list reader into the view's byte sink.
class RecordsToBytes : public RecordSink<LUMIBUS_MSG>
{
public:
    explicit RecordsToBytes(TraceByteSink &sink) : m_sink(sink) {}
    bool write(const LUMIBUS_MSG *records, int count) override
    {
        // The pointer changes to bytes but count remains a number of records. The records go out
        // in their memory layout.
        return m_sink.write(reinterpret_cast<const char *>(records), count);
    }

private:
    // Held by reference: the sink has to outlive this adapter, which loader keeps on the stack for
    // one read.
    TraceByteSink &m_sink;
};

} // namespace

namespace LumibusTraceFiles {

TraceFormat formatOf(const QString &fileName)
{
    return RegisterBusTraceFiles::formatOf(fileName, ".lumidat");
}

QByteArray rawHeader(const QString &model)
{
    return RegisterBusTraceFiles::rawHeader(model, kRawKind);
}

std::unique_ptr<TraceWriter> createWriter(TraceFormat format, std::shared_ptr<const TraceRowFormat> formatter,
                                          const QString &model)
{
    return RegisterBusTraceFiles::createWriter(format, std::move(formatter), rawHeader(model),
                                               LumibusCodec::kRecordSize);
}

TraceReadReport readRaw(QIODevice &in, const std::function<bool(const char *, int)> &deliver, TraceProgress *progress)
{
    return RawRecordFile::readRecords(in, kRawKind, LumibusCodec::kRecordSize, deliver, progress,
                                      QStringLiteral("LUMIBUS raw"));
}

TraceLoader loader(const QString &fileName)
{
    // The name is captured by value because the file is opened when the loader runs, not when it
    // is made.
    return [fileName](TraceByteSink &sink, TraceProgress &progress) {
        QFile file(fileName);
        if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
            TraceReadReport r;
            r.format = QStringLiteral("LUMIBUS raw");
            r.fail(TraceReadReport::OpenFailed, file.errorString());
            return r;
        }
        progress.setTotal(file.size());
        // The view's own exports: a display list with no raw header.
        const QString lower = fileName.toLower();
        // peek leaves the position at the start for either reader. Content goes before name: a
        // ".csv" file whose first HeaderSize bytes contain the raw mark is read as raw records.
        if (!file.peek(RawRecordFile::HeaderSize).contains(kRawKind)
            && (lower.endsWith(QLatin1String(".csv")) || lower.endsWith(QLatin1String(".txt")))) {
            RecordsToBytes out(sink);
            return LumibusDisplayList::read(file, out, progress);
        }
        // The sink's result is handed back to the reader.
        return readRaw(file, [&sink](const char *records, int count) { return sink.write(records, count); },
                       &progress);
    };
}

} // namespace LumibusTraceFiles
