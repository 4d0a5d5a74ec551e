#ifndef DIALOGLINLISTFILESEND_H
#define DIALOGLINLISTFILESEND_H

// The LIN list-file send window "发送列表文件" (ListFileSendWindow): rows of
// LIN list files (".linlist"), raw LIN data (".ldat"), Melexis-style lists
// (".lin") and the other LIN traces the LIN file converter reads, sent as
// LIN master through ThreadSendLINListData on the master channel chosen when
// the row was added, and delay rows. The checked rows go out one after
// another, the whole list "循环次数" times (0 or -1: until stopped); the
// number is kept under "SendTimes" of the per-file settings.
//
// Under count control a row's unit is the sum of its frames' send counts.
// The frames the rows send reach the LIN views through gotNewData.
//
// GUI thread only; the senders report through queued signals. Every row
// sender on a channel shares the window's lock of that channel.

#include "listfilesendwindow.h"
#include "linmsginfo.h"
#include "podlink_types.h"

#include <QMutex>

#include <array>
#include <memory>

class QSpinBox;

class DialogLINListFileSend : public ListFileSendWindow
{
    Q_OBJECT

public:
    explicit DialogLINListFileSend(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);

signals:
    void gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);

public slots:
    void on_spinBoxSendTimes_valueChanged(int arg1);

protected:
    QStringList channelEntries(const QList<DEV_STATE> &devices) const override;
    QString fileFilter() const override;
    FileRow loadFileRow(const QString &fileName) override;
    ListFileRowSender *createDelaySender() override;
    int listPasses() const override;
    bool delayRowButton() const override { return false; }

private:
    using ChannelLocks = std::array<QMutex, LIN_PORT_CHANNELS>;
    ListFileRowSender *createSender(const QList<LIN_MSG_INFO> &entries);

    std::shared_ptr<ChannelLocks> locks = std::make_shared<ChannelLocks>();
    QSpinBox *loopCount = nullptr;
};

#endif // DIALOGLINLISTFILESEND_H
