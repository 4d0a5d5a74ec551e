#include "canfileconverter.h"

#include "cantracereaders.h"
#include "playbackcache.h"
#include "rawrecordfile.h"
#include "traceparse.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

using FdCore = TraceReadReport (*)(const CanTraceSource &, RecordSink<CANFD_MSG> &);
using CanCore = TraceReadReport (*)(const CanTraceSource &, RecordSink<CAN_MSG> &);

template <class Rec>
TraceReadReport runCore(const QString &fileName, bool keep, RecordSink<Rec> &sink,
                        TraceReadReport (*core)(const CanTraceSource &, RecordSink<Rec> &))
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        TraceReadReport r;
        r.fail(TraceReadReport::OpenFailed, file.errorString());
        return r;
    }
    TraceProgress progress;
    const CanTraceSource src{file, fileName, keep, progress};
    return core(src, sink);
}

QList<CANFD_MSG> fdList(const QString &fileName, bool keep, RecordSink<CANFD_MSG> *cache, FdCore core)
{
    QList<CANFD_MSG> list;
    ListSink<CANFD_MSG> listSink(list);
    runCore<CANFD_MSG>(fileName, keep, cache ? *cache : listSink, core);
    return list;
}

QList<CAN_MSG> canList(const QString &fileName, bool keep, RecordSink<CANFD_MSG> *cache, CanCore core)
{
    QList<CAN_MSG> list;
    ListSink<CAN_MSG> listSink(list);
    if (cache) {
        ConvertingSink<CAN_MSG, CANFD_MSG> convert(*cache, toCANFDMsg);
        runCore<CAN_MSG>(fileName, keep, convert, core);
    } else {
        runCore<CAN_MSG>(fileName, keep, listSink, core);
    }
    return list;
}

TraceReadReport rawFd(const CanTraceSource &src, RecordSink<CANFD_MSG> &out)
{
    return readCanRaw(src, &out, nullptr);
}

TraceReadReport rawCan(const CanTraceSource &src, RecordSink<CAN_MSG> &out)
{
    return readCanRaw(src, nullptr, &out);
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
    switch (canRawRecordSize(line)) {
    case 76: return RawCANFD;
    case 20: return RawCAN;
    default: break;
    }
    if (line == QLatin1String("Eucleia CAN Data"))
        return Eucleia;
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
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        report.fail(TraceReadReport::OpenFailed, file.errorString());
        return report;
    }
    qDebug() << QFileInfo(fileName).completeSuffix();
    const QString line = firstLine(fileName);
    qDebug() << line;
    const TraceKind kind = recognize(fileName, line);
    progress.setTotal(file.size());
    const CanTraceSource src{file, fileName, keepTimeStamp, progress};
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
    const QString line = firstLine(fileName, &opened);
    if (!opened) {
        r.fail(TraceReadReport::OpenFailed, QStringLiteral("the file cannot be opened"));
    } else if (recognize(fileName, line) == SendList) {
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

QString CANFileConverter::getCANFDMsg(const QString &fileName, bool keepTimeStamp, bool, TraceReadReport *report)
{
    QString cache;
    ConverterToPlaybackFile(fileName, keepTimeStamp, &cache, report);
    return cache;
}

QString CANFileConverter::getCANMsg(const QString &fileName, bool keepTimeStamp, bool, TraceReadReport *report)
{
    // One record size for every cache: the classic view converts with toCANMsg.
    return getCANFDMsg(fileName, keepTimeStamp, true, report);
}

QList<CANFD_MSG> CANFileConverter::getQuellanListFileCANFD(const QString &fileName, bool keep, RecordSink<CANFD_MSG> *cache)
{
    return fdList(fileName, keep, cache, readCanDisplayList);
}

QList<CAN_MSG> CANFileConverter::getQuellanListFileCAN(const QString &fileName, bool keep, RecordSink<CANFD_MSG> *cache)
{
    return canList(fileName, keep, cache, readCanDisplayListOld);
}

QList<CAN_MSG> CANFileConverter::getVehicleFileCAN(const QString &fileName, bool keep, RecordSink<CANFD_MSG> *cache)
{
    return canList(fileName, keep, cache, readVehicleSpy);
}

QList<CANFD_MSG> CANFileConverter::getVehicleFileCANFD(const QString &fileName, bool keep, RecordSink<CANFD_MSG> *cache)
{
    return toCANFDMsgList(getVehicleFileCAN(fileName, keep, cache));
}

QList<CAN_MSG> CANFileConverter::getTrcFileCAN(const QString &fileName, bool keep, RecordSink<CANFD_MSG> *cache)
{
    return toCANMsgList(getTrcFileCANFD(fileName, keep, cache));
}

QList<CANFD_MSG> CANFileConverter::getTrcFileCANFD(const QString &fileName, bool keep, RecordSink<CANFD_MSG> *cache)
{
    return fdList(fileName, keep, cache, readPeakTrc);
}

QList<CAN_MSG> CANFileConverter::getEucleiaFileCAN(const QString &fileName, bool keep, RecordSink<CANFD_MSG> *cache)
{
    return canList(fileName, keep, cache, readEucleia);
}

QList<CANFD_MSG> CANFileConverter::getAscFileCANFD(const QString &fileName, bool keep, RecordSink<CANFD_MSG> *cache)
{
    return fdList(fileName, keep, cache, readCanAsc);
}

QList<CAN_MSG> CANFileConverter::getAscFileCAN(const QString &fileName, bool keep, RecordSink<CANFD_MSG> *cache)
{
    return toCANMsgList(getAscFileCANFD(fileName, keep, cache));
}

QList<CANFD_MSG> CANFileConverter::getBlfFileCANFD(const QString &fileName, bool keep, RecordSink<CANFD_MSG> *cache)
{
    return fdList(fileName, keep, cache, readCanBlf);
}

QList<CAN_MSG> CANFileConverter::getBlfFileCAN(const QString &fileName, bool keep, RecordSink<CANFD_MSG> *cache)
{
    return toCANMsgList(getBlfFileCANFD(fileName, keep, cache));
}

QList<CANFD_MSG> CANFileConverter::getQuellanRawFileCANFD(const QString &fileName, bool keep, RecordSink<CANFD_MSG> *cache)
{
    return fdList(fileName, keep, cache, rawFd);
}

QList<CAN_MSG> CANFileConverter::getQuellanRawFileCAN(const QString &fileName, bool keep, RecordSink<CANFD_MSG> *cache)
{
    return canList(fileName, keep, cache, rawCan);
}

QList<CAN_MSG> CANFileConverter::getCanFileCAN(const QString &fileName, bool keep, RecordSink<CANFD_MSG> *cache)
{
    return canList(fileName, keep, cache, readZev);
}

QList<CANFD_MSG> CANFileConverter::getCanFileCANFD(const QString &fileName, bool keep, RecordSink<CANFD_MSG> *cache)
{
    return toCANFDMsgList(getCanFileCAN(fileName, keep, cache));
}
