#ifndef DIALOGCANPLAYBACK_H
#define DIALOGCANPLAYBACK_H

#include "canplaybackinfo.h"
#include "playbackdialog.h"
#include "podlink_types.h"

class ThreadCANPlayBack;

namespace Ui {
class DialogCANPlayback;
}

// Plays recorded CAN traffic (the shared playback window): trace files of
// any format the CAN file converter reads, each converted once into its own
// playback cache of CANFD_MSG records and played by its own
// ThreadCANPlayBack on the chosen CAN channel, onto the bus or (send to bus
// off, or the demonstration device) only into the CAN views; each row's
// settings choose its IDs, speed and step size.
//
// Caches hold the pause after each frame when they are made for the bus and
// the recorded time stamps otherwise; a row keeps what it was made with.
class DialogCANPlayback : public PlaybackDialog
{
    Q_OBJECT

public:
    explicit DialogCANPlayback(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~DialogCANPlayback() override;

    // For tests: the row threads and descriptions, by row.
    ThreadCANPlayBack *rowThread(int row) const;
    CAN_PLAYBACK_INFO rowInfo(int row) const { return PlayBackInfoList.value(row); }

signals:
    void gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void setGetDataPauseFlag(int DevHandle, int CANIndex, bool state);

public slots:
    void settingClicked(int row) override;
    void on_DataSended(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void on_DataSended(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void on_setGetDataPauseFlag(int DevHandle, int CANIndex, bool state);

protected:
    QStringList devChannelEntries(const QList<DEV_STATE> &list) const override;
    ThreadConvTraceFiles *newConversion(const QStringList &files, bool keepTimeStamp) override;
    bool addFileRow(const QString &name, const QString &cache) override;
    void applyRow(int row) override;
    QString noChannelText() const override;
    QString fileFilter() const override;
    QString beyondDevice(int row) const override;

private:
    Ui::DialogCANPlayback *ui;
    QList<CAN_PLAYBACK_INFO> PlayBackInfoList;
};

#endif // DIALOGCANPLAYBACK_H
