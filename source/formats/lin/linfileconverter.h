#ifndef LINFILECONVERTER_H
#define LINFILECONVERTER_H

#include "podlink_types.h"
#include "traceemitter.h"
#include "tracereport.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>

// What some LIN readers give besides the frames (each may be null): the
// start time of a V2.0 display list, and the E2E flag and data identifier
// of every frame of a list file.
struct LinReadExtras {
    qint64 *startTime = nullptr;
    QList<bool> *e2e = nullptr;
    QList<uint> *did = nullptr;
};

// The LIN trace readers and the conversion of any LIN trace into records.
// Never instantiated; every member is static and reentrant, so conversions
// run in worker threads.
//
// Recognition looks at the first line first (a leading byte-order mark,
// CR, LF and commas dropped) and at the name second, the first match
// deciding: the Vehicle Spy title, the older and the V2.0 display list
// titles, the LIN list-file title, a raw header "<model>_LIN_DATA", then the
// suffixes ".asc", ".ltrc", ".blf" and ".csv" (the LIN CSV export).
// Melexis-style ".lin" lists are not recognised: getMlxListFileLIN reads
// them. readTrace streams the matching reader's records into a sink (see
// lintracereaders.h for the time rules).
class LINFileConverter : public QObject
{
    Q_OBJECT

public:
    enum TraceKind { DisplayList, Raw, Asc, Ltrc, Blf, Unknown, VehicleSpy, DisplayListOld, ListFile, Csv };
    using Extras = LinReadExtras;

    static TraceKind recognize(const QString &fileName, const QString &firstLine);
    // The first line as recognition compares it (at most 4 KiB are read);
    // empty when the file cannot be read.
    static QString firstLine(const QString &fileName, bool *opened = nullptr);

    // Reads any supported LIN trace into `out`; an unknown kind is a wrong
    // format.
    static TraceReadReport readTrace(const QString &fileName, bool keepTimeStamp, RecordSink<LIN_EX_MSG> &out,
                                     TraceProgress &progress, const Extras &extras = Extras());

    // Every record of a trace as a list (small files: the LDF decoder).
    // keepTimes 1: the records keep their times; 0: each carries the delay to
    // the next record (the last 0).
    // `info` receives the reading's detail; `extras` see Extras.
    static QList<LIN_EX_MSG> getLINMsg(const QString &fileName, int keepTimes = 0, int playbackFile = 0,
                                       QString *info = nullptr, const Extras &extras = Extras());
    // A Melexis-style ".lin" list (not part of recognition): its frames, or
    // an empty list when the file cannot be read.
    static QList<LIN_EX_MSG> getMlxListFileLIN(const QString &fileName);

    // Converts a trace into a new playback cache of LIN_EX_MSG records
    // ("<source name>_XXXXXX.linplayback" in the data-cache folder, one per
    // call, owned and deleted by the caller). False (no cache) when the
    // source cannot be opened or no cache can be created.
    static bool ConverterToPlaybackFile(const QString &fileName, bool keepTimeStamp, QString *cacheName,
                                        TraceReadReport *report = nullptr, const std::atomic_bool *cancel = nullptr);

    // True when `firstLine` (CR, LF and commas removed) names a raw LIN
    // record file: "PODLCANFD&LIN", "PODLCAN&LIN" or "PODLINK" followed by
    // "_LIN_DATA", or a text holding both "KQV" and "_LIN_DATA".
    static bool isRawLINHeader(const QString &firstLine);

private:
    LINFileConverter() = delete;
};

#endif // LINFILECONVERTER_H
