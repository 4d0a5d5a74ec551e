#ifndef FORMLINSENDLDFCHANGED_H
#define FORMLINSENDLDFCHANGED_H

// The LDF signal-change send page of the LIN send window (mode
// "LSM_LDF_CHANGE"): on a started LIN channel where the adapter is master
// and whose settings name an LDF, the user puts frames of the LDF's frame
// tree into a send list shown as a tree (a frame row with one row per
// signal), sets each frame's interval and each signal's start value, and
// gives signals a change pattern (arithmetic, geometric, sine, triangle,
// rectangle, random, user sequence) whose parameters live in the pattern's
// form below the list, with a preview curve of the values it will produce.
// "列表发送" sends the list once, N times or until stopped through one
// ThreadSendLINChanged; edits reach the running thread as copies whose
// patterns are parameter snapshots (the thread never reads a form).
//
// Each device, channel and LDF file (by its complete base name) keeps its
// own list in "LINSendList.ini" (SigChangeList), written after every change
// and when the page switches channels or goes; removed entries leave no keys
// behind.
//
// GUI thread only. The page stops its threads and waits for them when it
// goes.

#include "ldfdecoder.h"
#include "ldfsendlist.h"
#include "linsendpage.h"
#include "sigchangelist.h"
#include "threadretire.h"

#include <QModelIndex>
#include <QSet>
#include <QSharedPointer>

#include <memory>

class LdfFramePane;
class QCheckBox;
class QComboBox;
class QCPGraph;
class QCustomPlot;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QSettings;
class QSpinBox;
class QSplitter;
class QToolButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class SigChangeForm;
class ThreadSendLINChanged;

class FormLINSendLDFChanged : public LinSendPage
{
    Q_OBJECT

public:
    enum Column { ColName, ColSignal, ColReal, ColRaw, ColType, ColFormula, ColCheck, ColInterval, ColumnCount };

    explicit FormLINSendLDFChanged(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~FormLINSendLDFChanged() override;

    void setDevChannelIndex(int index) override;
    void stopSend() override;
    // SendPage: the list send runs, or a thread started has not ended yet.
    bool workRuns() const override;
    bool isSending() const { return m_sending; }
    void closePage() override;

    // The group of "LINSendList.ini" the shown list belongs to.
    QString sendListGroupName() const;
    // Adds what the frame tree's item at `index` (of its source model)
    // stands for.
    void addTreeItem(const QModelIndex &index);

    // State for the tests and the screenshot tool.
    const QList<LDFDecoder::LIN_CHG_FRAME> &sendList() const { return SendFrameList; }
    QTreeView *frameTree() const;
    QTreeWidget *tree() const { return treeWidgetMsgSendList; }
    QComboBox *changeTypeBox() const { return comboBoxValueChangeType; }
    QLineEdit *formulaEdit() const { return lineEditChangeFormula; }
    QPushButton *listSendButton() const { return pushButtonListSend; }
    QCheckBox *cycleBox() const { return checkBoxCycleSend; }
    QSpinBox *timesBox() const { return spinBoxListSendTimes; }
    QComboBox *channelBox() const { return comboBoxDevAndChannel; }
    ThreadSendLINChanged *sendThread() const { return SendThread; }
    int currentMessageIndex() const { return currentMsgIndex; }
    // The parameter form shown in the change area, or null.
    SigChangeForm *shownForm() const;
    // The preview's values (one per step).
    QVector<double> previewValues() const;

public slots:
    void on_RetryInitDev(int DevHandle);
    void on_DevStateChanged(QList<DEV_STATE> DevStateList) override;
    void on_ParameterValueChanged();
    void dataSended(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);
    void dataSendEnd(int SendedMsgNum, int sendTimeMs);
    void showTheTitle();
    void on_comboBoxDevAndChannel_currentIndexChanged(int);
    void on_pushButtonListClear_clicked();
    void on_checkBoxCycleSend_clicked(bool checked);
    void on_pushButtonListSend_clicked();
    void on_treeWidgetMsgSendList_itemDoubleClicked(QTreeWidgetItem *item, int column);
    void on_treeWidgetMsgSendList_itemSelectionChanged();
    void on_treeWidgetMsgSendList_itemClicked(QTreeWidgetItem *item, int column);
    void on_comboBoxValueChangeType_currentIndexChanged(int index);
    void on_pushButtonListDelete_clicked();

protected:
    QComboBox *entryBox() const override { return comboBoxDevAndChannel; }

private:
    void buildUi();
    void updateDevChannelCombo(const QList<DEV_STATE> &list);
    void loadFrameTree();
    bool isMaster() const;
    LdfSendList::Context context() const;
    static bool isWriteFrame(const LDFDecoder::LIN_FRAME &frame);
    void addFrameToSendList(const LDFDecoder::LIN_CHG_FRAME &frame);
    void refreshRows(int index);
    void closeEditor();
    void clearPage();
    void saveSendList();
    void loadSendList();
    void syncSendThread();
    QList<LDFDecoder::LIN_CHG_FRAME> snapshotList() const;
    SigChangeForm *createChangeForm(int changeType, const LDFDecoder::LIN_CHG_SIGNAL &signal);
    void setSignalChange(int msgIndex, int sigIndex, int changeType, const QStringList &params);
    void storeCurrentSignal();
    void setLayoutHidden(QLayout *layout, bool hide);
    void clearChangePanel();
    void dropForm(QObject *form);
    void initWaveChart();
    void showWave(int changeType, const LDFDecoder::LIN_CHG_SIGNAL &signal);
    void sendFailed(int err);
    void note(const QString &text);

    QList<DEV_STATE> DevStateList;
    DEV_STATE CurrentDevState;
    int CurrentChannel = 0;
    QSharedPointer<LDFDecoder> CurrentLDFDecoder;
    QList<LDFDecoder::LIN_CHG_FRAME> SendFrameList;
    QStringList ChangeTypeList;
    SigChangeList::CellEditor cellEditor{nullptr}; // the open in-place editor of the list
    LDFDecoder::LIN_CHG_FRAME CurrentFrame;
    LDFDecoder::LIN_CHG_SIGNAL CurrentSignal;
    QTreeWidgetItem *CurrentItem = nullptr;
    int currentMsgIndex = -1;
    ThreadSendLINChanged *SendThread = nullptr;
    QSet<ThreadSendLINChanged *> retiredThreads;
    // The button reads "停止发送"; the device and channel the send was
    // started on.
    bool m_sending = false;
    int m_runHandle = 0;
    int m_runChannel = -1;
    void setSending(bool on);
    int DevChannelIndex = 0;
    bool ListLoading = false;
    std::unique_ptr<QSettings> ListFile;

    QComboBox *comboBoxDevAndChannel = nullptr;
    QSplitter *splitterMain = nullptr;
    LdfFramePane *framePane = nullptr;
    QToolButton *pushButtonListDelete = nullptr;
    QToolButton *pushButtonListClear = nullptr;
    QSpinBox *spinBoxListSendTimes = nullptr;
    QCheckBox *checkBoxCycleSend = nullptr;
    QPushButton *pushButtonListSend = nullptr;
    QTreeWidget *treeWidgetMsgSendList = nullptr;
    QCustomPlot *widgetWave = nullptr;
    QComboBox *comboBoxValueChangeType = nullptr;
    QHBoxLayout *horizontalLayoutFormula = nullptr;
    QLineEdit *lineEditChangeFormula = nullptr;
    QVBoxLayout *verticalLayoutChangeParameter = nullptr;
};

#endif // FORMLINSENDLDFCHANGED_H
