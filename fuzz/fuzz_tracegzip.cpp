// libFuzzer target of gzip-compressed traces: the input (after its first
// byte) is the compressed file, read through the gzip stream by the reader
// the first byte picks (bits 0-1: ASC, BLF, TRC, display list; bit 2: keep
// time stamps). Seeds in fuzz/corpus/trace_gzip are gzip files of small
// traces with that byte in front.
#include "cantracereaders.h"
#include "gzipstream.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int kind = data[0] & 3;
    const bool keep = data[0] & 4;
    QByteArray content(reinterpret_cast<const char *>(data + 1), int(size - 1));
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    GzipReadDevice gz(buffer);
    if (!gz.open(QIODevice::ReadOnly))
        return 0;
    static const char *const names[] = {"fuzz.asc", "fuzz.blf", "fuzz.trc", "fuzz.csv"};
    TraceProgress progress;
    const CanTraceSource src{gz, QString::fromLatin1(names[kind]), keep, progress};
    CountingSink<CANFD_MSG> sink;
    switch (kind) {
    case 0: readCanAsc(src, sink); break;
    case 1: readCanBlf(src, sink); break;
    case 2: readPeakTrc(src, sink); break;
    default: readCanDisplayList(src, sink); break;
    }
    // Seeking back and forth on the same stream never reads out of bounds.
    gz.seek(0);
    gz.read(64);
    gz.seek(200);
    return 0;
}
