#ifndef NODEBOOTRUNNER_H
#define NODEBOOTRUNNER_H

// Runs a node scan or a firmware download of a node boot loader window in a
// worker thread (WorkerRun) while the window shows a modal progress dialog
// with a Cancel button and its node table fills in. Returns when the
// operation has ended; GUI thread only.

#include "nodebootengine.h"

#include <QCoreApplication>
#include <QStringList>
#include <functional>

class QTableWidget;
class QWidget;

class NodeBootRunner
{
    Q_DECLARE_TR_FUNCTIONS(NodeBootRunner)

public:
    // Scan: progress "正在扫描节点..." over end - start; each node found
    // becomes a row, its address written by addressText.
    static NodeBootEngine::ScanResult scan(QWidget *owner, QTableWidget *table, NodeBootClient &client,
                                           const NodeBootEngine::ScanOptions &options,
                                           const std::function<QString(uint8_t nad)> &addressText);

    // The warning after a scan, titled "警告", lines joined by CR LF: the
    // bus's own `busFailure` lines when the bus failed, the checklist of a
    // scan that found nothing when it ran to its end without a node; nothing
    // else (a cancelled scan, or nodes found).
    static void reportScan(QWidget *owner, const NodeBootEngine::ScanResult &result, const QStringList &busFailure);

    // Download: progress "正在更新固件..." over the image size from the
    // data phase on; warnings in message boxes titled "警告".
    static NodeBootEngine::Outcome download(QWidget *owner, QTableWidget *table, NodeBootClient &client,
                                            const QVector<NodeBootEngine::Node> &nodes,
                                            const QVector<NodeBootEngine::Block> &blocks,
                                            const NodeBootEngine::DownloadOptions &options);
};

#endif // NODEBOOTRUNNER_H
