#ifndef THREADPROCESSLINSHOWDATA_H
#define THREADPROCESSLINSHOWDATA_H

#include "lindisplaysetting.h"
#include "latestperkeyworker.h"
#include "podlink_types.h"

#include <QColor>
#include <QList>
#include <QStringList>

#include <memory>

class LINFormatter;
class LINUserModel;

// One row of a LIN view's update table: the latest frame of one LIN ID on
// one channel.
struct LIN_SHOW_MSG
{
    quint8 ID = 0;          // PID & 0x3F of its frames
    quint8 Channel = 0;     // ChannelKind & 0x0F of its frames
    qint32 Count = 0;       // frames seen for this ID and channel
    qint32 Age = 0;         // 0 after a frame, +10 per fade step up to 200
    qint32 ChangeLevel[8] = {}; // 240 when the byte changed, -12 per step
    QColor ByteColor[8];    // text colour of each data byte
    LIN_EX_MSG PrevMsg = {}; // the frame before the latest one
    LIN_EX_MSG CurMsg = {};  // the latest frame
    QStringList TextList;   // row number, the cells, the count
};

// The update table of a LIN trace view: the shared latest-frame worker with
// the LIN rules (8 data bytes, one row per ID and channel, rows by ID, the
// period in ms between the last two frames). Created and started by its
// view, which stops and waits for it before its models and files go.
class ThreadProcessLINShowData : public LatestPerKeyWorker
{
    Q_OBJECT
public:
    // Starts itself.
    ThreadProcessLINShowData();
    ~ThreadProcessLINShowData() override;

    // Queues frames with the model's formatter snapshot (the model itself is
    // not kept); nothing with a null model. The setting is the view's; the
    // snapshot carries the same.
    void addShowMsg(LINUserModel *model, const LIN_DISPLAY_SETTING &setting, const QList<LIN_EX_MSG> &msgs);
    void addShowMsg(std::shared_ptr<const LINFormatter> formatter, const QList<LIN_EX_MSG> &msgs);
    int getShowMsgNum() const { return rowCount(); }
    QList<LIN_SHOW_MSG> getShowMsgList();

    // The view switched to other data: rows and queued frames go.
    void clearRows() override { clearAll(); }
    // The worker runs from construction on; the update-display switch only
    // shows and hides the table.
    void startRows() override {}
    void stopRows() override {}

private:
    std::shared_ptr<const LatestKeyRules> rulesFor(std::shared_ptr<const LINFormatter> formatter);

    std::shared_ptr<const LINFormatter> lastFormatter;
    std::shared_ptr<const LatestKeyRules> lastRules;
};

#endif // THREADPROCESSLINSHOWDATA_H
