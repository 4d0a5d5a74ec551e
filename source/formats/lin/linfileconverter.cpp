/*
 * Turns LIN trace files of several formats into LIN_EX_MSG records. readTrace is the centre: it
 * opens the input, lets recognize pick a kind from the first line and the name, and hands a
 * LinTraceSource to the matching reader, which pushes records into the caller's sink. getLINMsg
 * collects them in a list, while ConverterToPlaybackFile lets PlaybackCache supply the sink and
 * progress. getMlxListFileLIN goes straight to its reader, since recognize has no kind for that
 * format.
 */
#include "linfileconverter.h"

#include "gzipstream.h"

#include "lintracereaders.h"
#include "playbackcache.h"
#include "traceparse.h"
#include "tracerows.h"

#include <QFile>
#include <QFileInfo>

bool LINFileConverter::isRawLINHeader(const QString &firstLine)
{
    for (const char *prefix : {"PODLCANFD&LIN", "PODLCAN&LIN", "PODLINK"}) {
        if (firstLine == QLatin1String(prefix) + QLatin1String("_LIN_DATA"))
            return true;
    }
    return firstLine.contains(QLatin1String("KQV")) && firstLine.contains(QLatin1String("_LIN_DATA"));
}

QString LINFileConverter::firstLine(const QString &fileName, bool *opened)
{
    // A folder opens as a file but reads nothing: it is no trace.
    if (!QFileInfo(fileName).isFile()) {
        if (opened)
            *opened = false;
        return QString();
    }
    return traceFirstLine(fileName, opened);
}

LINFileConverter::TraceKind LINFileConverter::recognize(const QString &fileName, const QString &firstLine)
{
    // The titles are compared before any suffix, so a file named x.csv that starts with a raw
    // header is Raw, not Csv. Suffixes are matched without regard to case.
    if (firstLine == QLatin1String(kVehicleSpyTitle))
        return VehicleSpy;
    if (firstLine == QLatin1String("PODLCAN&LIN Display List File"))
        return DisplayListOld;
    if (firstLine == QLatin1String("PODLCAN&LIN Display List File V2.0"))
        return DisplayList;
    if (firstLine == QLatin1String("QUELLAN LIN List File V1.0"))
        return ListFile;
    if (isRawLINHeader(firstLine))
        return Raw;
    const QString lower = fileName.toLower();
    if (lower.endsWith(QLatin1String(".asc")))
        return Asc;
    if (lower.endsWith(QLatin1String(".ltrc")))
        return Ltrc;
    if (lower.endsWith(QLatin1String(".blf")))
        return Blf;
    if (lower.endsWith(QLatin1String(".csv")))
        return Csv;
    return Unknown;
}

TraceReadReport LINFileConverter::readTrace(const QString &fileName, bool keepTimeStamp, RecordSink<LIN_EX_MSG> &out,
                                            TraceProgress &progress, const Extras &extras)
{
    TraceReadReport r;
    TraceInput input(fileName);
    if (!QFileInfo(fileName).isFile() || !input.open()) {
        r.fail(TraceReadReport::OpenFailed, QStringLiteral("the file cannot be opened"));
        return r;
    }
    progress.setTotal(input.size());
    const TraceKind kind = recognize(input.name(), traceFirstLine(fileName));
    const LinTraceSource src{input.device(), input.name(), keepTimeStamp, progress};
    // A reader may take a broken compressed stream for a normal end of file. The stream is
    // therefore checked after the reader returns, and the report becomes Corrupt; records already
    // pushed to the sink are not withdrawn.
    const auto gz = [&input](TraceReadReport rep) {
        if (input.compressed() && input.streamError())
            rep.fail(TraceReadReport::Corrupt, QStringLiteral("the gzip stream breaks off"));
        return rep;
    };
    switch (kind) {
    case VehicleSpy: return gz(readLinVehicleSpy(src, out));
    case DisplayListOld: return gz(readLinDisplayListOld(src, out));
    // Just this kind fills startTime, and just the list file fills e2e and did. For other kinds
    // the caller's extras stay untouched, so set them beforehand.
    case DisplayList: return gz(readLinDisplayList(src, out, extras.startTime));
    case ListFile: return gz(readLinListFile(src, out, extras.e2e, extras.did));
    case Csv: return gz(readLinCsv(src, out));
    case Raw: return gz(readLinRaw(src, out));
    case Asc: return gz(readLinAsc(src, out));
    case Ltrc: return gz(readLinLtrc(src, out));
    case Blf: return gz(readLinBlf(src, out));
    case Unknown: break;
    }
    r.fail(TraceReadReport::WrongFormat, QStringLiteral("not a LIN trace this program reads"));
    return r;
}

QList<LIN_EX_MSG> LINFileConverter::getLINMsg(const QString &fileName, int keepTimes, int, QString *info,
                                              const Extras &extras)
{
    // The list is returned even when reading fails, holding whatever reached the sink by then. The
    // failure shows in `info` alone, so a caller that passes null cannot tell a broken trace from
    // a short one.
    QList<LIN_EX_MSG> list;
    ListSink<LIN_EX_MSG> sink(list);
    TraceProgress progress;
    const TraceReadReport r = readTrace(fileName, keepTimes != 0, sink, progress, extras);
    if (info)
        *info = r.detail;
    return list;
}

QList<LIN_EX_MSG> LINFileConverter::getMlxListFileLIN(const QString &fileName)
{
    QList<LIN_EX_MSG> list;
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        return list;
    ListSink<LIN_EX_MSG> sink(list);
    TraceProgress progress;
    // The false for keepTimeStamp has no effect here: readLinMlx builds its emitter to keep times
    // and gives every record 10 ms. Its report is dropped.
    readLinMlx(LinTraceSource{file, fileName, false, progress}, sink);
    return list;
}

bool LINFileConverter::ConverterToPlaybackFile(const QString &fileName, bool keepTimeStamp, QString *cacheName,
                                               TraceReadReport *report, const std::atomic_bool *cancel)
{
    bool opened;
    // Probing the source first means that no cache is created for a file that cannot be opened.
    // Clearing cacheName keeps a name from an earlier call from being mistaken for a result.
    firstLine(fileName, &opened);
    if (!opened) {
        if (report) {
            *report = TraceReadReport();
            report->fail(TraceReadReport::OpenFailed, QStringLiteral("the file cannot be opened"));
        }
        if (cacheName)
            cacheName->clear();
        return false;
    }
    return PlaybackCache::convert<LIN_EX_MSG>(
        fileName, QStringLiteral(".linplayback"),
        [&](RecordSink<LIN_EX_MSG> &sink, TraceProgress &progress) {
            return readTrace(fileName, keepTimeStamp, sink, progress);
        },
        cacheName, report, cancel);
}
