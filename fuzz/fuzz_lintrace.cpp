// libFuzzer target of one LIN trace reader, chosen when compiling
// (FUZZ_LIN_*). The first input byte picks whether time stamps are kept;
// the rest is the file. The display list and the raw file get their title
// or header first, so the fuzzer spends its time behind it. Records go to a
// sink that only counts them.
#include "lintracereaders.h"
#include "rawrecordfile.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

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
    const bool keep = data[0] & 1;
    QByteArray content;
    QString name;
#if defined(FUZZ_LIN_ASC)
    name = QStringLiteral("fuzz.asc");
#elif defined(FUZZ_LIN_LTRC)
    name = QStringLiteral("fuzz.ltrc");
#elif defined(FUZZ_LIN_BLF)
    name = QStringLiteral("fuzz.blf");
#elif defined(FUZZ_LIN_LIST)
    content = "\xEF\xBB\xBFPODLCAN&LIN Display List File V2.0\r\n";
    name = QStringLiteral("fuzz.csv");
#elif defined(FUZZ_LIN_RAW)
    content = RawRecordFile::header(QStringLiteral("KQV0503"), "_LIN_DATA");
    name = QStringLiteral("fuzz.ldat");
#endif
    content.append(reinterpret_cast<const char *>(data + 1), int(size - 1));
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    TraceProgress progress;
    const LinTraceSource src{buffer, name, keep, progress};
    CountingSink<LIN_EX_MSG> sink;
#if defined(FUZZ_LIN_ASC)
    readLinAsc(src, sink);
#elif defined(FUZZ_LIN_LTRC)
    readLinLtrc(src, sink);
#elif defined(FUZZ_LIN_BLF)
    readLinBlf(src, sink);
#elif defined(FUZZ_LIN_LIST)
    readLinDisplayList(src, sink);
#elif defined(FUZZ_LIN_RAW)
    readLinRaw(src, sink);
#endif
    return 0;
}
