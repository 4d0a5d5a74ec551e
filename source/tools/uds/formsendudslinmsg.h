#ifndef FORMSENDUDSLINMSG_H
#define FORMSENDUDSLINMSG_H

// The LIN UDS request-list page of the LIN send window (mode "LSM_UDS"): on
// a started LIN channel (offered as "...-Master" or "...-Slave" by its mode)
// the user composes a UDS request from its
// fields (request and response frame IDs, NAD, service ID, parameter bytes,
// checksum model, frame period, response time-out, pause, whether a
// response is read), sends it at once or adds it to the request table,
// sends one row or the ticked rows once, N times or endlessly, hands edited
// rows to a running list ("更新数据"), and keeps the table in V1.0 ".lul"
// files (the working file "~/quellan/ferrolyzer/LINUDSListTempFile.lul",
// shared by every page of this kind, and imports and exports). Requests and
// responses go into a coloured log; the raw LIN frames of every exchange go
// out through gotNewData to the LIN views.
//
// Every send runs in a new ThreadSendUDSLINData. A stop never waits in the
// GUI thread: the run is told to stop and deleted once it has ended (within
// its current request); a new send starts once the stopped one has ended,
// and the destructor stops every run and waits for that. While one runs,
// the device-and-channel box is locked (the send keeps its channel). The page's key
// library ("解锁文件", kept under "LINUDSSetting/SeednKeyFile") is tested
// when chosen and handed to the thread, so security access works from the
// page; tester present stays off here. A single send's frame spacing is the
// frame period minus the channel's frame time (0 when the channel's bit rate
// is unknown), a row's is its period; both are one byte (at most 255 ms).
// Moves and deletes work on the rows in memory, then store the list (a
// warning when it cannot be written). Fields holding commas are quoted in
// the file.
//
// GUI thread only.

#include "linsendpage.h"
#include "linudslistfile.h"
#include "linudsmsg.h"
#include "udslisttable.h"
#include "linudsresultlog.h"

#include <QSet>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSettings;
class QSpinBox;
class QTableView;
class UdsListModel;
class BatchedLogView;
class QToolButton;
class ThreadSendUDSLINData;
class UdsLogPane;
class LinUdsListActions;

class FormSendUDSLINMsg : public LinSendPage
{
    Q_OBJECT

public:
    enum Column { ColSelect, ColReqId, ColResId, ColNad, ColSid, ColData, ColCheckType, ColGetResponse, ColPeriod,
                  ColTimeOut, ColDelay, ColStatus, ColSend, ColCount };

    explicit FormSendUDSLINMsg(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~FormSendUDSLINMsg() override;

    void setDevChannelIndex(int index) override;
    void stopSend() override;
    void closePage() override;
    // A request or list is on its way (its thread has not ended).
    bool workRuns() const override;

    // V1.0 list files.
    bool saveListFile(const QString &path);
    bool saveListRows(const LinUdsListFile::Rows &rows, const QString &path);
    LinUdsListFile::Rows getListFile(const QString &path);
    void openListFile(const QString &path);
    void addRowFromFields(const QStringList &fields);
    LinUdsListFile::Rows tableRows() const;

    // The request of one table row; ownSelection false: selected whatever
    // the row's tick.
    LIN_UDS_MSG getUDSMsgFromRow(int row, bool ownSelection) const;
    // The frame spacing of a single send: the period minus the frame time
    // (131000 / bit rate, ms) when the frame time is shorter, else 0; 0 for
    // an unknown bit rate; at most 255.
    static uint8_t singleSendStmin(int periodMs, uint32_t baudRate);

    // For tests and the screenshot tool.
    ThreadSendUDSLINData *thread() const { return m_thread.get(); }
    int currentChannel() const { return m_channel; }
    int currentDevHandle() const { return m_haveDevice ? m_device.DevHandle : 0; }
    QString listFilePath() const { return m_listFile; }

public slots:
    void on_udsResult(int DevHandle, char LINIndex, int status, LIN_UDS_MSG UDSMsg);
    void on_DevStateChanged(QList<DEV_STATE> DevStateList) override;
    void listButtonSend(int row);
    void on_dataSended(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList);
    void on_dataSendEnd(int sendedMsgNum, int sendTimeMs, int lastSendStatus);
    void on_currentProgress(int process);
    bool getGenerateKeyExFunc(QString fileName);
    void showTheTitle();
    void on_pushButtonSend_clicked();
    void on_comboBoxDevAndChannel_currentIndexChanged(int index);
    void on_pushButtonAddToList_clicked();
    void on_pushButtonUpdateListData_clicked();
    void on_checkBoxCycleSendList_clicked(bool checked);
    void ActExport_triggered();
    void ActImport_triggered();
    void ActSelectAll_triggered();
    void ActUnSelectAll_triggered();
    void ActMoveUp_triggered();
    void ActMoveDown_triggered();
    void ActDelete_triggered();
    void ActClearAll_triggered();
    void on_pushButtonListSend_clicked();
    void on_pushButtonCleanLog_clicked();
    void on_pushButtonSaveLogToFile_clicked();
    void on_toolButtonListActions_clicked();
    void on_toolButtonSelUnlockFile_clicked();

protected:
    void closeEvent(QCloseEvent *event) override;
    QComboBox *entryBox() const override { return comboBoxDevAndChannel; }

private:
    void buildForm();
    void updateDevChannelList(const QList<DEV_STATE> &list);
    void takeChannel();
    bool deviceCheck();
    void startThread(const QList<LIN_UDS_MSG> &list, int passes, int progressMax);
    void stopThread();
    void showSendEnd(int lastSendStatus);
    QList<LIN_UDS_MSG> listMessages() const;
    // A row's parameter text, and the refusal of the first ticked row whose
    // parameters are no hex bytes (shown; true when there is one).
    QString rowDataText(int row) const;
    bool listDataRefused();
    // The refusal of a list row (0-based) whose parameters are no hex bytes,
    // whose address or service ID is no byte (00 to FF), or whose period
    // (0 to 255 ms), time-out or delay is out of range: the row, the column
    // and the range. Empty when the row reads.
    QString rowProblem(int row) const;
    // rowProblem shown and logged; true when refused.
    bool refusedRow(int row);
    void setRows(const LinUdsListFile::Rows &rows);
    void storeList();
    // A list file's row as the model keeps it (the cells' texts); empty
    // when the row is refused.
    static QStringList modelFields(const QStringList &fileFields);

    QList<DEV_STATE> m_devices;
    DEV_STATE m_device;
    bool m_haveDevice = false;
    bool m_listSending = false; // a list send runs and has not been told to stop
    int m_channel = 0;
    int m_tabIndex = 0;
    std::unique_ptr<ThreadSendUDSLINData> m_thread;
    QSet<ThreadSendUDSLINData *> m_retired; // stopped, deleted when they end
    std::function<void()> m_pendingStart;   // a send waiting for a stopped one to end
    quint64 m_runNumber = 0;
    std::unique_ptr<QSettings> m_settings;
    QString m_listFile;
    LinUdsResultLog m_resultLog;
    std::unique_ptr<UdsLogPane> m_logPane;
    std::unique_ptr<LinUdsListActions> m_listActions;

    QComboBox *comboBoxDevAndChannel = nullptr;
    QSpinBox *spinBoxReqID = nullptr, *spinBoxResID = nullptr, *spinBoxNAD = nullptr, *spinBoxSID = nullptr;
    QLineEdit *lineEditUnlockFile = nullptr, *lineEditData = nullptr;
    QToolButton *toolButtonSelUnlockFile = nullptr, *toolButtonListActions = nullptr;
    QComboBox *comboBoxCheckType = nullptr;
    QSpinBox *spinBoxMsgPeriod = nullptr, *spinBoxResTimeOutMs = nullptr, *spinBoxDelayMs = nullptr;
    QCheckBox *checkBoxGetResponse = nullptr, *checkBoxCycleSendList = nullptr;
    QProgressBar *progressBar = nullptr;
    QLabel *labelSendStatus = nullptr;
    QPushButton *pushButtonAddToList = nullptr, *pushButtonSend = nullptr, *pushButtonListSend = nullptr;
    QPushButton *pushButtonUpdateListData = nullptr, *pushButtonSaveLogToFile = nullptr, *pushButtonCleanLog = nullptr;
    QTableView *tableWidget = nullptr;
    UdsListModel *m_rows = nullptr; // the request table's rows
    QSpinBox *spinBoxListSendTimes = nullptr;
    BatchedLogView *textBrowserLog = nullptr;
};

#endif // FORMSENDUDSLINMSG_H
