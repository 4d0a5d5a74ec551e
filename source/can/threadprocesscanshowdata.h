#ifndef THREADPROCESSCANSHOWDATA_H
#define THREADPROCESSCANSHOWDATA_H

#include "candisplaysetting.h"
#include "canshowmsg.h"
#include "colortextdelegate.h"
#include "latestrowssource.h"
#include "podlink_types.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QThread>
#include <QVector>
#include <QWaitCondition>

#include <atomic>
#include <memory>

class CANFormatter;
class UserModel;

// Keeps the latest frame of every key (identifier, identifier format,
// direction, channel) of a CAN trace view, for its "更新显示" table.
//
// The view queues frames with appendMsgList(); the worker merges them in
// batches (a hash from key to row, rows kept sorted by identifier). Cell
// texts are made only when a snapshot is taken, for rows that changed since
// the last snapshot, with an immutable formatter snapshot and without holding
// the row lock, so neither the queueing view nor the worker waits on
// formatting. Snapshots are values: the worker's later changes never alter
// one already handed out.
class ThreadProcessCANShowData : public QThread, public LatestRowsSource
{
    Q_OBJECT
public:
    ThreadProcessCANShowData();
    // Stops the loop and waits for it.
    ~ThreadProcessCANShowData() override;

    void startProcess();
    void stopProcess();

    // Queue frames of the view. The formatter snapshot of `model` is taken
    // here, in the model's thread; the model itself is not kept. Nothing
    // happens with a null model.
    void appendMsgList(UserModel *model, const CAN_DISPLAY_SETTING &DisplaySetting,
                       const QList<CANFD_MSG> &msgList);
    void appendMsgList(UserModel *model, const CAN_DISPLAY_SETTING &DisplaySetting,
                       const QList<CAN_MSG> &msgList);
    // The same with a formatter snapshot; a null formatter queues nothing.
    void appendMsgList(std::shared_ptr<const CANFormatter> formatter, const QList<CANFD_MSG> &msgList);
    void appendMsgList(std::shared_ptr<const CANFormatter> formatter, const QList<CAN_MSG> &msgList);

    int getShowMsgNum() const;
    // Snapshot of the rows with their cell texts.
    QVector<CAN_SHOW_MSG> getShowMsgList();
    // Snapshot of the rows as the table's delegate paints them.
    ColorTextRows getShowRows();
    // Empties the rows (and frames still queued).
    void clearShowMsgList();
    // One fade step over all rows; true when any row changed.
    bool fadeShowMsgColor();

    // Merges the queued frames now; the worker calls it every turn. True
    // when there were frames.
    bool mergePending();

    // LatestRowsSource
    void startRows() override { startProcess(); }
    void stopRows() override { stopProcess(); }
    bool fadeRows() override { return fadeShowMsgColor(); }
    int latestRowCount() const override { return getShowMsgNum(); }
    ColorTextRows latestRows() override { return getShowRows(); }
    void clearRows() override { clearShowMsgList(); }
    void shutdownRows() override
    {
        stopProcess();
        wait();
    }

    // The interval (ms) shown for two frames of a key: |t(new) - t(prev)|
    // in µs, divided by 1000 and truncated.
    static qint32 intervalMs(quint64 tPrev, quint64 tNew);

protected:
    void run() override;

private:
    template <class Msg>
    void queue(std::shared_ptr<const CANFormatter> formatter, const QList<Msg> &msgList);
    void mergeFrame(const CAN_MSG &msg);
    void mergeFrame(const CANFD_MSG &msg);
    template <class Msg>
    void mergeInto(quint32 id, quint32 keyFlags, int len, const quint8 *data, int cap, quint64 t,
                   const Msg &msg);
    QStringList rowTexts(const CAN_SHOW_MSG &row, const CANFormatter &formatter);
    QVector<CAN_SHOW_MSG> takeSnapshot();
    const QStringList &cachedTexts(const CAN_SHOW_MSG &row);

    std::atomic<bool> runFlag{true};

    // Frames waiting for the worker.
    mutable QMutex queueMutex;
    QWaitCondition wake;
    QVector<CANFD_MSG> fdQueue;
    QVector<CAN_MSG> canQueue;
    std::shared_ptr<const CANFormatter> queuedFormatter;

    // The rows, sorted by identifier, and where each key is.
    mutable QMutex rowsMutex;
    QVector<CAN_SHOW_MSG> rows;
    QHash<quint64, int> rowIndex;
    std::shared_ptr<const CANFormatter> rowFormatter;

    // Cell texts of the last snapshot per key, reused while a row has not
    // changed. Used by the thread that takes snapshots.
    struct CachedText
    {
        quint32 msgNum = 0;
        quint32 rowNum = 0;
        QStringList texts;
    };
    QMutex textMutex;
    QHash<quint64, CachedText> textCache;
    std::shared_ptr<const CANFormatter> textFormatter;
};

#endif // THREADPROCESSCANSHOWDATA_H
