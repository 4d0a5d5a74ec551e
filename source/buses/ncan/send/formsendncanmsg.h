#ifndef FORMSENDNCANMSG_H
#define FORMSENDNCANMSG_H

// One page of the NCAN send window: a started NCAN master channel, the
// single frame ("手动发送": write or read, address and command 0..63, DLT and
// DLEN, up to 96 data bytes, send count (-1 until stopped), period,
// read-back) and the send list ("列表发送") whose checked rows (at most 1024,
// a count of 1..255 per pass) the adapter plays once, N times or until
// stopped; each row can also be sent alone. "更新数据" hands the edited rows
// to the adapter while the list runs: the adapter replaces the running list
// without a gap, and the list keeps running under its end timer.
//
// The adapter paces the requests itself (NCAN_SendMsg); the page only turns
// its buttons back with a timer of the expected duration (64-bit; a duration
// beyond the timer's range starts no timer, so nothing is stopped early) and
// asks the library to stop (NCAN_StopSend) when a running button is pressed
// again, when its end timer fires, or a tab or the window closes; the
// channel itself keeps running. A refused send shows "发送数据失败！" and
// restores the button; a row whose count is out of range is named in a
// warning and nothing is sent. The adapter plays one send per channel: a
// single or row send while the page's list runs, and any send on a channel
// where another tab's send runs, is refused with a message (naming that
// tab) instead of replacing it.
//
// Every page keeps its list in a temporary list file of its own between runs
// (NcanListFile::tempFileName) and exports and imports ".ncanlist" files.
// The sends, rows and list files are the family's (UcanFamilySendPage).
//
// GUI thread only.

#include "devstate.h"
#include "podlink_ncan.h"
#include "ucanfamilysendpage.h"

#include <QList>
#include <QStringList>

class QComboBox;
class QPushButton;
class QSpinBox;

class FormSendNCANMsg : public UcanFamilySendPageOf<NCAN_MSG>
{
    Q_OBJECT

public:
    enum Column {
        ColSelect,
        ColWR,
        ColAddr,
        ColCmd,
        ColDLT,
        ColDLEN,
        ColData,
        ColFrameTime,
        ColSendTimes,
        ColSend,
        ColRemark,
        ColumnCount
    };

    explicit FormSendNCANMsg(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~FormSendNCANMsg() override;

    NCAN_MSG singleMsg() const override;
    // UcanFamilySendPage (its slot)
    void on_pushButtonAddToList_clicked() override;

    QComboBox *wrBox() const { return comboBoxWR; }
    QSpinBox *cmdBox() const { return spinBoxCMD; }
    QPushButton *updateButton() const { return pushButtonUpdateData; }

public slots:
    void on_comboBoxWR_currentIndexChanged(int index);
    void on_pushButtonUpdateData_clicked();

protected:
    QString startChannelText(bool forList) const override;
    QString listExtension() const override;
    QString listFilter() const override;
    QString wrongListExtensionText() const override;
    void normaliseRequestFields(QStringList &fields) const override;
    bool isReadRow(int row) const override;

private:
    void buildForm();

    QComboBox *comboBoxWR = nullptr;
    QSpinBox *spinBoxAddr = nullptr;
    QSpinBox *spinBoxCMD = nullptr;
    QComboBox *comboBoxDLT = nullptr;
    QComboBox *comboBoxDLEN = nullptr;
    QPushButton *pushButtonUpdateData = nullptr;
};

#endif // FORMSENDNCANMSG_H
