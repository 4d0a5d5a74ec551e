// libFuzzer targets of the CAN trace readers: compiled once, each target
// names its reader (fuzzTraceReader, fuzzchoice.cpp).
// The first input byte picks the options (bit 0: keep time stamps; bit 1:
// the reader's variant, where it has one; bit 2: the input carries its own
// head); the rest is the file. Targets whose format starts with a fixed
// title put that title first, so the fuzzer spends its time on the lines
// behind it, unless the input brings its own (a file written in English,
// whose column titles are English). Records go to a sink that
// only counts them.
#include "cantracereaders.h"
#include "fuzzchoice.h"
#include "rawrecordfile.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace {

template <class Rec>
struct CountSink : RecordSink<Rec> {
    qint64 n = 0;
    bool write(const Rec *, int count) override
    {
        n += count;
        return true;
    }
};

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

const char *const kCsvTitles[] = {
    "序号,系统时间,时间标识,CAN通道,传输方向,ID号,帧类型,帧格式,长度,数据\n",
    "帧序号,消息名称,帧ID(Hex),长度,数据(Hex),时间标识,方向,帧类型,帧格式,通道号,注释\n",
    "序号,传输方向,时间戳,ID,帧格式,帧类型,长度,数据\n",
    "序号,方向,时间标识,帧格式,帧类型,帧ID,数据长度,数据\n",
    "序号,传输方向,第几路CAN,时间标识,增量时间,帧 ID,帧类型,帧格式,数据长度,数据\n",
    "",
};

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
    const bool variant = data[0] & 2;
    const int reader = fuzzTraceReader();
    QByteArray content;
    QString name = QStringLiteral("fuzz.txt");
    switch (reader) {
    case FuzzCanBlf:
        name = QStringLiteral("fuzz.blf");
        break;
    case FuzzCanAsc:
        name = QStringLiteral("fuzz.asc");
        break;
    case FuzzCanTrc:
        name = QStringLiteral("fuzz.trc");
        break;
    case FuzzCanDisplayList:
        content = variant ? "PODLCAN&LIN Display List File\r\n" : "\xEF\xBB\xBFPODLCANFD&LIN Display List File\r\n";
        break;
    case FuzzCanVehicleSpy:
        content = "Vehicle Spy 3 Bus Traffic File\r\n";
        break;
    case FuzzCanEucleia:
        content = "Eucleia CAN Data\r\n";
        name = variant ? QStringLiteral("fuzz.csv") : QStringLiteral("fuzz.txt");
        break;
    case FuzzCanRaw:
        content = RawRecordFile::header(variant ? QStringLiteral("KQV0401") : QStringLiteral("KQV0503"), "_CAN_DATA");
        name = QStringLiteral("fuzz.cdat");
        break;
    case FuzzCanZev:
        if (variant)
            content = QByteArray("Zhiyuan CAN Data\r\n\0\0", 20);
        name = QStringLiteral("fuzz.can");
        break;
    default: // FuzzCanCsv and the layouts after it
        if (reader < FuzzCanCsv || reader - FuzzCanCsv >= int(sizeof kCsvTitles / sizeof *kCsvTitles))
            __builtin_trap(); // a target with no reader of this file
        content = kCsvTitles[reader - FuzzCanCsv];
        name = QStringLiteral("fuzz.csv");
        break;
    }
    if (data[0] & 4)
        content.clear();
    content.append(reinterpret_cast<const char *>(data + 1), int(size - 1));
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    TraceProgress progress;
    const CanTraceSource src{buffer, name, keep, progress};
    CountSink<CANFD_MSG> fd;
    CountSink<CAN_MSG> classic;
    switch (reader) {
    case FuzzCanBlf:
        readCanBlf(src, fd);
        break;
    case FuzzCanAsc:
        readCanAsc(src, fd);
        break;
    case FuzzCanTrc:
        readPeakTrc(src, fd);
        break;
    case FuzzCanDisplayList:
        if (variant)
            readCanDisplayListOld(src, classic);
        else
            readCanDisplayList(src, fd);
        break;
    case FuzzCanVehicleSpy:
        readVehicleSpy(src, classic);
        break;
    case FuzzCanEucleia:
        readEucleia(src, classic);
        break;
    case FuzzCanRaw:
        readCanRaw(src, &fd, &classic);
        break;
    case FuzzCanZev:
        readZev(src, classic);
        break;
    default:
        readCanDisplayList(src, fd);
        break;
    }
    return 0;
}
