#ifndef FORMSENDEUCANMSG_H
#define FORMSENDEUCANMSG_H

// One page of the EUCAN send window: a started EUCAN master channel, the
// single request ("手动发送": command HD4/HD3 read/write, storage and device
// address, data length 1..16, up to 20 data bytes, send count (-1 until
// stopped), period, read-back) and the send list ("列表发送") whose checked
// rows (at most 1024, a count of 1..65535 per pass) the adapter plays once,
// N times or until stopped; each row can also be sent alone.
//
// The adapter paces the requests itself (EUCAN_SendMsg); the page only turns
// its buttons back with a timer of the expected duration (64-bit; a duration
// beyond the timer's range starts no timer, so nothing is stopped early) and
// asks the library to stop (EUCAN_StopSend) when a running button is pressed
// again, when its end timer fires, or a tab or the window closes; the
// channel itself keeps running. A refused send shows "发送数据失败！" and
// restores the button; a row whose count is out of range is named in a
// warning and nothing is sent.
//
// Every page keeps its list in a temporary list file of its own between runs
// (EucanListFile::tempFileName) and exports and imports ".eucanlist" files.
// The sends, rows and list files are the family's (UcanFamilySendPage).
//
// GUI thread only.

#include "devstate.h"
#include "podlink_eucan.h"
#include "ucanfamilysendpage.h"

#include <QList>
#include <QStringList>

class QComboBox;
class QSpinBox;

class FormSendEUCANMsg : public UcanFamilySendPageOf<EUCAN_MSG>
{
    Q_OBJECT

public:
    enum Column {
        ColSelect,
        ColCmd,
        ColMemAddr,
        ColDevAddr,
        ColLength,
        ColData,
        ColFrameTime,
        ColSendTimes,
        ColSend,
        ColRemark,
        ColumnCount
    };

    explicit FormSendEUCANMsg(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~FormSendEUCANMsg() override;

    EUCAN_MSG singleMsg() const override;
    // UcanFamilySendPage (its slot)
    void on_pushButtonAddToList_clicked() override;

    QComboBox *cmdBox() const { return comboBoxCMD; }
    QSpinBox *memAddrBox() const { return spinBoxMemAddr; }
    QSpinBox *devAddrBox() const { return spinBoxDevAddr; }
    QComboBox *lengthBox() const { return comboBoxDLC; }

public slots:
    void on_comboBoxCMD_currentIndexChanged(int index);

protected:
    QString startChannelText(bool forList) const override;
    QString listExtension() const override;
    QString listFilter() const override;
    QString wrongListExtensionText() const override;
    void normaliseRequestFields(QStringList &fields) const override;
    bool isReadRow(int row) const override;

private:
    void buildForm();

    QComboBox *comboBoxCMD = nullptr;
    QSpinBox *spinBoxMemAddr = nullptr;
    QSpinBox *spinBoxDevAddr = nullptr;
    QComboBox *comboBoxDLC = nullptr;
};

#endif // FORMSENDEUCANMSG_H
