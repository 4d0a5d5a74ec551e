#ifndef TST_TRACEFILE_H
#define TST_TRACEFILE_H

#include "canfileconverter.h"
#include "canrecords.h"
#include "tracereport.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

// Tests of the trace-file library: record conversions and text helpers, each
// format reader with its edge cases, recognition and the playback caches.
class TestTraceFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    // tst_tracefile.cpp: records, helpers, recognition, caches.
    void conversions();
    void delayRule_data();
    void delayRule();
    void textHelpers();
    void decodeFileText();
    void recognition_data();
    void recognition();
    void dispatchEndToEnd();
    void playbackCaches();
    void convThread();
    void emitterHoldsOneRecord();
    void lineReader();

    // tst_tracefile_readers.cpp: the readers.
    void displayList();
    void displayListTimes_data();
    void displayListTimes();
    void displayListOld();
    void foreignCsv();
    void vehicleSpy();
    void peakTrc();
    void eucleia();
    void asc_data();
    void asc();
    void ascTimes();
    void raw();
    void zev();
    void blfMapping();
    void blfBroken();

    // tst_tracefile_other.cpp: other tools' files and files for them.
    void channelMapping_data();
    void channelMapping();
    void blfAsOtherToolsWrite();
    void ascWithoutByteOrderMark();
    void gzipTraces_data();
    void gzipTraces();
    void gzipDevice();

public:
    // A file with `content` in the test folder.
    QString file(const QString &name, const QByteArray &content);
    // Reads a file through the dispatcher into CAN FD records.
    QList<CANFD_MSG> read(const QString &name, const QByteArray &content, bool keep, TraceReadReport *report = nullptr);

private:
    QTemporaryDir m_dir;
};

CANFD_MSG fdMsg(quint32 id, QByteArray data, quint8 flags = 0x04, quint64 t = 0);
CAN_MSG canMsg(quint32 id, QByteArray data, quint8 flags = 0, bool ext = false, quint64 t = 0);
QByteArray asBytes(const CANFD_MSG &m);
QByteArray asBytes(const CAN_MSG &m);
// The record's delay or time stamp, µs.
quint64 t40(const CANFD_MSG &m);

#endif // TST_TRACEFILE_H
