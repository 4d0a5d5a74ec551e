#ifndef FORMSENDMELIBUMSG_H
#define FORMSENDMELIBUMSG_H

// One page of the MeLiBu send window: a started MeLiBu master channel, the
// frame editor ("手动发送": mode, direction, slave address, F, I, instruction,
// frame period, send count, data length, ID, data) with its single send
// (once, N times or until stopped), and the send list ("列表发送") whose
// ticked rows (at most 192) the adapter plays once, N times or until
// stopped, each row also sendable alone. The channel's bus version (ELINSVer
// 0 V1.0, else V2.0) picks the records (MELIBU_MSG or MELIBU2_MSG), the send
// call and who builds the header word.
//
// The adapter repeats by itself; the page only turns its buttons back with a
// precise timer of the expected duration (64-bit, capped to the timer's
// range) and asks the library to stop (MELIBU_StopSend) when a button is
// pressed again, a tab or the window closes; the channel itself keeps
// running. A refused send shows "发送数据失败！" and restores the button.
//
// The list lives in the shared temporary list file between runs and is
// exported and imported as ".melibulist" files; moves and deletes work on
// the rows in memory.
//
// GUI thread only.

#include "devstate.h"
#include "melibucodec.h"
#include "pacedsendpage.h"

#include <vector>

#include <QList>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QSpinBox;

class FormSendMeLiBuMsg : public PacedSendPage
{
    Q_OBJECT

public:
    enum Column {
        ColSelect,
        ColMode,
        ColAddress,
        ColRt,
        ColFunSel,
        ColInstrSel,
        ColLength,
        ColInstruction,
        ColData,
        ColFrameTime,
        ColSendTimes,
        ColSend,
        ColRemark,
        ColumnCount
    };

    explicit FormSendMeLiBuMsg(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~FormSendMeLiBuMsg() override;

    // SendPage

    // The bus version of the selected channel (0 V1.0, 1 V2.0; V1.0 without one).
    int busVersion() const;
    QStringList autoGetDlcValues(int MsgMode, int FunSel) const;

    // Rows: the 12 fields of the list file; fewer than 8 add nothing.
    void addMsgToList(const QStringList &fields);
    int rowLimit() const override { return MelibuCodec::kListMax; }
    MELIBU2_MSG getListMsg(int row) const;
    // The editor's frame.
    MELIBU2_MSG editorMsg() const;
    // A typed V1.0 header word that does not read (0000 to FFFF): refused with
    // the range, true. False when it reads or none is typed.
    bool refusedWord();
    // Refuses a list row that does not read (MelibuListFile::rowRefusal), with a message.
    bool refusedRow(int row);

    QString tempListFileName() const override { return m_listTempFileName; }

    QComboBox *modeBox() const { return comboBoxMsgMode; }
    QComboBox *rtBox() const { return comboBoxRT; }
    QSpinBox *addressBox() const { return spinBoxSlaveAddr; }
    QComboBox *funSelBox() const { return comboBoxFuncSel; }
    QSpinBox *instructionBox() const { return spinBoxInstruction; }
    QComboBox *dlcBox() const { return comboBoxDLC; }
    QLineEdit *idEdit() const { return lineEditID; }

public slots:
    void on_pushButtonSend_clicked();
    void on_pushButtonEiditData_clicked();
    void on_pushButtonAddToList_clicked();
    void on_pushButtonListSend_clicked();
    void on_lineEditID_editingFinished();
    void listButtonSend(int row) override;
    void buildIDData();

    // The list's columns fit every word and number they can show and the
    // list's own texts; the remark column takes the rest.
    void setColumnWidths(int tableWidth) override;

protected:
    // SendPage: the send the adapter played goes back onto it as it ran.
    void resumeAfterReplug(int handle) override;
    void resizeEvent(QResizeEvent *event) override;
    bool writeListFile(const QString &fileName, const QList<QStringList> &rows, QString *error) override;
    ListFile::Content readListFile(const QString &fileName) const override;
    void stopAdapterSend(int handle, quint8 channel) override;
    ChannelEntries devChannelEntries(const QList<DEV_STATE> &list) const override;
    void entrySelected() override;
    void entryRefreshed(const DEV_STATE &before) override;
    void noEntryOffered() override;
    QString listExtension() const override;
    QString listFilter() const override;
    QString wrongListExtensionText() const override;
    bool normaliseRow(QStringList *fields) const override;
    // What of a normalised row the current channel (its bus version) cannot
    // use, one text each; empty when it can use all of it.
    QStringList rowProblems(const QStringList &row) const;
    bool listCellEditable(int row, int column) const override;
    void listCellEdited(int row, int column) override;

private:
    void buildForm();
    void refillLengths();
    void applyVersion();
    void listRowChanged(int row);
    QStringList modeTexts() const;
    int sendRecords(const MELIBU2_MSG *records, int count, int passes);
    static int sendRecordsTo(int h, quint8 ch, bool ex, quint8 readBack, const MELIBU2_MSG *records, int count,
                             int passes);
    // The last send the adapter took.
    struct Run
    {
        std::vector<MELIBU2_MSG> records;
        int passes = 0;
        quint8 readBack = 0;
        bool ex = false;
    };
    Run m_run;

    QString m_listTempFileName;

    QComboBox *comboBoxMsgMode = nullptr;
    QComboBox *comboBoxRT = nullptr;
    QSpinBox *spinBoxSlaveAddr = nullptr;
    QComboBox *comboBoxFuncSel = nullptr;
    QComboBox *comboBoxInstrSel = nullptr;
    QSpinBox *spinBoxInstruction = nullptr;
    QComboBox *comboBoxDLC = nullptr;
    QLineEdit *lineEditID = nullptr;
};

#endif // FORMSENDMELIBUMSG_H
