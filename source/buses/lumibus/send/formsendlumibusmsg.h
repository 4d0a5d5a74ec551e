#ifndef FORMSENDLUMIBUSMSG_H
#define FORMSENDLUMIBUSMSG_H

// One page of the LUMIBUS send window (a ScheduleSendPage): a started
// LUMIBUS master channel, the editor (frame type, W/R, BCON, command, frame
// period, send count, device ID, register address, data length, data) and
// the send list of thirteen columns. A list start hands the first 192
// checked rows to LUMIBUS_SendMsg; a page stops only its sending
// (LUMIBUS_StopSend), never the channel.
//
// GUI thread only.

#include "elinsmsg.h"
#include "schedulesendpageof.h"

class QComboBox;
class QSpinBox;

class FormSendLUMIBUSMsg : public ScheduleSendPageOf<LUMIBUS_MSG>
{
    Q_OBJECT

public:
    enum Column {
        ColSelect,
        ColType,
        ColWr,
        ColBcon,
        ColCmd,
        ColDevId,
        ColRegAddr,
        ColLength,
        ColData,
        ColFrameTime,
        ColSendTimes,
        ColSend,
        ColNote,
        ColumnCount
    };

    explicit FormSendLUMIBUSMsg(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~FormSendLUMIBUSMsg() override;

    // ScheduleSendPageOf
    LUMIBUS_MSG editorMsg() const override;

    QComboBox *wrBox() const { return comboBoxWR; }
    QComboBox *commandBox() const { return comboBoxCMD; }
    QSpinBox *devIdBox() const { return spinBoxDevID; }
    QSpinBox *regAddrBox() const { return spinBoxRegAddr; }

public slots:
    void setColumnWidths(int tableWidth) override;

protected:
    ChannelEntries devChannelEntries(const QList<DEV_STATE> &list) const override;
    void layOutEditor(QGroupBox *box, QHBoxLayout *row2, QHBoxLayout *row3) override;
    QVector<ListColumn> listColumns() const override;
    bool normaliseRow(QStringList *fields) const override;
    QStringList editorRowFields() const override;
    Collect collectRule() const override { return Collect::FirstChecked; }
    int editorMaxBytes() const override { return 128; }
    QString listFilter() const override;
    QString noChannelText() const override;
    QString noListChannelText() const override;

private:
    QComboBox *comboBoxType = nullptr;
    QComboBox *comboBoxWR = nullptr;
    QComboBox *comboBoxBCON = nullptr;
    QComboBox *comboBoxCMD = nullptr;
    QSpinBox *spinBoxDevID = nullptr;
    QSpinBox *spinBoxRegAddr = nullptr;
};

#endif // FORMSENDLUMIBUSMSG_H
