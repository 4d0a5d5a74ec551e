#ifndef BUSVIEWTRACEFILES_H
#define BUSVIEWTRACEFILES_H

#include "devstate.h"
#include "threadloadtrace.h"
#include "tracewriter.h"

#include <QList>
#include <QObject>
#include <QString>

#include <cstring>
#include <memory>

class BusViewClient;
class BusViewController;
class QWidget;

// What a bus supplies for opening and saving traces in its view.
class TraceFileClient
{
public:
    virtual ~TraceFileClient() = default;
    // Name filters of the open and save dialogs.
    virtual QString traceOpenFilter() const = 0;
    virtual QString traceSaveFilter() const = 0;
    // The warning when no device runs ("请先启动CAN总线！" and the like).
    virtual QString startBusFirstText() const = 0;
    // A reader of the file for this device, run in a worker thread: it
    // streams records of the view's record size for the device.
    virtual TraceLoader traceLoader(const QString &fileName, const DEV_STATE &device) const = 0;
    // Records read from a file enter the view as if they had just been
    // received on the entry's device and channel (GUI thread).
    virtual void acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count) = 0;
    // A writer of the format with the view's current formatter (an
    // immutable snapshot; the writer runs in a worker). Null: no such format.
    virtual std::unique_ptr<TraceWriter> traceWriter(TraceFormat format, const DEV_STATE &device) const = 0;
    // The writer of a file the user named; by default that of the format the
    // name gives (traceFormatFromName). A bus whose formats the name alone
    // does not tell chooses here.
    virtual std::unique_ptr<TraceWriter> traceWriterFor(const QString &fileName, const DEV_STATE &device) const
    {
        return traceWriter(traceFormatFromName(fileName), device);
    }
};

// The records a loader delivered (`count` records of Rec's size) as a list.
template <class Rec>
QList<Rec> loadedRecordList(const char *records, int count)
{
    QList<Rec> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        Rec m;
        std::memcpy(&m, records + qint64(i) * qint64(sizeof m), sizeof m);
        list.append(m);
    }
    return list;
}

// Opening and saving traces in a bus view, for every bus: enables and
// serves the view's "打开文件" and "保存文件" actions.
//
// Open: after the warnings and the file dialog, the file is read in a worker
// (ThreadLoadTrace) while a modal progress dialog shows how far it got and
// can cancel; its records take the path of received frames (record files,
// filter, counters, the view's gotNewData). The view's entry is emptied
// when the first records arrive, so a file that yields none (wrong format,
// empty, unreadable) leaves the view as it was. A reading that did not go
// well is explained in a warning naming the file.
//
// Save: the first N records of the shown record file (N: the paused
// display's count, or all whole records now) are written in a worker
// (ThreadExportTrace) in the format the file name gives, with a modal
// progress dialog that can cancel (the file keeps its tail then). A file
// that cannot be written is reported.
class BusViewTraceFiles : public QObject
{
    Q_OBJECT

public:
    BusViewTraceFiles(BusViewController *view, BusViewClient *bus, TraceFileClient *client, QWidget *parent);

    // Writes the shown records to `fileName` (the save without its dialog).
    void saveTo(const QString &fileName);

public slots:
    void ActOpenData_triggered();
    void ActSaveData_triggered();

private:
    // Runs a worker behind a modal progress dialog until it has finished.
    void runWithProgress(QThread *thread, const QString &label, std::function<void()> cancel);

    BusViewController *m_view;
    BusViewClient *m_bus;
    TraceFileClient *m_client;
    QWidget *m_parent;
};

#endif // BUSVIEWTRACEFILES_H
