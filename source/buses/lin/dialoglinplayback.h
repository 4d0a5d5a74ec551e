#ifndef DIALOGLINPLAYBACK_H
#define DIALOGLINPLAYBACK_H

#include "linplaybackinfo.h"
#include "playbackdialog.h"
#include "podlink_types.h"

class ThreadLINPlayBack;

namespace Ui {
class DialogLINPlayback;
}

// Plays recorded LIN traffic (the shared playback window): trace files of
// any format the LIN file converter reads, each converted once into its own
// playback cache of LIN_EX_MSG records and played by its own
// ThreadLINPlayBack on the chosen LIN master channel, paced by the recorded
// gaps, or (send to bus off, or the demonstration device) only into the LIN
// views. Each row's settings choose the IDs played as master writes and as
// master reads, the sync breaks, the speed and the step size. A delay row
// waits a set time within a list send.
//
// Caches hold the gap after each frame when they are made for the bus and
// the recorded time stamps otherwise; a row keeps what it was made with.
class DialogLINPlayback : public PlaybackDialog
{
    Q_OBJECT

public:
    explicit DialogLINPlayback(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~DialogLINPlayback() override;

    // For tests: the row threads and descriptions, by row.
    ThreadLINPlayBack *rowThread(int row) const;
    LIN_PLAYBACK_INFO rowInfo(int row) const { return PlayBackInfoList.value(row); }

signals:
    void gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);

public slots:
    void settingClicked(int row) override;
    void on_dataSended(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);
    void on_pushButtonAddDelay_clicked();

protected:
    QStringList devChannelEntries(const QList<DEV_STATE> &list) const override;
    ThreadConvTraceFiles *newConversion(const QStringList &files, bool keepTimeStamp) override;
    bool addFileRow(const QString &name, const QString &cache) override;
    void applyRow(int row) override;
    QString noChannelText() const override;
    QString fileFilter() const override;

private:
    ThreadLINPlayBack *newThread(const LIN_PLAYBACK_INFO &info);

    Ui::DialogLINPlayback *ui;
    QList<LIN_PLAYBACK_INFO> PlayBackInfoList;
};

#endif // DIALOGLINPLAYBACK_H
