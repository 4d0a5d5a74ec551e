// libFuzzer targets of the LIN trace readers: compiled once, each target
// names its reader (fuzzTraceReader, fuzzchoice.cpp). The first input byte picks whether time stamps are kept
// (bit 0) and whether the input carries its own head (bit 1); the rest is
// the file. The formats recognised by their first line get it first, so the
// fuzzer spends its time behind it, unless the input brings its own. Records go to a sink that
// only counts them.
#include "fuzzchoice.h"
#include "lintracereaders.h"
#include "rawrecordfile.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// The readers: the file's name, what stands before the fuzzer's bytes, and
// the call.
struct Reader
{
    const char *name;
    QByteArray (*prefix)();
    void (*read)(const LinTraceSource &src, CountingSink<LIN_EX_MSG> &sink);
};

QByteArray none() { return {}; }

void readListFile(const LinTraceSource &src, CountingSink<LIN_EX_MSG> &sink)
{
    QList<bool> e2e;
    QList<uint> did;
    readLinListFile(src, sink, &e2e, &did);
    if (e2e.size() != sink.n || did.size() != sink.n)
        __builtin_trap(); // one E2E entry per frame
}

// In the order of FuzzLinAsc ... FuzzLinMlx.
const Reader kReaders[] = {
    {"fuzz.asc", none, [](const LinTraceSource &src, CountingSink<LIN_EX_MSG> &sink) { readLinAsc(src, sink); }},
    {"fuzz.ltrc", none, [](const LinTraceSource &src, CountingSink<LIN_EX_MSG> &sink) { readLinLtrc(src, sink); }},
    {"fuzz.blf", none, [](const LinTraceSource &src, CountingSink<LIN_EX_MSG> &sink) { readLinBlf(src, sink); }},
    {"fuzz.csv", [] { return QByteArray("\xEF\xBB\xBFPODLCAN&LIN Display List File V2.0\r\n"); },
     [](const LinTraceSource &src, CountingSink<LIN_EX_MSG> &sink) { readLinDisplayList(src, sink); }},
    {"fuzz.ldat", [] { return RawRecordFile::header(QStringLiteral("KQV0503"), "_LIN_DATA"); },
     [](const LinTraceSource &src, CountingSink<LIN_EX_MSG> &sink) { readLinRaw(src, sink); }},
    {"fuzz.txt", [] { return QByteArray("PODLCAN&LIN Display List File\r\n"); },
     [](const LinTraceSource &src, CountingSink<LIN_EX_MSG> &sink) { readLinDisplayListOld(src, sink); }},
    {"fuzz.linlist", [] { return QByteArray("\xEF\xBB\xBFQUELLAN LIN List File V1.0\r\n"); }, readListFile},
    {"fuzz.csv", [] { return QByteArray("Vehicle Spy 3 Bus Traffic File\r\n"); },
     [](const LinTraceSource &src, CountingSink<LIN_EX_MSG> &sink) { readLinVehicleSpy(src, sink); }},
    {"fuzz.csv", [] { return QByteArray("序号,通道,方向,时间,ID,长度,数据,校验和,状态\r\n"); },
     [](const LinTraceSource &src, CountingSink<LIN_EX_MSG> &sink) { readLinCsv(src, sink); }},
    {"fuzz.lin", none, [](const LinTraceSource &src, CountingSink<LIN_EX_MSG> &sink) { readLinMlx(src, sink); }},
};

const Reader &reader()
{
    const int i = fuzzTraceReader() - FuzzLinAsc;
    if (i < 0 || i >= int(sizeof kReaders / sizeof *kReaders))
        __builtin_trap(); // a target with no reader of this file
    return kReaders[i];
}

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
    const Reader &r = reader();
    QByteArray content = (data[0] & 2) ? QByteArray() : r.prefix();
    content.append(reinterpret_cast<const char *>(data + 1), int(size - 1));
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    TraceProgress progress;
    CountingSink<LIN_EX_MSG> sink;
    r.read(LinTraceSource{buffer, QString::fromUtf8(r.name), keep, progress}, sink);
    return 0;
}
