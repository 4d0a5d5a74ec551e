#ifndef DIALOGELINSPLAYBACK_H
#define DIALOGELINSPLAYBACK_H

#include "elinsmsg.h"
#include "elinsplaybackfile.h"
#include "playbackdialog.h"

class ThreadELINSPlayBack;

// Plays recorded ELINS traffic (the shared playback window "ELINS数据回放"):
// ".elinsdat" traces, ".elinsplayback" caches and CSV/TXT exports, each
// converted once into its own playback cache and played by its own
// ThreadELINSPlayBack on the chosen ELINS master channel (paced by the
// read-back the hub delivers to on_gotNewData) or, with "发送到总线" off or on
// the demonstration device, only into the ELINS views (gotNewData). Each
// row's settings choose the device IDs replayed for write and for read
// frames, the speed factor and the step size.
class DialogELINSPlayback : public PlaybackDialog
{
    Q_OBJECT

public:
    explicit DialogELINSPlayback(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~DialogELINSPlayback() override;

    // For tests: the row threads and descriptions, by row.
    ThreadELINSPlayBack *rowThread(int row) const;
    ELINS_PLAYBACK_INFO rowInfo(int row) const { return PlayBackInfoList.value(row); }
    // Replaces a row's description as an accepted settings dialog does.
    void setRowInfo(int row, const ELINS_PLAYBACK_INFO &info);

signals:
    void gotNewData(int DevHandle, char ChIndex, QList<ELINS_MSG> MsgList);

public slots:
    void settingClicked(int row) override;
    void on_dataSended(int DevHandle, char ChIndex, QList<ELINS_MSG> MsgList);
    void on_gotNewData(int DevHandle, char ChIndex, QList<ELINS_MSG> MsgList);

protected:
    QStringList devChannelEntries(const QList<DEV_STATE> &list) const override;
    ThreadConvTraceFiles *newConversion(const QStringList &files, bool keepTimeStamp) override;
    bool addFileRow(const QString &name, const QString &cache) override;
    void applyRow(int row) override;
    QString noChannelText() const override;
    QString fileFilter() const override;
    QString failedFilesText() const override;
    QString skippedLinesNote(const QString &fileName, const TraceReadReport &report) const override;

private:
    QList<ELINS_PLAYBACK_INFO> PlayBackInfoList;
};

#endif // DIALOGELINSPLAYBACK_H
