#include "busviewtracefiles.h"

#include "busviewclient.h"
#include "busviewcontroller.h"
#include "filedialogex.h"
#include "prompter.h"
#include "threadexporttrace.h"

#include <QAction>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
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

void BusViewTraceFiles::runWithProgress(QThread *thread, const QString &label, std::function<void()> cancel)
{
    QProgressDialog progress(label, tr("取消"), 0, 100, m_parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);
    connect(&progress, &QProgressDialog::canceled, this, [cancel] { cancel(); });
    connect(thread, SIGNAL(progressChanged(int)), &progress, SLOT(setValue(int)));
    QEventLoop loop;
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    if (!thread->isFinished())
        loop.exec();
    thread->wait();
    progress.close();
}

void BusViewTraceFiles::ActOpenData_triggered()
{
    const QString entry = m_view->currentEntry();
    if (entry.size() < 8) {
        Prompter::warning(m_parent, tr("警告"), m_client->startBusFirstText());
        return;
    }
    if (Prompter::warning(m_parent, tr("警告"), tr("打开文件会清空当前视图所有数据，是否继续？"),
                          QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    FileDialogEx dialog(m_parent, tr("打开列表文件"), QString(), m_client->traceOpenFilter());
    const QString fileName = dialog.getOpenFileName();
    if (fileName.isEmpty())
        return;
    int handle = 0;
    quint8 channel = 0;
    if (!m_bus->parseEntryText(entry, &handle, &channel))
        return;
    const DEV_STATE device = m_view->currentDevState();
    qDebug() << "OpenFile=" << fileName;

    QElapsedTimer timer;
    timer.start();
    ThreadLoadTrace thread(m_client->traceLoader(fileName, device), m_bus->recordSizeFor(device));
    bool cleared = false;
    qint64 loaded = 0;
    const auto take = [&] {
        for (const QByteArray &batch : thread.takeBatches()) {
            if (!cleared) {
                // The entry is emptied only once the file has given records.
                m_view->clearShowData();
                cleared = true;
            }
            const int count = batch.size() / thread.recordSize();
            m_client->acceptLoadedRecords(handle, channel, batch.constData(), count);
            loaded += count;
        }
    };
    // Batches announced but not yet taken when the reading ends are taken
    // below; the context object goes first, dropping their pending calls.
    QObject context;
    connect(&thread, &ThreadLoadTrace::batchesReady, &context, take, Qt::QueuedConnection);
    runWithProgress(&thread, tr("正在打开文件..."), [&thread] { thread.requestStop(); });
    take();
    const TraceReadReport report = thread.report();
    qDebug() << "FileSize=" << loaded << report.format << report.status << report.detail << "Time =" << timer.elapsed();

    QString problem;
    switch (report.status) {
    case TraceReadReport::Ok:
    case TraceReadReport::Cancelled:
        if (loaded == 0 && report.status == TraceReadReport::Ok)
            problem = tr("文件中没有可读取的报文（文件为空或格式不符），当前视图未改变。");
        break;
    case TraceReadReport::OpenFailed: problem = tr("无法打开文件，当前视图未改变。"); break;
    case TraceReadReport::SinkFailed: problem = tr("读取的报文无法写入视图的临时文件（磁盘已满？）。"); break;
    case TraceReadReport::WrongFormat:
        problem = loaded ? QString() : tr("文件中没有可读取的报文（文件为空或格式不符），当前视图未改变。");
        break;
    case TraceReadReport::Unsupported: problem = tr("不支持该文件的格式版本，当前视图未改变。"); break;
    case TraceReadReport::Truncated: problem = tr("文件不完整，已读取结尾之前的 %1 帧报文。").arg(loaded); break;
    case TraceReadReport::Corrupt: problem = tr("文件已损坏，已读取损坏处之前的 %1 帧报文。").arg(loaded); break;
    }
    if (!problem.isEmpty())
        Prompter::warning(m_parent, tr("警告"), QStringLiteral("%1\n\n%2").arg(fileName, problem));
}

void BusViewTraceFiles::ActSaveData_triggered()
{
    FileDialogEx dialog(m_parent, tr("Save File"), QString(), m_client->traceSaveFilter());
    saveTo(dialog.getSaveFileName());
}

void BusViewTraceFiles::saveTo(const QString &fileName)
{
    RecordTableModel *model = m_view->model();
    if (!model || model->recordCount() == 0 || fileName.isEmpty())
        return;
    // A paused display saves what it shows; otherwise every whole record now.
    const qint64 count = m_view->isPaused() ? m_view->mapper()->maximum() : qint64(model->recordCount());
    const DEV_STATE device = m_view->currentDevState();
    std::unique_ptr<TraceWriter> writer = m_client->traceWriterFor(fileName, device);
    if (!writer) {
        // A name of no known format gives an empty file.
        QFile empty(fileName);
        if (!empty.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qDebug() << "Open file error";
        return;
    }
    QElapsedTimer timer;
    timer.start();
    qDebug() << "dataCnt = " << count;
    ThreadExportTrace thread(model->recordFileName(), m_bus->recordSizeFor(device), count, std::move(writer), fileName);
    runWithProgress(&thread, tr("正在保存文件..."), [&thread] { thread.requestStop(); });
    qDebug() << "Time = " << timer.elapsed();
    if (!thread.succeeded()) {
        qDebug() << "Open file error" << thread.errorString();
        Prompter::warning(m_parent, tr("警告"), tr("保存文件失败：\n%1\n%2").arg(fileName, thread.errorString()));
    }
}
