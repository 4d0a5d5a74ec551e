#ifndef FORMSENDSIFMSG_H
#define FORMSENDSIFMSG_H

// A page of the SIF send window ("发送SIF数据"): bound to one started SIF
// channel in master mode, it sends single frames typed as hexadecimal bytes
// (repeated on a timer: "发送次数" times, "帧周期" ms apart; the button stops
// a running repetition), edits the frame through the decoded signals of the
// channel's decode file, and holds a list of frames that the adapter plays
// (SIF_StartList: the ticked rows, at most 64, once, N times or endlessly).
//
// Signals: every signal of the decode file, by start bit. Typing bytes
// decodes them; editing a raw (hex) or physical value places the signal's
// bits into the page's own copy of the data bytes (the decode file is never
// changed) and writes the frame's data bytes back to the data line: MaxDLC
// of them (the channel's data length; the adapter adds the check byte), more
// when more were typed, at most 20. Typed bytes and bits beyond the 64 bytes
// of a message are ignored.
//
// The list's rows live in a SendListTable (a model drawn by delegates: no
// widget per cell), at most the 64 the adapter plays: a longer list is
// refused with one message. The list is edited in memory (moves, delete,
// clear) and kept in a list file of the page's own in "~/quellan/ferrolyzer/"
// (page number 0: "SifListTempFile.siflist", number k:
// "SifListTempFile_k.siflist"), written once edits pause, after an import and
// when the page closes, read when the page starts. Files are written whole or
// not at all (ListFile).
//
// A send the adapter refuses, a list it does not start, data that is no
// hexadecimal text and a list file that cannot be read or written are
// reported in a warning; the buttons return to idle.
//
// GUI thread only; no waits: repetitions and the list's play time run on
// timers.

#include "dbcrecords.h"
#include "sifmsg.h"

#include <QVector>
#include "sendpage.h"

#include <QList>
#include <QSharedPointer>
#include <QStringList>

class DBCDecoder;
class QMenu;
class QTableView;
class QTableWidgetItem;
class SendListTable;
class QTimer;

namespace Ui {
class FormSendSifMsg;
}

class FormSendSifMsg : public SendPage
{
    Q_OBJECT

public:
    enum Column { ColSelect, ColData, ColPeriod, ColCount, ColSend, ColRemark, ColumnCount };
    enum DecodeColumn { DecName, DecRaw, DecPhysical, DecUnit, DecComment };

    explicit FormSendSifMsg(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~FormSendSifMsg() override;

    void setDevChannelIndex(int index) override;
    void stopSend() override;
    void closePage() override;
    void setPageNumber(int number) override;

    // The table.
    void addListRow(const QStringList &fields);
    QStringList rowFields(int row) const;
    QList<QStringList> allRows() const;
    void setRows(const QList<QStringList> &rows);
    // List files: whole table with a byte-order mark; false (and a warning
    // unless quiet) when it cannot be written or read (the table then stays).
    bool saveListFile(const QString &fileName, bool quiet = false);
    bool openListFile(const QString &fileName, bool quiet = false);
    QString tempListPath() const { return m_tempList; }
    SendListTable *list() const { return m_list; }

    // State, for the window and tests.
    const DEV_STATE &currentDevice() const { return CurrentDevState; }
    int currentChannel() const { return CurrentChannel; }
    bool hasChannel() const;
    bool isSingleSending() const;
    bool isListSending() const { return m_listRunning; }
    // SendPage: the repetition or the list runs; the list runs where it
    // was started.
    bool workRuns() const override { return isSingleSending() || m_listRunning; }
    bool sendsOn(int handle, int channel) const override
    {
        return m_listRunning && handle == m_listHandle && channel == m_listChannel;
    }
    // The data bytes the signals are decoded from and edited in.
    const quint8 *signalData() const { return m_data; }

    static QString tempListPathFor(int pageNumber);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList) override;
    void on_RetryInitDev(int DevHandle);
    void showTheTitle();
    void on_comboBoxDevAndChannel_currentIndexChanged(int index);
    void on_pushButtonSend_clicked();
    void on_lineEditRawData_textChanged(const QString &arg1);
    void on_tableWidgetDataDecode_itemChanged(QTableWidgetItem *item);
    void on_pushButtonAddToList_clicked();
    void on_pushButtonListSend_clicked();
    void ListButtonUpdate(int row);
    void ActSelectAll_triggered();
    void ActUnSelectAll_triggered();
    void ActMoveUp_triggered();
    void ActMoveDown_triggered();
    void ActDelete_triggered();
    void ActClearAll_triggered();
    void ActImport_triggered();
    void ActExport_triggered();
    void saveListToTempFile();

protected:
    void resizeEvent(QResizeEvent *event) override;
    QComboBox *entryBox() const override;
    // The list the adapter played goes back onto it as it ran.
    void resumeAfterReplug(int handle) override;

private:
    void updateDevChannelList(const QList<DEV_STATE> &list);
    void selectEntry(const QString &text);
    void fillDecodeTable();
    void showDecodedValues();
    void decodeBytes(const QString &text);
    void writeBackDataLine();
    void resizeColumns(int width);
    void buildListMenu();
    void singleSendTick();
    void finishSingleSend();
    void listPlayEnded(quint64 run);
    void listChanged();
    bool isTicked(int row) const;
    QSharedPointer<DBCDecoder> channelDecoder() const;
    int frameDataBytes() const;

    Ui::FormSendSifMsg *ui;
    QList<DEV_STATE> DevStateList;
    DEV_STATE CurrentDevState;
    int CurrentChannel = 0;
    QString m_tempList;
    QMenu *m_listMenu = nullptr;
    QTimer *m_singleTimer = nullptr;
    SIF_MSG m_singleMsg{};
    int m_singleLeft = 0;
    bool m_listRunning = false;
    // The device and channel the running single send and list were started
    // on: ticks and stops go there, whatever the entry box shows.
    int m_singleHandle = 0;
    quint8 m_singleChannel = 0;
    int m_listHandle = 0;
    quint8 m_listChannel = 0;
    // What the adapter was given and its pass count, for a start again
    // after a replug.
    QVector<SIF_MSG> m_listRecords;
    int m_listPasses = 0;
    quint64 m_listRun = 0;
    bool m_listStopOwed = false; // a list was started and no stop sent since
    QList<DBC_SIGNAL> m_signals;
    quint8 m_data[64] = {};
    int m_typedBytes = 0;
    bool m_fillingDecode = false;
    SendListTable *m_list = nullptr;
};

#endif // FORMSENDSIFMSG_H
