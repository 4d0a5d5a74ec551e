#ifndef NODEBOOTRUNNER_H
#define NODEBOOTRUNNER_H

// Runs a node scan or a firmware download of a node boot loader window in a
// worker thread while the window shows a progress dialog with a Cancel
// button and its node table fills in. The calls return at once; the job's
// end is reported to `done` in the window's thread. GUI thread only.
//
// The worker gets everything it needs when it starts (the client, the
// options, the nodes and the table's row count) and touches no widget: the
// table and the progress dialog are updated through queued calls. A cancel
// is also the client's stop: its waits end at their next poll and nothing
// more goes to the bus. Deleting the runner while a job runs cancels the job
// and waits for it to stop (within one poll).

#include "nodebootengine.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QProgressBar;
class QProgressDialog;
class QTableWidget;
class QThread;
class QWidget;

class NodeBootRunner : public QObject
{
    Q_OBJECT

public:
    NodeBootRunner(QWidget *owner, QTableWidget *table);
    ~NodeBootRunner() override;

    bool isRunning() const { return m_job != nullptr; }
    // Asks the running job to stop (as the progress dialog's Cancel does).
    void cancel();

    // Scan: progress "正在扫描节点..." over end - start; each node found
    // becomes a row, its address written by addressText.
    void scan(std::shared_ptr<NodeBootClient> client, const NodeBootEngine::ScanOptions &options,
              std::function<QString(uint8_t nad)> addressText,
              std::function<void(NodeBootEngine::ScanResult)> done);

    // The warning after a scan, titled "警告", lines joined by CR LF: the
    // bus's own `busFailure` lines when the bus failed, the checklist of a
    // scan that found nothing when it ran to its end without a node; nothing
    // else (a cancelled scan, or nodes found).
    static void reportScan(QWidget *owner, const NodeBootEngine::ScanResult &result, const QStringList &busFailure);

    // Download: progress "正在更新固件..." over the image size from the
    // data phase on; warnings in message boxes titled "警告".
    void download(std::shared_ptr<NodeBootClient> client, const QVector<NodeBootEngine::Node> &nodes,
                  const QVector<NodeBootEngine::Block> &blocks, const NodeBootEngine::DownloadOptions &options,
                  std::function<void(NodeBootEngine::Outcome)> done);

private:
    void openProgress(const QString &label, const QString &title, qint64 maximum);
    void setProgress(qint64 value);
    void closeProgress();
    void start(std::function<void()> job, std::function<void()> done);

    QWidget *m_owner;
    QPointer<QTableWidget> m_table;
    QPointer<QProgressDialog> m_dialog;
    QPointer<QProgressBar> m_bar;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    QThread *m_job = nullptr;
};

#endif // NODEBOOTRUNNER_H
