#include "nodebootrunner.h"

#include "nodetable.h"
#include "prompter.h"
#include "workerrun.h"

#include <QProgressBar>
#include <QProgressDialog>
#include <QTableWidget>
#include <QThread>

#include <climits>

NodeBootRunner::NodeBootRunner(QWidget *owner, QTableWidget *table)
    : QObject(owner)
    , m_owner(owner)
    , m_table(table)
{
}

NodeBootRunner::~NodeBootRunner()
{
    if (m_job) {
        // The window goes: the job is told to stop and ends after the
        // exchange it is in; its queued reports are dropped with this object.
        m_cancelled->store(true);
        m_job->wait();
        delete m_job;
        m_job = nullptr;
    }
    closeProgress();
}

void NodeBootRunner::cancel()
{
    if (m_cancelled)
        m_cancelled->store(true);
}

void NodeBootRunner::openProgress(const QString &label, const QString &title, qint64 maximum)
{
    closeProgress();
    m_dialog = new QProgressDialog(label, tr("取消"), 0, int(std::min<qint64>(maximum, INT_MAX)), m_owner);
    m_dialog->setWindowTitle(title);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(0);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    connect(m_dialog, &QProgressDialog::canceled, this, &NodeBootRunner::cancel);
    m_bar = m_dialog->findChild<QProgressBar *>();
    if (m_bar)
        m_bar->setValue(0);
    m_dialog->show();
}

void NodeBootRunner::setProgress(qint64 value)
{
    // The bar itself, not QProgressDialog::setValue: that runs the event
    // loop of a modal dialog, where the job's end (or the window's) could
    // delete the dialog under the call.
    if (m_dialog && m_bar)
        m_bar->setValue(int(std::min<qint64>(value, m_bar->maximum())));
}

void NodeBootRunner::closeProgress()
{
    if (QProgressDialog *d = m_dialog.data()) {
        m_dialog = nullptr;
        m_bar = nullptr;
        d->hide();
        d->deleteLater();
    }
}

void NodeBootRunner::start(std::function<void()> job, std::function<void()> done)
{
    m_job = QThread::create(std::move(job));
    // Queued: the reports the job posted before its end arrive first.
    connect(m_job, &QThread::finished, this, [this, done] {
        QThread *t = m_job;
        m_job = nullptr;
        t->wait(); // has finished: returns at once
        delete t;
        closeProgress();
        done();
    }, Qt::QueuedConnection);
    m_job->start();
}

void NodeBootRunner::scan(std::shared_ptr<NodeBootClient> client, const NodeBootEngine::ScanOptions &options,
                          std::function<QString(uint8_t)> addressText,
                          std::function<void(NodeBootEngine::ScanResult)> done)
{
    if (m_job)
        return;
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    openProgress(tr("正在扫描节点..."), tr("扫描节点"), std::max(0, options.end - options.start));
    auto cancelled = m_cancelled;
    // A cancel ends the client's waits too and keeps anything more off the bus.
    client->setStop([cancelled] { return cancelled->load(); });
    auto result = std::make_shared<NodeBootEngine::ScanResult>();
    NodeBootEngine::ScanHooks hooks;
    QPointer<QTableWidget> table = m_table;
    hooks.found = [this, table, addressText](uint8_t nad, uint8_t mode, uint32_t version) {
        WorkerRun::post(this, [table, nad, mode, version, addressText] {
            if (table)
                NodeTable::addRow(table, addressText(nad), mode, version);
        });
    };
    hooks.progress = [this, cancelled](int value) {
        WorkerRun::post(this, [this, value] { setProgress(value); });
        return !cancelled->load();
    };
    start([client, options, hooks, result] { *result = NodeBootEngine::scan(*client, options, hooks); },
          [result, done] { done(*result); });
}

void NodeBootRunner::reportScan(QWidget *owner, const NodeBootEngine::ScanResult &result, const QStringList &busFailure)
{
    const QString newline = QStringLiteral("\r\n");
    if (result.end == NodeBootEngine::ScanEnd::BusFailure) {
        Prompter::warning(owner, tr("警告"), busFailure.join(newline), QMessageBox::Ok);
    } else if (result.end == NodeBootEngine::ScanEnd::Done && !result.found) {
        Prompter::warning(owner, tr("警告"),
                          QStringList{tr("没有扫描到节点！"), tr("1，请确定节点地址是在设置的节点地址范围？"),
                                      tr("2，请确定从节点是否按照协议要求格式返回节点信息？"),
                                      tr("3，请确定软件上数据收发ID设置跟节点固件数据收发ID设置一致？"),
                                      tr("4，请确定软件上数据收发ID类型跟节点固件数据收发ID类型一致？")}
                              .join(newline),
                          QMessageBox::Ok);
    }
}

void NodeBootRunner::download(std::shared_ptr<NodeBootClient> client, const QVector<NodeBootEngine::Node> &nodes,
                              const QVector<NodeBootEngine::Block> &blocks,
                              const NodeBootEngine::DownloadOptions &options,
                              std::function<void(NodeBootEngine::Outcome)> done)
{
    if (m_job)
        return;
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    auto cancelled = m_cancelled;
    client->setStop([cancelled] { return cancelled->load(); });
    // What the worker needs of the table, taken now.
    const int rowCount = m_table ? m_table->rowCount() : 0;
    QPointer<QTableWidget> table = m_table;
    NodeBootEngine::DownloadHooks hooks;
    hooks.setCell = [this, table](int row, int column, const QString &text) {
        WorkerRun::post(this, [table, row, column, text] {
            if (table)
                NodeTable::setCell(table, row, column, text);
        });
    };
    hooks.startProgress = [this](qint64 maximum) {
        WorkerRun::post(this, [this, maximum] { openProgress(tr("正在更新固件..."), tr("更新固件"), maximum); });
    };
    hooks.progress = [this, cancelled](qint64 value) {
        WorkerRun::post(this, [this, value] { setProgress(value); });
        return !cancelled->load();
    };
    QWidget *owner = m_owner;
    hooks.warning = [this, owner](const QString &text) {
        WorkerRun::post(this, [owner, text] { Prompter::warning(owner, tr("警告"), text, QMessageBox::Ok); });
    };
    auto outcome = std::make_shared<NodeBootEngine::Outcome>(NodeBootEngine::Outcome::Failed);
    start([client, nodes, rowCount, blocks, options, hooks, outcome] {
        *outcome = NodeBootEngine::download(*client, nodes, rowCount, blocks, options, hooks);
    },
          [outcome, done] { done(*outcome); });
}
