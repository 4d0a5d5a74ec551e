// SENT raw record files (".sdat") as the SENT view opens them: the header
// check and the records, whatever the file holds.
#include "sentmsg.h"
#include "senttracefiles.h"

#include "fuzzscratch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <cstddef>
#include <cstdint>

namespace {
class CountingSink : public TraceByteSink
{
public:
    bool write(const char *records, int count) override
    {
        // Reading every byte of the batch lets a memory checker catch a count that claims more
        // records than the buffer holds.
        for (int i = 0; i < count * int(sizeof(SENT_MSG)); ++i)
            sum += uint8_t(records[i]);
        frames += count;
        // The batch is added before the limit is tested, so the total includes the batch that
        // returns false.
        return frames < 100000;
    }
    qint64 frames = 0;
    unsigned sum = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const QString path = fuzzScratchFile(QStringLiteral("in.sdat"));
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
        return true;
    }();
    Q_UNUSED(quiet)
    {
        // The inner scope closes the file, which flushes it, before readSdat opens the same path.
        QFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    CountingSink sink;
    TraceProgress progress;
    const TraceReadReport r = SentTraceFiles::readSdat(path, sink, progress);
    if (r.status == TraceReadReport::Ok && r.frames != sink.frames)
        __builtin_trap();
    // Once a frame is reported, the file must hold 20 bytes per frame plus 256: 300 bytes allow
    // two frames (296) but not three (316). Zero frames are exempt, or every short file would
    // trap.
    if (r.frames * 20 + 256 > qint64(size) && r.frames > 0)
        __builtin_trap();
    return 0;
}
