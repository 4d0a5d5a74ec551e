/*
 * Moves trace records between files and a bus view, one load or one save at a time, each in its
 * own worker thread. A load passes from the open action to takeLoaded(), which hands the worker's
 * batches to the bus client, and ends in loadFinished(); a save passes through saveTo() and ends
 * in saveFinished(). m_load and m_save own the workers and also mark the object as busy. Both end
 * handlers copy the results out of the worker, destroy it, restore the actions through endWork()
 * and emit finished() last.
 */
#include "busviewtracefiles.h"

#include "busviewclient.h"
#include "busviewcontroller.h"
#include "filedialogex.h"
#include "logfile.h"
#include "prompter.h"
#include "statusnote.h"
#include "threadexporttrace.h"
#include "tracereporttext.h"

#include <QAction>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QProgressDialog>

BusViewTraceFiles::BusViewTraceFiles(BusViewController *view, BusViewClient *bus, TraceFileClient *client,
                                     QWidget *parent)
    : QObject(parent)
    , m_view(view)
    , m_bus(bus)
    , m_client(client)
    , m_parent(parent)
{
    view->openAction()->setEnabled(true);
    view->saveAction()->setEnabled(true);
    connect(view->openAction(), &QAction::triggered, this, &BusViewTraceFiles::ActOpenData_triggered);
    connect(view->saveAction(), &QAction::triggered, this, &BusViewTraceFiles::ActSaveData_triggered);
}

BusViewTraceFiles::~BusViewTraceFiles()
{
    // A worker still running is told to stop; its thread ends within a
    // block, and nothing it produced reaches the (closing) view.
    if (m_load) {
        // Cutting the connections first keeps a signal sent during the shutdown from posting
        // another call to this object.
        disconnect(m_load.get(), nullptr, this, nullptr);
        m_load->requestStop();
    }
    if (m_save) {
        disconnect(m_save.get(), nullptr, this, nullptr);
        m_save->abandon();
    }
    m_load.reset();
    m_save.reset();
    delete m_progress.data(); // null when it went with the view
}

// Only asks the worker to stop. The worker stays owned, and the object busy, until the thread's
// finished() signal brings the usual end handler.
void BusViewTraceFiles::cancelWork()
{
    if (m_load)
        m_load->requestStop();
    if (m_save)
        m_save->requestStop();
}

void BusViewTraceFiles::showWork(const QString &label)
{
    m_view->openAction()->setEnabled(false);
    m_view->saveAction()->setEnabled(false);
    m_progress = new QProgressDialog(label, tr("取消"), 0, 100, m_parent);
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(0);
    // With these two left on, the dialog would reset and hide itself at 100 while the last records
    // still wait to be taken; endWork() closes it instead.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setValue(0);
    connect(m_progress, &QProgressDialog::canceled, this, &BusViewTraceFiles::cancelWork);
    m_progress->show();
}

void BusViewTraceFiles::endWork()
{
    if (m_progress) {
        disconnect(m_progress, nullptr, this, nullptr); // closing it emits canceled()
        m_progress->close();
        // A window-modal progress dialog processes events inside setValue(), so this can run while
        // that call is still on the stack; deleteLater() lets it return first.
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    m_view->openAction()->setEnabled(true);
    m_view->saveAction()->setEnabled(true);
}

void BusViewTraceFiles::ActOpenData_triggered()
{
    if (isBusy())
        return;
    // Stored in the members when the load starts, so each batch goes to this handle and channel
    // even if the view's selection changes meanwhile.
    int handle = 0;
    quint8 channel = 0;
    if (!m_view->currentChannel(&handle, &channel)) {
        Prompter::warning(m_parent, tr("警告"), m_client->startBusFirstText());
        return;
    }
    if (Prompter::warning(m_parent, tr("警告"), tr("打开文件会清空当前视图所有数据，是否继续？"),
                          QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    FileDialogEx dialog(m_parent, tr("打开记录文件"), QString(), m_client->traceOpenFilter());
    const QString fileName = dialog.getOpenFileName();
    // Busy is tested again because the dialogs process events: another load or save may have begun
    // meanwhile, and its running worker must not be replaced.
    if (fileName.isEmpty() || isBusy())
        return;
    const DEV_STATE device = m_view->currentDevState();
    qCDebug(logData) << "Opening the trace file" << fileName;

    m_fileName = fileName;
    m_handle = handle;
    m_channel = channel;
    m_cleared = false;
    m_loaded = 0;
    m_load = std::make_unique<ThreadLoadTrace>(m_client->traceLoader(fileName, device), m_bus->recordSizeFor(device));
    // Queued, so that both slots run in the GUI thread, where the view may be touched, and not in
    // the worker that emits.
    connect(m_load.get(), &ThreadLoadTrace::batchesReady, this, &BusViewTraceFiles::takeLoaded, Qt::QueuedConnection);
    connect(m_load.get(), &QThread::finished, this, &BusViewTraceFiles::loadFinished, Qt::QueuedConnection);
    startWork(m_load.get(), tr("正在打开文件..."));
}

void BusViewTraceFiles::takeLoaded()
{
    if (!m_load)
        return;
    for (const QByteArray &batch : m_load->takeBatches()) {
        if (!m_cleared) {
            // The entry is emptied only once the file has given records.
            m_view->clearShowData();
            m_cleared = true;
        }
        // A batch is a run of packed records: 4000 bytes at a record size of 40 make 100 records.
        // The division rounds down, so a partial record at the end would not be counted.
        const int count = batch.size() / m_load->recordSize();
        m_client->acceptLoadedRecords(m_handle, m_channel, batch.constData(), count);
        m_loaded += count;
    }
}

void BusViewTraceFiles::loadFinished()
{
    if (!m_load)
        return;
    m_load->wait(); // has finished: returns at once
    // Fetches batches that no earlier call took. It has to come before the reset below, since the
    // batches and the record size are both read from the worker.
    takeLoaded();
    // Nothing more of the file is to come: its last records go in now.
    m_view->releaseRecords();
    const TraceReadReport report = m_load->report();
    m_load.reset();
    endWork();
    // Copies, because the actions are enabled again: an open started while the message below is up
    // would overwrite both members.
    const QString fileName = m_fileName;
    const qint64 loaded = m_loaded;
    // The record file name and count identify what this load left in the view. If it left 500
    // records and one more frame arrives, the count is 501 and saveTo() no longer uses the start
    // time. A load without records keeps the earlier values, as the view has not changed.
    if (loaded > 0) {
        RecordTableModel *model = m_view->model();
        m_openedStart = report.start;
        m_openedRecordFile = model ? model->recordFileName() : QString();
        m_openedRecords = model ? qint64(model->recordCount()) : -1;
    }
    qCDebug(logData) << "Trace file read:" << loaded << "bytes" << report.format << report.status << report.detail;

    QString problem;
    // Skipped frames count as read, so the summary can explain them. With 0 loaded and 12 skipped
    // the user gets the "nothing to display" text plus the summary; with all three at 0, the
    // "nothing readable" text alone.
    const bool anyRead = loaded > 0 || report.frames > 0 || report.skipped > 0;
    const QString nothing = report.skipped > 0
        ? tr("文件中没有可显示的报文，当前视图未改变。")
        : tr("文件中没有可读取的报文（文件为空或格式不符），当前视图未改变。");
    switch (report.status) {
    case TraceReadReport::Ok:
    case TraceReadReport::Cancelled:
        // A cancelled load that delivered nothing is the user's own choice and gets no warning.
        if (loaded == 0 && report.status == TraceReadReport::Ok)
            problem = nothing;
        break;
    case TraceReadReport::OpenFailed: problem = tr("无法打开文件，当前视图未改变。"); break;
    case TraceReadReport::SinkFailed: problem = tr("读取的报文无法写入视图的临时文件（磁盘已满？）。"); break;
    // Once records have come in, this status adds no problem text, and the summary goes out as
    // plain information.
    case TraceReadReport::WrongFormat: problem = loaded ? QString() : nothing; break;
    case TraceReadReport::Unsupported: problem = tr("不支持该文件的格式版本，当前视图未改变。"); break;
    case TraceReadReport::Truncated: problem = tr("文件不完整，已读取结尾之前的 %1 帧报文。").arg(loaded); break;
    case TraceReadReport::Corrupt: problem = tr("文件已损坏，已读取损坏处之前的 %1 帧报文。").arg(loaded); break;
    }
    QString text = fileName;
    if (!problem.isEmpty())
        text += QStringLiteral("\n\n") + problem;
    if (anyRead && report.status != TraceReadReport::OpenFailed)
        text += QStringLiteral("\n\n")
            + TraceReportText::summary(report, loaded, [this](int v) { return m_client->viewChannelName(v); });
    if (!problem.isEmpty())
        Prompter::warning(m_parent, tr("警告"), text);
    else
        Prompter::information(m_parent, tr("打开文件"), text);
    emit finished();
}

QString TraceFileClient::traceSaveTitle() const
{
    // TraceFileClient is no QObject, so the text is translated in the context of
    // BusViewTraceFiles.
    return BusViewTraceFiles::tr("保存文件");
}

void BusViewTraceFiles::ActSaveData_triggered()
{
    FileDialogEx dialog(m_parent, m_client->traceSaveTitle(), QString(), m_client->traceSaveFilter());
    // A cancelled dialog gives an empty name, which saveTo() ignores; it also makes the busy test,
    // after the dialog has closed.
    saveTo(dialog.getSaveFileName());
}

void BusViewTraceFiles::saveTo(const QString &fileName)
{
    if (fileName.isEmpty() || isBusy())
        return;
    // A paused display saves what it shows; otherwise every whole record now,
    // those that wait for their turn too.
    if (!m_view->isPaused())
        m_view->releaseRecords();
    RecordTableModel *model = m_view->model();
    if (!model || model->recordCount() == 0)
        return;
    // Taken after releaseRecords(), so the waiting records are included. A display paused at 1000
    // saves 1000 even if 1500 have arrived by now.
    const qint64 count = m_view->isPaused() ? m_view->mapper()->maximum() : qint64(model->recordCount());
    const DEV_STATE device = m_view->currentDevState();
    std::unique_ptr<TraceWriter> writer = m_client->traceWriterFor(fileName, device);
    if (!writer) {
        // A name of no known format gives an empty file.
        QSaveFile empty(fileName);
        // The target is replaced only by commit(), which is not reached when the opening fails.
        if (!empty.open(QIODevice::WriteOnly) || !empty.commit()) {
            qCDebug(logData) << "Open file error" << fileName << empty.errorString();
            Prompter::warning(m_parent, tr("警告"), tr("保存文件失败：\n%1\n%2").arg(fileName, empty.errorString()));
        }
        // No worker was started on this path, so finished() is not emitted.
        return;
    }
    qCDebug(logData) << "Trace file shows" << count << "records";
    if (m_openedStart.isValid() && model->recordFileName() == m_openedRecordFile
        && qint64(model->recordCount()) == m_openedRecords)
        writer->setStartTime(m_openedStart);
    m_fileName = fileName;
    // The worker reads the record file by name and gets a fixed count, so frames received during
    // the save do not lengthen the output. The writer now belongs to it.
    m_save = std::make_unique<ThreadExportTrace>(model->recordFileName(), m_bus->recordSizeFor(device), count,
                                                 std::move(writer), fileName);
    connect(m_save.get(), &QThread::finished, this, &BusViewTraceFiles::saveFinished, Qt::QueuedConnection);
    startWork(m_save.get(), tr("正在保存文件..."));
}

void BusViewTraceFiles::saveFinished()
{
    if (!m_save)
        return;
    m_save->wait(); // has finished: returns at once
    // Everything the messages need is copied here, because the reset below destroys the worker.
    const bool ok = m_save->succeeded();
    const QString error = m_save->errorString();
    const qint64 written = m_save->written();
    const QStringList notKept = m_save->notKept();
    m_save.reset();
    endWork();
    if (!ok) {
        qCDebug(logData) << "Open file error" << error;
        // Both strings go in through one arg() call, so a "%2" inside the file name is not taken
        // for a placeholder.
        Prompter::warning(m_parent, tr("警告"), tr("保存文件失败：\n%1\n%2").arg(m_fileName, error));
    } else if (!notKept.isEmpty()) {
        // The file holds the frames, but not all they carried: say what a
        // reader will not find in it.
        qCDebug(logData) << "Trace file saved;" << m_fileName << "does not keep" << notKept;
        Prompter::information(m_parent, tr("保存文件"),
                              tr("已保存 %1 帧到 %2").arg(written).arg(QDir::toNativeSeparators(m_fileName))
                                  + QStringLiteral("\n\n") + tr("该文件格式不能保存：")
                                  + QStringLiteral("\n- ") + notKept.join(QStringLiteral("\n- ")));
    } else {
        // Complete success is shown as a note without a message box; the two cases above need the
        // user's attention.
        StatusNote::show(m_parent, tr("已保存 %1 帧到 %2").arg(written).arg(QDir::toNativeSeparators(m_fileName)));
    }
    emit finished();
}
