#ifndef DIALOGCANLOADRATE_H
#define DIALOGCANLOADRATE_H

#include "busloadmeter.h"
#include "devstate.h"

#include "safefile.h"

#include "workdialog.h"
#include <QFile>
#include <QList>

#include <memory>

namespace Ui {
class DialogCANLoadRate;
}

// "总线利用率": charts the frame rate and the bus load of one running CAN,
// CAN FD or LIN channel, refreshed every 200 to 2000 ms, shows the newest
// values and can stream them into a CSV file ("实时保存" / "停止保存").
// The counting is BusLoadMeter's. Closing ends the window's work: a running
// save asks first ("停止并关闭" ends it with its file complete), and the
// measuring stops. A file that cannot be created, or a row that cannot be
// written, stops saving with a warning and leaves the button at "实时保存".
class DialogCANLoadRate : public WorkDialog
{
    Q_OBJECT

public:
    DialogCANLoadRate(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~DialogCANLoadRate() override;

    const BusLoadMeter &meter() const { return Meter; }
    bool saving() const { return SaveFile != nullptr; }
    bool hasRunningWork() const override { return saving(); }
    void stopRunningWork() override { stopSaving(); }
    int timerId() const { return TimerId; }
    // One period close with its display update (what the period timer runs).
    void tick();

    void addDevChannelItems(const QList<DEV_STATE> &list);
    void getCurrentDev(const QString &text);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList);
    void on_pushButtonSaveToFile_clicked();
    void on_comboBoxRefreshTime_currentIndexChanged(int);
    void on_comboBoxDevAndChannel_currentIndexChanged(int index);

protected:
    void timerEvent(QTimerEvent *event) override;
    bool endWork() override;

private:
    int refreshMs() const;
    void restart();
    QVector<double> timeKeys(int periodMs) const;
    // Ends the recording; its file takes the chosen name. `report` shows a
    // failure (not from the destructor).
    void stopSaving(bool report = true);

    Ui::DialogCANLoadRate *ui;
    QList<DEV_STATE> DevStateList;
    DEV_STATE CurrentDevState;
    BusLoadMeter Meter;
    int TimerId = 0;
    std::unique_ptr<ReplacingFile> SaveFile;
};

#endif // DIALOGCANLOADRATE_H
