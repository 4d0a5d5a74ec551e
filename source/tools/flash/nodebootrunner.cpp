#include "nodebootrunner.h"

#include "nodetable.h"
#include "prompter.h"
#include "workerrun.h"

#include <QPointer>
#include <QProgressDialog>
#include <QTableWidget>

#include <atomic>
#include <climits>
#include <memory>

namespace {

// The progress dialog of one operation and the cancel request the worker reads.
struct Progress
{
    QPointer<QProgressDialog> dialog;
    std::atomic<bool> cancelled{false};

    void open(QWidget *owner, const QString &label, const QString &title, qint64 maximum)
    {
        dialog = new QProgressDialog(label, NodeBootRunner::tr("取消"), 0, int(std::min<qint64>(maximum, INT_MAX)), owner);
        dialog->setWindowTitle(title);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setMinimumDuration(0);
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        QObject::connect(dialog, &QProgressDialog::canceled, [this] { cancelled.store(true); });
        dialog->setValue(0);
        dialog->show();
    }
    void close()
    {
        delete dialog.data();
    }
};

} // namespace

NodeBootEngine::ScanResult NodeBootRunner::scan(QWidget *owner, QTableWidget *table, NodeBootClient &client,
                                                const NodeBootEngine::ScanOptions &options,
                                                const std::function<QString(uint8_t)> &addressText)
{
    Progress progress;
    progress.open(owner, tr("正在扫描节点..."), tr("扫描节点"), std::max(0, options.end - options.start));
    QCoreApplication::processEvents();
    NodeBootEngine::ScanHooks hooks;
    hooks.found = [&](uint8_t nad, uint8_t mode, uint32_t version) {
        WorkerRun::post(table, [table, nad, mode, version, addressText] {
            NodeTable::addRow(table, addressText(nad), mode, version);
        });
    };
    hooks.progress = [&](int value) {
        QPointer<QProgressDialog> d = progress.dialog;
        WorkerRun::post(table, [d, value] {
            if (d)
                d->setValue(value);
        });
        return !progress.cancelled.load();
    };
    NodeBootEngine::ScanResult result;
    WorkerRun::run([&] { result = NodeBootEngine::scan(client, options, hooks); });
    QCoreApplication::sendPostedEvents(table);
    progress.close();
    return result;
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

NodeBootEngine::Outcome NodeBootRunner::download(QWidget *owner, QTableWidget *table, NodeBootClient &client,
                                                 const QVector<NodeBootEngine::Node> &nodes,
                                                 const QVector<NodeBootEngine::Block> &blocks,
                                                 const NodeBootEngine::DownloadOptions &options)
{
    Progress progress;
    NodeBootEngine::DownloadHooks hooks;
    hooks.setCell = [table](int row, int column, const QString &text) {
        WorkerRun::post(table, [table, row, column, text] { NodeTable::setCell(table, row, column, text); });
    };
    hooks.startProgress = [&](qint64 maximum) {
        WorkerRun::call(owner, [&] { progress.open(owner, tr("正在更新固件..."), tr("更新固件"), maximum); });
    };
    hooks.progress = [&](qint64 value) {
        QPointer<QProgressDialog> d = progress.dialog;
        WorkerRun::post(table, [d, value] {
            if (d)
                d->setValue(int(std::min<qint64>(value, d->maximum())));
        });
        return !progress.cancelled.load();
    };
    hooks.warning = [owner](const QString &text) {
        WorkerRun::call(owner, [owner, text] { Prompter::warning(owner, tr("警告"), text, QMessageBox::Ok); });
    };
    NodeBootEngine::Outcome outcome = NodeBootEngine::Outcome::Failed;
    WorkerRun::run([&] {
        outcome = NodeBootEngine::download(client, nodes, table->rowCount(), blocks, options, hooks);
    });
    QCoreApplication::sendPostedEvents(table);
    progress.close();
    return outcome;
}
