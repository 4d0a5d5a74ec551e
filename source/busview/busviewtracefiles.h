#ifndef BUSVIEWTRACEFILES_H
#define BUSVIEWTRACEFILES_H

#include "devstate.h"
#include "threadloadtrace.h"
#include "tracewriter.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <cstring>
#include <functional>
#include <memory>

class BusViewClient;
class BusViewController;
class QThread;
class QWidget;
class ThreadExportTrace;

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
    // The title of the save dialog.
    virtual QString traceSaveTitle() const;
    // The format a file name asks for: traceFormatFromName, unless the bus
    // has a raw format of its own (".sifdat" and the like).
    virtual TraceFormat traceFormatOf(const QString &fileName) const { return traceFormatFromName(fileName); }
    // A reader of the file for this device, run in a worker thread: it
    // streams records of the view's record size for the device.
    virtual TraceLoader traceLoader(const QString &fileName, const DEV_STATE &device) const = 0;
    // Records read from a file enter the view as if they had just been
    // received on the entry's device and channel (GUI thread).
    virtual void acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count) = 0;
    // A writer of the format with the view's current formatter (an
    // immutable snapshot; the writer runs in a worker). Null: no such format.
    virtual std::unique_ptr<TraceWriter> traceWriter(TraceFormat format, const DEV_STATE &device) const = 0;
    // The name of view channel `index` (0-based) in the open summary.
    virtual QString viewChannelName(int index) const { return QString::number(index + 1); }
    // The writer of a file the user named: by default that of the format
    // traceFormatOf gives. A bus whose writer depends on more of the name
    // than its format chooses here.
    virtual std::unique_ptr<TraceWriter> traceWriterFor(const QString &fileName, const DEV_STATE &device) const
    {
        return traceWriter(traceFormatOf(fileName), device);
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
// (ThreadLoadTrace) while a window-modal progress dialog shows how far it got and
// can cancel; its records take the path of received frames (record files,
// filter, counters, the view's gotNewData). The view's entry is emptied
// when the first records arrive, so a file that yields none (wrong format,
// empty, unreadable) leaves the view as it was. The reading ends with a
// message naming the file: the frames read, what was skipped and why, which
// file channel became which view channel (TraceReportText); a warning when
// the reading did not go well.
//
// Save: the first N records of the shown record file (N: the paused
// display's count, or all whole records now) are written in a worker
// (with the start the opened file named, while the view shows only what
// was opened)
// (ThreadExportTrace) in the format the file name gives, with a progress
// dialog that can cancel (the file keeps its tail then). A file that cannot
// be written, or a record file that cannot be read, is reported, and the
// file of that name stays as it was.
//
// Both run asynchronously: the calls return at once, the open and save
// actions are disabled until the worker has ended (finished() then), and no
// local event loop runs. Deleting the object (closing the view) stops a
// running worker; its results are dropped.
class BusViewTraceFiles : public QObject
{
    Q_OBJECT

public:
    BusViewTraceFiles(BusViewController *view, BusViewClient *bus, TraceFileClient *client, QWidget *parent);
    ~BusViewTraceFiles() override;

    // Writes the shown records to `fileName` (the save without its dialog).
    void saveTo(const QString &fileName);
    // A file is being read or written.
    bool isBusy() const { return m_load || m_save; }

signals:
    // An open or a save has ended (its messages shown).
    void finished();

public slots:
    void ActOpenData_triggered();
    void ActSaveData_triggered();

private:
    // Shows the progress of a load or save (`thread`, which reports it
    // through progressChanged(int)) and starts it.
    template <class Thread>
    void startWork(Thread *thread, const QString &label)
    {
        showWork(label);
        connect(thread, &Thread::progressChanged, m_progress.data(), &QProgressDialog::setValue);
        thread->start();
    }
    void showWork(const QString &label);
    void cancelWork();
    void endWork();
    void takeLoaded();
    void loadFinished();
    void saveFinished();

    BusViewController *m_view;
    BusViewClient *m_bus;
    TraceFileClient *m_client;
    QWidget *m_parent;

    QPointer<QProgressDialog> m_progress;
    std::unique_ptr<ThreadLoadTrace> m_load;
    std::unique_ptr<ThreadExportTrace> m_save;
    // The open under way.
    QString m_fileName;
    int m_handle = 0;
    quint8 m_channel = 0;
    bool m_cleared = false;
    qint64 m_loaded = 0;
    // The start the opened file names, while the view shows what it opened
    // and nothing else (the record file and the count it had when the
    // opening ended): a save then names the same start.
    QDateTime m_openedStart;
    QString m_openedRecordFile;
    qint64 m_openedRecords = -1;
};

#endif // BUSVIEWTRACEFILES_H
