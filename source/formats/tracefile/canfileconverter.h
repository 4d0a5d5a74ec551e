#ifndef CANFILECONVERTER_H
#define CANFILECONVERTER_H

#include "canrecords.h"
#include "traceemitter.h"
#include "tracereport.h"

#include <QList>
#include <QObject>
#include <QString>

// The CAN trace readers and the conversion of any CAN trace into records.
// Never instantiated; every member is static and reentrant (each call keeps
// its state in locals), so conversions run in worker threads.
//
// Recognition (recognize) looks at the first line first and at the name
// second; readTrace runs the matching reader into a sink of CANFD_MSG
// records (classic sources are converted with toCANFDMsg). Playback caches
// always hold CANFD_MSG records; a classic CAN view converts them back with
// toCANMsg, so every user agrees on one record size.
//
// The format readers keep their historical names and forms: (file name,
// keep time stamps, cache). With a cache they stream into it and return an
// empty list; without one they return every record.
class CANFileConverter : public QObject
{
    Q_OBJECT

public:
    enum TraceKind {
        VehicleSpy,       // first line "Vehicle Spy 3 Bus Traffic File"
        DisplayListCAN,   // "PODLCAN&LIN Display List File"
        DisplayListCANFD, // "PODLCANFD&LIN Display List File"
        SendList,         // "QUELLAN CAN List File V1.0": not a trace
        RawCANFD,         // raw record header of CAN FD records
        RawCAN,           // raw record header of CAN records
        Eucleia,          // "Eucleia CAN Data"
        Asc,              // name ends in ".asc"
        Zev,              // ".can"
        Blf,              // ".blf"
        PeakTrc,          // ".trc"
        OtherList,        // anything else: display list or another tool's CSV
    };

    // The kind of a trace by its normalised first line (titleText) and its
    // name; the first matching test decides, first-line tests before names.
    static TraceKind recognize(const QString &fileName, const QString &firstLine);
    // The first line of a file as recognition compares it (at most 4 KiB are
    // read); empty when the file cannot be read.
    static QString firstLine(const QString &fileName, bool *opened = nullptr);

    // Reads any supported CAN trace into `out`, gzip-compressed ones too
    // (recognised by the name without ".gz"). A send list is refused.
    static TraceReadReport readTrace(const QString &fileName, bool keepTimeStamp, RecordSink<CANFD_MSG> &out,
                                     TraceProgress &progress);

    // Converts a trace into a new playback cache (see PlaybackCache), whose
    // name goes to `cacheName`; the caller owns and deletes the file. False
    // (and no cache) when the source cannot be opened, is a send list, or no
    // cache can be created. A source no reader understands gives an empty
    // cache; the report says what the reading came to. Setting `cancel`
    // ends the reading early (the cache keeps what was read).
    static bool ConverterToPlaybackFile(const QString &fileName, bool keepTimeStamp, QString *cacheName,
                                        TraceReadReport *report = nullptr, const std::atomic_bool *cancel = nullptr);

    // The format readers.
    static QList<CANFD_MSG> getQuellanListFileCANFD(const QString &fileName, bool keepTimeStamp, RecordSink<CANFD_MSG> *cache = nullptr);
    static QList<CAN_MSG> getQuellanListFileCAN(const QString &fileName, bool keepTimeStamp, RecordSink<CANFD_MSG> *cache = nullptr);
    static QList<CAN_MSG> getVehicleFileCAN(const QString &fileName, bool keepTimeStamp, RecordSink<CANFD_MSG> *cache = nullptr);
    static QList<CANFD_MSG> getVehicleFileCANFD(const QString &fileName, bool keepTimeStamp, RecordSink<CANFD_MSG> *cache = nullptr);
    static QList<CAN_MSG> getTrcFileCAN(const QString &fileName, bool keepTimeStamp, RecordSink<CANFD_MSG> *cache = nullptr);
    static QList<CANFD_MSG> getTrcFileCANFD(const QString &fileName, bool keepTimeStamp, RecordSink<CANFD_MSG> *cache = nullptr);
    static QList<CAN_MSG> getEucleiaFileCAN(const QString &fileName, bool keepTimeStamp, RecordSink<CANFD_MSG> *cache = nullptr);
    static QList<CANFD_MSG> getAscFileCANFD(const QString &fileName, bool keepTimeStamp, RecordSink<CANFD_MSG> *cache = nullptr);
    static QList<CAN_MSG> getAscFileCAN(const QString &fileName, bool keepTimeStamp, RecordSink<CANFD_MSG> *cache = nullptr);
    static QList<CANFD_MSG> getBlfFileCANFD(const QString &fileName, bool keepTimeStamp, RecordSink<CANFD_MSG> *cache = nullptr);
    static QList<CAN_MSG> getBlfFileCAN(const QString &fileName, bool keepTimeStamp, RecordSink<CANFD_MSG> *cache = nullptr);
    static QList<CANFD_MSG> getQuellanRawFileCANFD(const QString &fileName, bool keepTimeStamp, RecordSink<CANFD_MSG> *cache = nullptr);
    static QList<CAN_MSG> getQuellanRawFileCAN(const QString &fileName, bool keepTimeStamp, RecordSink<CANFD_MSG> *cache = nullptr);
    static QList<CAN_MSG> getCanFileCAN(const QString &fileName, bool keepTimeStamp, RecordSink<CANFD_MSG> *cache = nullptr);
    static QList<CANFD_MSG> getCanFileCANFD(const QString &fileName, bool keepTimeStamp, RecordSink<CANFD_MSG> *cache = nullptr);

private:
    CANFileConverter() = delete;
    static TraceReadReport readKind(TraceKind kind, const TraceSource &src, RecordSink<CANFD_MSG> &out);
};

#endif // CANFILECONVERTER_H
