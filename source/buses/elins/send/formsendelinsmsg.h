#ifndef FORMSENDELINSMSG_H
#define FORMSENDELINSMSG_H

// One page of the ELINS send window (a ScheduleSendPage): a started ELINS
// master channel, the editor (command, device ID, register address, send
// count, frame period, data length offered by the channel's bus version,
// data) and the send list of ten columns. A list start hands the checked
// rows among the first 192 to ELINS_MasterStartSch; a page stops only its
// schedule (ELINS_MasterStopSch), never the channel. Read commands carry no
// data: their data field is locked.
//
// GUI thread only.

#include "elinsmsg.h"
#include "schedulesendpageof.h"

class QComboBox;
class QSpinBox;

class FormSendELINSMsg : public ScheduleSendPageOf<ELINS_MSG>
{
    Q_OBJECT

public:
    enum Column {
        ColSelect,
        ColCommand,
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

    explicit FormSendELINSMsg(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~FormSendELINSMsg() override;

    // ScheduleSendPageOf
    ELINS_MSG editorMsg() const override;
    // The bus version of the selected channel (0 without one).
    int busVersion() const;

    QComboBox *commandBox() const { return comboBoxCMD; }
    QSpinBox *devIdBox() const { return spinBoxDevID; }
    QSpinBox *regAddrBox() const { return spinBoxRegAddr; }

public slots:
    void setColumnWidths(int tableWidth) override;
    void signalMapperCmdValueChanged(int row);

protected:
    ChannelEntries devChannelEntries(const QList<DEV_STATE> &list) const override;
    void channelSelected() override;
    void entryRefreshed(const DEV_STATE &before) override;
    void layOutEditor(QGroupBox *box, QHBoxLayout *row2, QHBoxLayout *row3) override;
    QVector<ListColumn> listColumns() const override;
    bool normaliseRow(QStringList *fields) const override;
    bool listCellEditable(int row, int column) const override;
    void listCellEdited(int row, int column) override;
    QStringList editorRowFields() const override;
    Collect collectRule() const override { return Collect::CheckedOfFirstRows; }
    int editorMaxBytes() const override { return 64; }
    QString listFilter() const override;
    QString noChannelText() const override;
    QString noListChannelText() const override;

private:
    void refillLengths();
    bool isReadRow(int row) const;

    QComboBox *comboBoxCMD = nullptr;
    QSpinBox *spinBoxDevID = nullptr;
    QSpinBox *spinBoxRegAddr = nullptr;
};

#endif // FORMSENDELINSMSG_H
