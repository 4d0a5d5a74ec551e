// libFuzzer target of one LIN trace reader, chosen when compiling
// (FUZZ_LIN_*). The first input byte picks whether time stamps are kept
// (bit 0) and whether the input carries its own head (bit 1); the rest is
// the file. The formats recognised by their first line get it first, so the
// fuzzer spends its time behind it, unless the input brings its own. Records go to a sink that
// only counts them.
#include "lintracereaders.h"
#include "rawrecordfile.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// The reader under test: the file's name, what stands before the fuzzer's
// bytes, and the call.
#if defined(FUZZ_LIN_ASC)
const char kName[] = "fuzz.asc";
QByteArray prefix() { return {}; }
void readWith(const LinTraceSource &src, CountingSink<LIN_EX_MSG> &sink) { readLinAsc(src, sink); }
#elif defined(FUZZ_LIN_LTRC)
const char kName[] = "fuzz.ltrc";
QByteArray prefix() { return {}; }
void readWith(const LinTraceSource &src, CountingSink<LIN_EX_MSG> &sink) { readLinLtrc(src, sink); }
#elif defined(FUZZ_LIN_BLF)
const char kName[] = "fuzz.blf";
QByteArray prefix() { return {}; }
void readWith(const LinTraceSource &src, CountingSink<LIN_EX_MSG> &sink) { readLinBlf(src, sink); }
#elif defined(FUZZ_LIN_LIST)
const char kName[] = "fuzz.csv";
QByteArray prefix() { return "\xEF\xBB\xBFPODLCAN&LIN Display List File V2.0\r\n"; }
void readWith(const LinTraceSource &src, CountingSink<LIN_EX_MSG> &sink) { readLinDisplayList(src, sink); }
#elif defined(FUZZ_LIN_RAW)
const char kName[] = "fuzz.ldat";
QByteArray prefix() { return RawRecordFile::header(QStringLiteral("KQV0503"), "_LIN_DATA"); }
void readWith(const LinTraceSource &src, CountingSink<LIN_EX_MSG> &sink) { readLinRaw(src, sink); }
#elif defined(FUZZ_LIN_OLDLIST)
const char kName[] = "fuzz.txt";
QByteArray prefix() { return "PODLCAN&LIN Display List File\r\n"; }
void readWith(const LinTraceSource &src, CountingSink<LIN_EX_MSG> &sink) { readLinDisplayListOld(src, sink); }
#elif defined(FUZZ_LIN_LISTFILE)
const char kName[] = "fuzz.linlist";
QByteArray prefix() { return "\xEF\xBB\xBFQUELLAN LIN List File V1.0\r\n"; }
void readWith(const LinTraceSource &src, CountingSink<LIN_EX_MSG> &sink)
{
    QList<bool> e2e;
    QList<uint> did;
    readLinListFile(src, sink, &e2e, &did);
    if (e2e.size() != sink.n || did.size() != sink.n)
        __builtin_trap(); // one E2E entry per frame
}
#elif defined(FUZZ_LIN_VSPY)
const char kName[] = "fuzz.csv";
QByteArray prefix() { return "Vehicle Spy 3 Bus Traffic File\r\n"; }
void readWith(const LinTraceSource &src, CountingSink<LIN_EX_MSG> &sink) { readLinVehicleSpy(src, sink); }
#elif defined(FUZZ_LIN_CSV)
const char kName[] = "fuzz.csv";
QByteArray prefix() { return "序号,通道,方向,时间,ID,长度,数据,校验和,状态\r\n"; }
void readWith(const LinTraceSource &src, CountingSink<LIN_EX_MSG> &sink) { readLinCsv(src, sink); }
#elif defined(FUZZ_LIN_MLX)
const char kName[] = "fuzz.lin";
QByteArray prefix() { return {}; }
void readWith(const LinTraceSource &src, CountingSink<LIN_EX_MSG> &sink) { readLinMlx(src, sink); }
#endif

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
    QByteArray content = (data[0] & 2) ? QByteArray() : prefix();
    content.append(reinterpret_cast<const char *>(data + 1), int(size - 1));
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    TraceProgress progress;
    CountingSink<LIN_EX_MSG> sink;
    readWith(LinTraceSource{buffer, QString::fromLatin1(kName), keep, progress}, sink);
    return 0;
}
