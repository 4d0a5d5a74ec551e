#ifndef DIALOGCANLISTFILESEND_H
#define DIALOGCANLISTFILESEND_H

// The list-file send window "发送列表文件": rows of CAN list files
// (".canlist") and raw record files (".cdat"), and delay rows that only wait.
// Every row has its own sender (ThreadSendCANFDListData), built when the row
// is added for the device and channel chosen then. A row is sent by its own
// button, or all checked rows as a list: one after another, starting over
// after the last until the user stops, or all at once. Each row runs under
// time control (its frames repeated until its send time is up) or under
// count control (a number of passes).
//
// Per-file settings (send mode and send times, keyed by the file's name)
// live in "LINListFileSettings.ini" in the folder "LINListFileSend/FileDir"
// of the main settings file names (default: the configuration folder).
//
// GUI thread only; senders report through queued signals. A row's end is
// taken from its sender's thread end, so a row can be started again at once.
// Senders live as long as the window; closing stops them and hides the
// window.

#include "devstate.h"
#include "metatypes.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <memory>

namespace Ui {
class DialogCANListFileSend;
}
class QProgressBar;
class QSettings;
class QTableWidgetItem;
class ThreadSendCANFDListData;

struct LIST_FILE_SEND_ITEM
{
    uint8_t Checked = 1;
    int MsgNum = 0;
    QProgressBar *ProgressBar = nullptr;
    ThreadSendCANFDListData *SendThread = nullptr;
};

class DialogCANListFileSend : public QDialog
{
    Q_OBJECT

public:
    explicit DialogCANListFileSend(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~DialogCANListFileSend() override;

    void getCurrentDev(const QString &text);
    void addDevChannelItems(QList<DEV_STATE> list);
    // Adds a file row (or a delay row for the word "延时").
    void addListItem(QString fileName, int sendTimeMs);
    QList<CANFD_MSG> loadCANFDMsgList(QString fileName);
    QList<CAN_MSG> loadCANMsgList(QString fileName);
    void stopAllSend();

    const QList<LIST_FILE_SEND_ITEM> &items() const { return listItems; }
    QString settingsFolder() const { return m_settingsFolder; }

signals:
    void RetryInitDev(DEV_STATE DevState);
    void setCANGetDataPauseFlag(int DevHandle, int CANIndex, bool state);
    void gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);

public slots:
    void listSendEnded(int row);
    void listButtonSend(int row);
    void checkStateChanged(int row);
    void sendControlChanged(int row);
    void on_RetryInitDev(int DevHandle);
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_pushButtonSelectDir_clicked();
    void on_comboBoxDevAndChannel_currentIndexChanged(QString arg1);
    void on_lineEditListFileDir_textChanged(QString arg1);
    void on_pushButtonListSend_clicked();
    void on_tableWidget_itemEntered(QTableWidgetItem *item);
    void on_pushButtonAddFile_clicked();
    void on_pushButtonAddDelay_clicked();
    void on_tableWidget_itemChanged(QTableWidgetItem *item);
    void on_setCANGetDataPauseFlag(int DevHandle, int CANIndex, bool state);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void sendTimesChanged(int SendTimes);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    template <class Msg, class FromRows, class FromRaw>
    QList<Msg> loadList(const QString &fileName, FromRows fromRows, FromRaw fromRaw);
    bool listSending() const;
    bool sequential() const;
    bool rowRunning(int row) const;
    QString rowFileName(int row) const;
    void onSendError(int err);

    std::unique_ptr<Ui::DialogCANListFileSend> ui;
    QList<DEV_STATE> DevStateList;
    DEV_STATE DevState;
    char CANIndex = 0;
    QList<LIST_FILE_SEND_ITEM> listItems;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<QSettings> listFileSettings;
    QString m_settingsFolder;
    bool m_adding = false;
};

#endif // DIALOGCANLISTFILESEND_H
