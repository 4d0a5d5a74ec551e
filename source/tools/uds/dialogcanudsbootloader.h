#ifndef DIALOGCANUDSBOOTLOADER_H
#define DIALOGCANUDSBOOTLOADER_H

// The CAN UDS flash executor: the user picks a started plain-CAN channel, the
// frame kind, identifier width and addresses, and a flow file (or edits the
// flow in the flow editor), then runs the flow once or as a series of runs.
// Every step is a table row coloured by its last report: grey waiting, blue
// in progress, green done, red failed. A failed step ends the series; Stop
// ends it after the step under way.
//
// Before a run loads a seed-to-key library whose path the user has not
// confirmed in this program run, the window shows the path and asks. A flow
// file that cannot be read, or a flow with steps that cannot run, is named in
// the file field and refused at Start; Start also refuses while the
// previous run is still finishing. The window owns its worker thread and
// stops and waits for it when it is destroyed.
//
// A series, its tester-present requests or a run still finishing are the
// window's running work: closing the window (close button, Esc) asks first
// and stops them; the program's end stops them without a question of the
// window's own (RunningWork).
//
// Settings: group "CANSetting/CANUDSSetting/" of the main settings file:
// "SampleFile" after each load, the addressing and tester-present keys on
// close.

#include "canudsaddresswidgets.h"
#include "canudssetting.h"
#include "devstate.h"
#include "metatypes.h"
#include "udsbootpara.h"

#include "workdialog.h"
#include <QList>

#include <memory>

class DialogCANUDSBootConfig;
class QFile;
class QSettings;
class ThreadUDSBootloader;

namespace Ui {
class DialogCANUDSBootloader;
}

class DialogCANUDSBootloader : public WorkDialog
{
    Q_OBJECT

public:
    explicit DialogCANUDSBootloader(const QList<DEV_STATE> &DevStateList, QWidget *parent = nullptr);
    ~DialogCANUDSBootloader() override;

    // The device and channel of the chosen entry (its item data).
    void getCurrentDev();
    void addUDSParaToList(const UDS_BOOT_PARA &para);
    void updateDevChannelList(const QList<DEV_STATE> &list);
    void initCmdTable();
    void showUDSSetting(const CAN_UDSSetting &setting);
    void collectUDSSetting();
    void startUDSBoot();
    void writeLog(int level, const QString &text);
    void setLogFile(QFile *file);

    // State for tests and the main window.
    const QList<UDS_BOOT_PARA> &steps() const { return m_steps; }
    const CAN_UDSSetting &udsSetting() const { return m_setting; }
    DialogCANUDSBootConfig *flowEditor() const { return m_editor; }
    ThreadUDSBootloader *worker() const { return m_worker.get(); }
    int runCounter() const { return m_runCounter; }
    char canIndex() const { return m_canIndex; }
    const DEV_STATE &currentDevice() const { return m_device; }

    bool hasRunningWork() const override;
    // Stops the series and the tester-present requests without asking; the
    // run is aborted (it ends within moments, sending nothing more).
    void stopRunningWork() override;

signals:
    void gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void setGetDataPauseFlag(int DevHandle, int CANIndex, bool state);
    void RetryInitDev(DEV_STATE);

public slots:
    void on_UdsResult(int DevHandle, char CANIndex, int ServiceIndex, char Status, QString InfoStr);
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_ListHaveUpdate();
    void on_AutoStart();
    void on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);

private slots:
    void on_comboBoxDevChannel_currentIndexChanged(int index);
    void on_pushButtonStart_clicked();
    void on_toolButtonOpenFile_clicked();
    void on_lineEditFileName_textChanged(const QString &arg1);
    void on_toolButtonFlowConfig_clicked();
    void on_checkBoxExID_clicked(bool checked);
    void on_pushButtonAutoStart_clicked();
    void on_comboBoxCANType_currentIndexChanged(int index);
    void on_pushButtonMoreSettings_clicked();

protected:
    void timerEvent(QTimerEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Every way the window goes: while a flow runs, asks first; a stop
    // aborts the run and ends the tester-present requests. The settings are
    // stored.
    bool endWork() override;

private:
    void setFlowProblem(const QString &problem);
    bool confirmKeyLibraries();
    void stopTesterPresent();
    // Ends the series: the worker told to stop (the Stop button: after the
    // step under way) or aborted (the window goes), tester present off, the
    // channel box free again.
    void stopSeries(bool abort);
    void showSeries(bool running);
    void saveSettings();
    void resizeColumns();

    Ui::DialogCANUDSBootloader *ui;
    DEV_STATE m_device;
    char m_canIndex = 0;
    QList<DEV_STATE> m_devices;
    CAN_UDSSetting m_setting;
    std::unique_ptr<ThreadUDSBootloader> m_worker;
    QList<UDS_BOOT_PARA> m_steps;
    DialogCANUDSBootConfig *m_editor = nullptr;
    std::unique_ptr<QSettings> m_settings;
    int m_runCounter = 0;
    int m_testerPresentTimer = 0;
    QFile *m_logFile = nullptr;
    QString m_flowProblem;   // why the current flow cannot run; empty when it can
    bool m_seriesRunning = false; // the Start button reads "停止"
    CanUdsAddressWidgets m_address;
};

#endif // DIALOGCANUDSBOOTLOADER_H
