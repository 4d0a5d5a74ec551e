#ifndef DIALOGLINUDSBOOTLOADER_H
#define DIALOGLINUDSBOOTLOADER_H

// "LIN UDS固件升级": programs a LIN slave from a UDS flow. The user picks a
// started master LIN channel, the request and response frame IDs and a flow
// file (or edits the flow in the flow editor), then runs it once or as a
// series through ThreadLINUDSBootloader. Every step is a table row coloured
// by its last report: grey waiting, blue in progress, green done, red
// failed. A failed step ends the series; Stop ends it after the step under
// way. The LIN frames of the exchanges go on as gotNewData.
//
// Before a run loads a seed-to-key library whose path the user has not
// confirmed in this program run, the window asks. A flow file that cannot be
// read is named in the file field and refused at Execute. The window owns its
// executor and stops and waits for it when it is destroyed; the next run of
// a series starts once the previous run has ended.
//
// A series or a run still finishing is the window's running work: closing
// the window (close button, Esc) asks first and stops it; the program's end
// stops it without a question of the window's own (RunningWork).
//
// Settings: group "LINSetting/LINUDSSetting/" of the main settings file:
// "SampleFile" after each load, the 13 addressing and tester-present keys
// after the settings dialog and on close.

#include "devstate.h"
#include "linudssetting.h"
#include "metatypes.h"
#include "udsbootpara.h"

#include "workdialog.h"
#include <QList>

#include <memory>

class DialogCANUDSBootConfig;
class QFile;
class QLabel;
class QLineEdit;
class QPushButton;
class QComboBox;
class QSettings;
class QSpinBox;
class QTableWidget;
class ThreadLINUDSBootloader;

class DialogLINUDSBootloader : public WorkDialog
{
    Q_OBJECT

public:
    explicit DialogLINUDSBootloader(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~DialogLINUDSBootloader() override;

    void getCurrentDev(const QString &text);
    void addUDSParaToList(const UDS_BOOT_PARA &para);
    void updateDevList(const QList<DEV_STATE> &list);
    void initTableHeader();
    void startFlow();
    void saveSettings();
    void writeLog(int level, const QString &text);
    void setLogFile(QFile *file);
    void setFlowFile(const QString &path);

    // State for tests.
    const QList<UDS_BOOT_PARA> &steps() const { return m_steps; }
    const LIN_UDSSetting &udsSetting() const { return m_setting; }
    DialogCANUDSBootConfig *flowEditor() const { return m_editor; }
    ThreadLINUDSBootloader *worker() const { return m_worker.get(); }
    int exeCount() const { return m_exeCount; }
    int linIndex() const { return m_linIndex; }
    const DEV_STATE &currentDevice() const { return m_device; }

    bool hasRunningWork() const override;
    // Stops the series without asking; the run is aborted (it ends within
    // moments, sending nothing more).
    void stopRunningWork() override;

signals:
    void gotNewData(int DevHandle, char Index, QList<LIN_EX_MSG> MsgList);

public slots:
    void on_gotNewData(int DevHandle, char Index, QList<LIN_EX_MSG> LINMsg);
    void on_ListHaveUpdate();
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_UdsResult(int DevHandle, char LINIndex, int ServiceIndex, char Status, QString InfoStr);
    void on_pushButtonOpenFile_clicked();
    void on_comboBoxDevAndChannel_currentIndexChanged(int index);
    void on_pushButtonUpgrate_clicked();
    void on_toolButtonSetting_clicked();
    void on_lineEditFlowName_textChanged(const QString &arg1);
    void on_AutoStart();
    void on_pushButtonMoreSetting_clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Every way the window goes: while a flow runs, asks first; a stop
    // aborts the run. The settings are stored.
    bool endWork() override;

private:
    void setFlowProblem(const QString &problem);
    bool confirmKeyLibraries();
    void resizeColumns();
    // Ends the series (the worker told to stop, by the Stop button after the
    // step under way, or aborted when the window goes) and frees the channel
    // box.
    void stopSeries(bool abort);
    void showSeries(bool running);

    DEV_STATE m_device;
    int m_linIndex = 0;
    QList<DEV_STATE> m_devices;
    LIN_UDSSetting m_setting;
    std::unique_ptr<ThreadLINUDSBootloader> m_worker;
    QList<UDS_BOOT_PARA> m_steps;
    DialogCANUDSBootConfig *m_editor = nullptr;
    std::unique_ptr<QSettings> m_settings;
    int m_exeCount = 0;
    QFile *m_logFile = nullptr;
    QString m_flowProblem;
    bool m_seriesRunning = false;

    QTableWidget *m_table = nullptr;
    QLabel *m_exeTimesLabel = nullptr;
    QComboBox *m_devChannel = nullptr;
    QSpinBox *m_reqId = nullptr, *m_resId = nullptr, *m_exeTimes = nullptr;
    QLineEdit *m_flowName = nullptr;
    QPushButton *m_upgrate = nullptr;
};

#endif // DIALOGLINUDSBOOTLOADER_H
