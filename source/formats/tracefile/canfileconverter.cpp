/*
 * Turns a CAN trace file into CANFD_MSG records in a sink, or into a list of either record type.
 * On the general path, readTrace opens the input, recognize picks the kind, and readKind runs the
 * matching reader into the sink; ConverterToPlaybackFile wraps this path to fill a playback cache.
 * The named format readers at the end skip recognition, since their caller has already chosen the
 * format: readAs runs the given reader and converts its records where the types differ.
 */
#include "canfileconverter.h"

#include "cantracereaders.h"
#include "gzipstream.h"
#include "playbackcache.h"
#include "rawrecordfile.h"
#include "traceparse.h"

#include <QFile>
#include <QTemporaryFile>

#include <type_traits>

namespace {

// readCanRaw takes one sink per record type; this wrapper and rawCan pass null for the other,
// which gives the two-argument reader shape readAs expects.
TraceReadReport rawFd(const CanTraceSource &src, RecordSink<CANFD_MSG> &out)
{
    return readCanRaw(src, &out, nullptr);
}

TraceReadReport rawCan(const CanTraceSource &src, RecordSink<CAN_MSG> &out)
{
    return readCanRaw(src, nullptr, &out);
}

// Reads without recognising the file. An open failure and the reader's report are both dropped, so
// the caller sees just the records in the sink; use readTrace where the reason matters.
template <class Rec>
void runReader(const QString &fileName, bool keep, RecordSink<Rec> &sink,
               TraceReadReport (*reader)(const CanTraceSource &, RecordSink<Rec> &))
{
    TraceInput input(fileName);
    if (!input.open())
        return;
    TraceProgress progress;
    reader(CanTraceSource{input.device(), input.name(), keep, progress}, sink);
}

// The second parameter is never read: its type selects the overload, so readAs can pass a typed
// null pointer for the record it wants.
CANFD_MSG asRecord(const CANFD_MSG &m, const CANFD_MSG *) { return m; }
CANFD_MSG asRecord(const CAN_MSG &m, const CANFD_MSG *) { return toCANFDMsg(m); }
CAN_MSG asRecord(const CANFD_MSG &m, const CAN_MSG *) { return toCANMsg(m); }
CAN_MSG asRecord(const CAN_MSG &m, const CAN_MSG *) { return m; }

// Runs a reader whose records are `Rec` and gives them as `Out` records:
// into the cache (always CAN FD records) when one is given, else as a list.
template <class Out, class Rec>
QList<Out> readAs(const QString &fileName, bool keep, RecordSink<CANFD_MSG> *cache,
                  TraceReadReport (*reader)(const CanTraceSource &, RecordSink<Rec> &))
{
    QList<Rec> list;
    ListSink<Rec> listSink(list);
    // Without a cache the records gather in list. With one, CAN FD records go straight into it and
    // classic ones pass through a converting sink; list then stays empty, and so does the returned
    // list.
    if (!cache) {
        runReader<Rec>(fileName, keep, listSink, reader);
    } else if constexpr (std::is_same<Rec, CANFD_MSG>::value) {
        runReader<Rec>(fileName, keep, *cache, reader);
    } else {
        ConvertingSink<Rec, CANFD_MSG> convert(*cache, toCANFDMsg);
        runReader<Rec>(fileName, keep, convert, reader);
    }
    QList<Out> out;
    out.reserve(list.size());
    for (const Rec &m : qAsConst(list))
        out.append(asRecord(m, static_cast<const Out *>(nullptr)));
    return out;
}

const QString kSuffix = QStringLiteral(".canplayback");

} // namespace

CANFileConverter::TraceKind CANFileConverter::recognize(const QString &fileName, const QString &line)
{
    if (line == QLatin1String("Vehicle Spy 3 Bus Traffic File"))
        return VehicleSpy;
    if (line == QLatin1String("PODLCAN&LIN Display List File"))
        return DisplayListCAN;
    if (line == QLatin1String("PODLCANFD&LIN Display List File"))
        return DisplayListCANFD;
    if (line == QLatin1String("QUELLAN CAN List File V1.0"))
        return SendList;
    // A raw file is told by the record size found in its first line. Another size falls through to
    // the tests below, so the extension may still decide.
    switch (canRawRecordSize(line)) {
    case 76: return RawCANFD;
    case 20: return RawCAN;
    default: break;
    }
    if (line == QLatin1String("Eucleia CAN Data"))
        return Eucleia;
    // Case does not matter here, so TRACE.ASC counts as Asc. The name must come without ".gz", or
    // no extension test matches.
    const QString lower = fileName.toLower();
    if (lower.endsWith(QLatin1String(".asc")))
        return Asc;
    if (lower.endsWith(QLatin1String(".can")))
        return Zev;
    if (lower.endsWith(QLatin1String(".blf")))
        return Blf;
    if (lower.endsWith(QLatin1String(".trc")))
        return PeakTrc;
    return OtherList;
}

QString CANFileConverter::firstLine(const QString &fileName, bool *opened)
{
    return traceFirstLine(fileName, opened);
}

TraceReadReport CANFileConverter::readTrace(const QString &fileName, bool keepTimeStamp, RecordSink<CANFD_MSG> &out,
                                            TraceProgress &progress)
{
    TraceReadReport report;
    TraceInput input(fileName);
    if (!input.open()) {
        report.fail(TraceReadReport::OpenFailed, input.errorString());
        return report;
    }
    // firstLine works from the file name and not from input, so the reader still starts at the
    // beginning of the device.
    const QString line = firstLine(fileName);
    const TraceKind kind = recognize(input.name(), line);
    progress.setTotal(input.size());
    const CanTraceSource src{input.device(), input.name(), keepTimeStamp, progress};
    TraceReadReport r = readKind(kind, src, out);
    // This has to follow the reader, which sets the format text and whose reading brings a broken
    // stream to light. Records read before the break have already gone to out.
    if (input.compressed()) {
        r.format += QStringLiteral(" (gzip)");
        if (input.streamError())
            r.fail(TraceReadReport::Corrupt, QStringLiteral("the gzip stream breaks off"));
    }
    return r;
}

TraceReadReport CANFileConverter::readKind(TraceKind kind, const CanTraceSource &src, RecordSink<CANFD_MSG> &out)
{
    TraceReadReport report;
    ConvertingSink<CAN_MSG, CANFD_MSG> convert(out, toCANFDMsg);
    switch (kind) {
    case VehicleSpy: return readVehicleSpy(src, convert);
    case DisplayListCAN: return readCanDisplayListOld(src, convert);
    case DisplayListCANFD:
    case OtherList: return readCanDisplayList(src, out);
    case SendList:
        report.format = QStringLiteral("CAN send list");
        report.fail(TraceReadReport::WrongFormat, QStringLiteral("a CAN send list is not a trace"));
        return report;
    case RawCANFD: return readCanRaw(src, &out, nullptr);
    case RawCAN: return readCanRaw(src, nullptr, &convert);
    case Eucleia: return readEucleia(src, convert);
    case Asc: return readCanAsc(src, out);
    case Zev: return readZev(src, convert);
    case Blf: return readCanBlf(src, out);
    case PeakTrc: return readPeakTrc(src, out);
    }
    return report;
}

bool CANFileConverter::ConverterToPlaybackFile(const QString &fileName, bool keepTimeStamp, QString *cacheName,
                                               TraceReadReport *report, const std::atomic_bool *cancel)
{
    TraceReadReport r;
    bool opened;
    // opened tells an unreadable file from an empty one, as both give an empty line. A send list
    // is refused here, before PlaybackCache::convert, so no cache is created for it; readTrace
    // refuses it again for direct callers.
    const QString line = firstLine(fileName, &opened);
    if (!opened) {
        r.fail(TraceReadReport::OpenFailed, QStringLiteral("the file cannot be opened"));
    } else if (recognize(traceBaseName(fileName), line) == SendList) {
        r.format = QStringLiteral("CAN send list");
        r.fail(TraceReadReport::WrongFormat, QStringLiteral("a CAN send list is not a trace"));
    } else {
        return PlaybackCache::convert<CANFD_MSG>(
            fileName, kSuffix,
            [&](RecordSink<CANFD_MSG> &sink, TraceProgress &progress) {
                return readTrace(fileName, keepTimeStamp, sink, progress);
            },
            cacheName, report, cancel);
    }
    if (report)
        *report = r;
    if (cacheName)
        cacheName->clear();
    return false;
}

// The format readers by their historical names: (name, record type of the
// list, reader).
#define CAN_FORMAT_READER(name, Out, reader)                                                                    \
    QList<Out> CANFileConverter::name(const QString &fileName, bool keep, RecordSink<CANFD_MSG> *cache)          \
    {                                                                                                           \
        return readAs<Out>(fileName, keep, cache, reader);                                                      \
    }

// The macro names just the list's type; the record type of the reader follows from its sink
// parameter. getAscFileCAN thus reads CANFD_MSG records and converts them to CAN_MSG for its list,
// but with a cache it stores them unconverted.
CAN_FORMAT_READER(getQuellanListFileCANFD, CANFD_MSG, readCanDisplayList)
CAN_FORMAT_READER(getQuellanListFileCAN, CAN_MSG, readCanDisplayListOld)
CAN_FORMAT_READER(getVehicleFileCAN, CAN_MSG, readVehicleSpy)
CAN_FORMAT_READER(getVehicleFileCANFD, CANFD_MSG, readVehicleSpy)
CAN_FORMAT_READER(getTrcFileCAN, CAN_MSG, readPeakTrc)
CAN_FORMAT_READER(getTrcFileCANFD, CANFD_MSG, readPeakTrc)
CAN_FORMAT_READER(getEucleiaFileCAN, CAN_MSG, readEucleia)
CAN_FORMAT_READER(getAscFileCANFD, CANFD_MSG, readCanAsc)
CAN_FORMAT_READER(getAscFileCAN, CAN_MSG, readCanAsc)
CAN_FORMAT_READER(getBlfFileCANFD, CANFD_MSG, readCanBlf)
CAN_FORMAT_READER(getBlfFileCAN, CAN_MSG, readCanBlf)
CAN_FORMAT_READER(getQuellanRawFileCANFD, CANFD_MSG, rawFd)
CAN_FORMAT_READER(getQuellanRawFileCAN, CAN_MSG, rawCan)
CAN_FORMAT_READER(getCanFileCAN, CAN_MSG, readZev)
CAN_FORMAT_READER(getCanFileCANFD, CANFD_MSG, readZev)

#undef CAN_FORMAT_READER
