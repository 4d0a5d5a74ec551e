#ifndef DIALOGCANLISTFILESEND_H
#define DIALOGCANLISTFILESEND_H

// The CAN list-file send window "发送列表文件" (ListFileSendWindow): rows of
// CAN list files (".canlist") and raw record files (".cdat") sent through
// ThreadSendCANFDListData on the CAN channel chosen when the row was added,
// and delay rows. The checked rows go out one after another, starting over
// after the last until the user stops ("顺序发送"), or all at once
// ("并行发送", comboBoxSendMode).
//
// GUI thread only; the senders report through queued signals.

#include "listfilesendwindow.h"
#include "metatypes.h"

class QComboBox;

class DialogCANListFileSend : public ListFileSendWindow
{
    Q_OBJECT

public:
    explicit DialogCANListFileSend(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);

signals:
    void setCANGetDataPauseFlag(int DevHandle, int CANIndex, bool state);
    void gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);

protected:
    QStringList channelEntries(const QList<DEV_STATE> &devices) const override;
    QString fileFilter() const override;
    FileRow loadFileRow(const QString &fileName) override;
    FileRead fileRead(const QString &fileName) const override;
    FileRow fileRowFromRead(const QString &fileName, const std::shared_ptr<void> &read) override;
    ListFileRowSender *createDelaySender() override;
    bool sequential() const override;

public:
    // A file's frames as read, with the messages to show (any thread).
    struct FileFrames
    {
        bool canfd = false; // read for a CAN FD device (fd) or a classic one
        QList<CANFD_MSG> fd;
        QList<CAN_MSG> classic;
        QStringList warnings;
    };
    static FileFrames readFrames(const QString &fileName, bool canfd);

private:
    FileRow rowOf(FileFrames frames);

    QComboBox *sendMode = nullptr;
};

#endif // DIALOGCANLISTFILESEND_H
