#ifndef DIALOGCANPLAYBACK_H
#define DIALOGCANPLAYBACK_H

#include "canplaybackinfo.h"
#include "devstate.h"
#include "podlink_types.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QProgressBar;
class QPushButton;
class QSlider;
class ThreadCANPlayBack;
class ThreadConvCANFile;

namespace Ui {
class DialogCANPlayback;
}

// Plays recorded CAN traffic: a table of trace files of any format the CAN
// file converter reads, each converted once into its own playback cache and
// played by its own ThreadCANPlayBack on the chosen CAN channel, onto the bus
// or (send to bus off, or the demonstration device) only into the CAN views.
// Rows play, pause, resume and seek (their slider is the play position) one
// by one, or one after another as a list, once or in a loop; each row's
// settings choose its IDs, speed and step size.
//
// Caches hold the pause after each frame when they are made for the bus and
// the recorded time stamps otherwise; a row keeps what it was made with.
//
// Closing stops every row; the caches are deleted once their threads have
// ended (at once when they end within a moment, else when they do). The
// dialog never waits without a bound on the GUI thread.
class DialogCANPlayback : public QDialog
{
    Q_OBJECT

public:
    explicit DialogCANPlayback(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~DialogCANPlayback() override;

    // For tests: the row threads and descriptions, by row.
    ThreadCANPlayBack *rowThread(int row) const { return threadList.value(row); }
    CAN_PLAYBACK_INFO rowInfo(int row) const { return PlayBackInfoList.value(row); }
    int rowCount() const { return PlayBackInfoList.size(); }
    QPushButton *rowButton(int row) const;
    QSlider *rowSlider(int row) const;
    void setRowChecked(int row, bool checked);
    ThreadConvCANFile *conversion() const { return convThread; }
    // Adds files as "添加文件" does after its file dialog.
    void convertFiles(const QStringList &files);

signals:
    void RetryInitDev(DEV_STATE DevState);
    void gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void setGetDataPauseFlag(int DevHandle, int CANIndex, bool state);
    // Emitted after a conversion has added its rows (tests wait for it).
    void filesAdded();

public slots:
    void ConvFileEnded();
    void settingClicked(int row);
    void dataSendEnded(int threadMark);
    void dataSendPaused(int threadMark);
    void dataSendFailed(int threadMark, const QString &reason);
    void listButtonSend(int row);
    void on_RetryInitDev(int DevHandle);
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_DataSended(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void on_DataSended(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void on_setGetDataPauseFlag(int DevHandle, int CANIndex, bool state);

private slots:
    void on_comboBoxDevAndChannel_currentIndexChanged(const QString &arg1);
    void on_pushButtonAddFile_clicked();
    void on_pushButtonListSend_clicked();
    void on_checkBoxSendToBus_clicked(bool checked);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void addFileToTable(const QString &name, const QString &cache);
    void addDevChannelItems(const QList<DEV_STATE> &list);
    bool rowChecked(int row) const;
    void setListControlsEnabled(bool enabled);
    void deleteIdleCaches();
    void centreBusy();

    Ui::DialogCANPlayback *ui;
    QList<DEV_STATE> DevStateList;
    DEV_STATE currentDev;
    uint8_t currentChannel = 0;
    QList<CAN_PLAYBACK_INFO> PlayBackInfoList;
    QList<ThreadCANPlayBack *> threadList;
    QStringList pendingFiles;
    ThreadConvCANFile *convThread = nullptr;
    QList<ThreadConvCANFile *> oldConversions;
    QProgressBar *busy = nullptr;
    QStringList cachesToDelete;
    bool closing = false;
    bool m_deleteWhenIdle = false;
};

#endif // DIALOGCANPLAYBACK_H
