#ifndef THREADPROCESSCANSHOWDATA_H
#define THREADPROCESSCANSHOWDATA_H

#include "candisplaysetting.h"
#include "canshowmsg.h"
#include "latestperkeyworker.h"
#include "podlink_types.h"

#include <QList>
#include <QVector>

#include <memory>

class CANFormatter;
class UserModel;

// Keeps the latest frame of every key (identifier, identifier format,
// direction, channel) of a CAN trace view, for its "更新显示" table: the
// shared latest-frame worker with the CAN rules (64 data bytes, periods from
// µs time stamps, cells from an immutable formatter snapshot).
class ThreadProcessCANShowData : public LatestPerKeyWorker
{
    Q_OBJECT
public:
    ThreadProcessCANShowData();
    ~ThreadProcessCANShowData() override;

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

    int getShowMsgNum() const { return rowCount(); }
    // Snapshot of the rows with their cell texts.
    QVector<CAN_SHOW_MSG> getShowMsgList();
    // Snapshot of the rows as the table's delegate paints them.
    ColorTextRows getShowRows() { return colorRows(); }
    // One fade step over all rows; true when any row changed.
    bool fadeShowMsgColor() { return fadeStep(); }

    // The interval (ms) shown for two frames of a key: |t(new) - t(prev)|
    // in µs, divided by 1000 and truncated.
    static qint32 intervalMs(quint64 tPrev, quint64 tNew);

private:
    std::shared_ptr<const LatestKeyRules> rulesFor(std::shared_ptr<const CANFormatter> formatter);

    // The rules of the last formatter queued; a batch with the same
    // formatter reuses them.
    std::shared_ptr<const CANFormatter> lastFormatter;
    std::shared_ptr<const LatestKeyRules> lastRules;
};

#endif // THREADPROCESSCANSHOWDATA_H
