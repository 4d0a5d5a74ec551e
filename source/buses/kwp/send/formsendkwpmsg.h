#ifndef FORMSENDKWPMSG_H
#define FORMSENDKWPMSG_H

// One page of the KWP send window: a started K-line channel in tester mode,
// an editor row (type, format, target, source, service identifier, period,
// data), the send list (select, type, format, target, source, service
// identifier, data, period, remark) and the list send: the checked rows, in
// order, once, N times or until stopped, through a ThreadSendKWPData. Every
// exchange leaves the page as dataSended.
//
// The list's rows live in a SendListTable (a model drawn by delegates: no
// widget per cell). The list lives in the shared temporary list file between
// runs (read once when the page is made, written when its tab or the window
// closes and once list actions pause) and is exported and imported as
// ".kwplist" files; moves and deletes work on the rows in memory. The
// adapter exchanges one message at a time, so the list has no row limit
// beyond the list files' size.
//
// One send at a time: a stopped send's thread is retired (deleted when its
// run ends, never waited for in the GUI thread) and the list-send button
// stays disabled until it has ended, so two threads never drive the channel;
// only the current thread's end resets the button. A send whose device or
// channel is gone ends with a warning.
//
// GUI thread only.

#include "channelconfig.h"
#include "devstate.h"
#include "kwprecord.h"
#include "podlink_types.h"
#include "sendpage.h"

#include <QList>
#include <QSet>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableView;
class SendListTable;
class QToolButton;
class ThreadSendKWPData;

class FormSendKWPMsg : public SendPage
{
    Q_OBJECT

public:
    enum Column { ColSelect, ColType, ColFmt, ColTgt, ColSrc, ColSid, ColData, ColPeriod, ColSend, ColRemark };

    explicit FormSendKWPMsg(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~FormSendKWPMsg() override;

    // SendPage
    void setDevChannelIndex(int index) override;
    void stopSend() override;
    void closePage() override;

    // The row builder: fields select, type text, format, target, source,
    // service identifier, data, period, remark; fewer than 8 add nothing.
    void addMsgToList(const QStringList &fields);
    // The fields of a row as the list file keeps them.
    QStringList rowFields(int row) const;
    QList<QStringList> listRows() const;
    void setListRows(const QList<QStringList> &rows);
    KWP_MSG getListMsg(int row) const;
    bool isRowChecked(int row) const;
    void setRowChecked(int row, bool checked);

    // List files: false (and a message) when the file could not be used.
    bool saveListFile(const QString &fileName);
    bool openListFile(const QString &fileName);
    void saveTempListFile();
    QString listTempFileName() const { return m_listTempFileName; }

    bool isSending() const { return m_thread != nullptr; }
    // SendPage: the send, or a stopped one whose thread has not ended yet.
    bool workRuns() const override { return m_thread || !m_retired.isEmpty(); }
    ThreadSendKWPData *sendThread() const { return m_thread; }
    int retiredThreads() const { return m_retired.size(); }
    int currentChannel() const { return CurrentChannel; }
    const DEV_STATE &currentDevState() const { return CurrentDevState; }

    // Widgets, for the container and tests.
    QComboBox *devChannelBox() const { return comboBoxDevAndChannel; }
    QTableView *table() const;
    SendListTable *list() const { return m_list; }
    QPushButton *listSendButton() const { return pushButtonListSend; }
    QSpinBox *sendTimesBox() const { return spinBoxListSendTimes; }
    QCheckBox *cycleBox() const { return checkBoxCycleSendList; }
    QLineEdit *dataEdit() const { return lineEditRawData; }
    QMenu *listMenu() const { return m_listMenu; }

signals:
    void dataSended(int DevHandle, char Ch, QList<KWP_MSG> MsgList);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList) override;
    void on_pushButtonAddToList_clicked();
    void on_pushButtonListSend_clicked();
    void ActSelectAll_triggered();
    void ActUnSelectAll_triggered();
    void ActMoveUp_triggered();
    void ActMoveDown_triggered();
    void ActDelete_triggered();
    void ActClearAll_triggered();
    void ActImport_triggered();
    void ActExport_triggered();

private slots:
    void on_comboBoxDevAndChannel_currentIndexChanged(int index);
    void on_dataSended(int DevHandle, char Ch, QList<KWP_MSG> MsgList);
    void on_dataSendEnd(int SendedMsgNum, int sendTimeMs);
    void on_gotError(int status);
    void showTheTitle();

protected:
    QComboBox *entryBox() const override { return comboBoxDevAndChannel; }
    void changeEvent(QEvent *event) override;

private:
    void buildForm();
    void buildListMenu();
    void addDevChannelItems(const QList<DEV_STATE> &list);
    void applyTypeRule(int typeIndex, QSpinBox *fmt, QSpinBox *tgt, QSpinBox *src, QSpinBox *sid);
    // Whether a list cell may be edited: the type's fields, and for an
    // initialisation or request the addresses only when the format says the
    // header carries them.
    bool cellEditable(int row, int column) const;
    void retire(ThreadSendKWPData *thread);
    void updateSendButton();
    // Whether `list` still offers the channel the running send was started on.
    bool runChannelOffered(const QList<DEV_STATE> &list) const;

    QList<DEV_STATE> DevStateList;
    DEV_STATE CurrentDevState;
    int CurrentChannel = 0;
    QString m_listTempFileName;
    ThreadSendKWPData *m_thread = nullptr;
    // The device and channel the running send was started on.
    int m_runHandle = 0;
    int m_runChannel = 0;
    QSet<ThreadSendKWPData *> m_retired;
    // The type words the rows are read with, built once per language.
    KwpRecord::TypeTable m_types;

    QComboBox *comboBoxDevAndChannel = nullptr;
    QComboBox *comboBoxMsgType = nullptr;
    QSpinBox *spinBoxFmt = nullptr;
    QSpinBox *spinBoxTgt = nullptr;
    QSpinBox *spinBoxSrc = nullptr;
    QSpinBox *spinBoxSID = nullptr;
    QSpinBox *spinBoxTime = nullptr;
    QLineEdit *lineEditRawData = nullptr;
    QPushButton *pushButtonAddToList = nullptr;
    SendListTable *m_list = nullptr;
    QToolButton *toolButtonListActions = nullptr;
    QSpinBox *spinBoxListSendTimes = nullptr;
    QCheckBox *checkBoxCycleSendList = nullptr;
    QPushButton *pushButtonListSend = nullptr;
    QMenu *m_listMenu = nullptr;
};

#endif // FORMSENDKWPMSG_H
