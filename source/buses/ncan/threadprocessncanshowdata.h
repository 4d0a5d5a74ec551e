#ifndef THREADPROCESSNCANSHOWDATA_H
#define THREADPROCESSNCANSHOWDATA_H

// The update-display table of an NCAN trace view ("更新显示"): the shared
// latest-frame worker with the NCAN rules. One row per key (address, write
// before read, then the frame class of MsgFlags bits 0-1), at most 2048 rows
// in key order and numbered by position; the row shows the latest message's
// cells, the count, and its first 64 data bytes marked red when they changed,
// fading to grey. With TimeFormat 1 the time cell shows the seconds since
// the key's previous message ("%.6f"). Frames wait in a queue of at most
// kMaxQueued records: when the worker falls behind, the oldest are dropped
// and counted (droppedQueuedFrames()).
//
// Created and started by its view, which stops and waits for it before its
// models and files go. Tests step it with mergePending() and fadeStep().

#include "busdisplaysetting.h"
#include "latestperkeyworker.h"
#include "ucanmsg.h"

#include <QList>

#include <memory>

class NcanFormatter;
class NCANUserModel;

class ThreadProcessNCANShowData : public LatestPerKeyWorker
{
    Q_OBJECT
public:
    static constexpr int kMaxRows = 2048;
    static constexpr int kMaxQueued = 65536;

    // Starts itself unless `start` is false (tests step it by hand).
    explicit ThreadProcessNCANShowData(bool start = true);
    ~ThreadProcessNCANShowData() override;

    // Queues records with the model's formatter and time base; nothing with
    // a null model.
    void addRawMsgList(NCANUserModel *model, const QList<UCAN_RAW_MSG> &msgs);
    void addRawMsgList(std::shared_ptr<const NcanFormatter> formatter, quint64 firstStamp,
                       const QList<UCAN_RAW_MSG> &msgs);
    // Empties the rows and the queue.
    void clearData() { clearAll(); }
    int getShowMsgCount() const { return rowCount(); }

    // The worker runs from construction on; the switch only shows the table.
    void startRows() override {}
    void stopRows() override {}

private:
    std::shared_ptr<const LatestKeyRules> rulesFor(std::shared_ptr<const NcanFormatter> formatter, quint64 first);

    std::shared_ptr<const NcanFormatter> lastFormatter;
    quint64 lastFirst = 0;
    std::shared_ptr<const LatestKeyRules> lastRules;
};

#endif // THREADPROCESSNCANSHOWDATA_H
