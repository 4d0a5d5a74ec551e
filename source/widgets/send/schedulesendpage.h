#ifndef SCHEDULESENDPAGE_H
#define SCHEDULESENDPAGE_H

// The send page of the register buses on the CAN-port channels whose adapter
// plays whole schedules by itself (ELINS, LUMIBUS): a started master channel,
// a frame editor ("手动发送") with its single send (once, N times or until
// stopped) and a send list ("列表发送") whose checked rows (at most 192 per
// start) the adapter plays once, N times or until stopped, each row also
// sendable alone. The bus supplies the editor's own widgets, the row cells,
// the record it builds from them, its list file and its two adapter calls
// (start a schedule, stop it); everything else lives here.
//
// The adapter times and repeats the frames; the page only turns its buttons
// back with a coarse timer of the expected duration (computed in 64 bits and
// re-armed in slices when it exceeds the timer's range) and stops the
// schedule when a button is pressed again or its tab or window closes. The
// channel itself keeps running, so reception goes on. A refused start shows
// "发送数据失败！" and leaves the button idle. Data that is no hex bytes
// (HexField) is refused with the part and its place before anything is
// sent or added to the list: the editor's, every row a list start would
// take and a row sent alone; a list file's rows with such data are read as
// they stand and named with their lines.
//
// Which send runs is kept in members, and the stops go to the device and
// channel the schedule was started on, whatever the box shows by then; the
// box is locked while a send runs. The adapter plays one schedule per
// channel: a send of another tab on the same channel refuses a start (naming
// that tab), and so does the page's own single or row send while its list
// runs (or its list or row send while its single send runs), instead of
// replacing that schedule in the adapter.
//
// The list lives in the bus's temporary list file between runs and is
// exported and imported as list files (ListFile: quoted where needed,
// all-or-nothing reading, replaced only when completely written); moves and
// deletes work on the rows in memory.
//
// GUI thread only.

#include "devstate.h"
#include "listsendpage.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <cstring>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QPushButton;

class ScheduleSendPage : public ListSendPage
{
    Q_OBJECT

public:
    // Which rows a list start collects (at most kListMax frames).
    enum class Collect {
        CheckedOfFirstRows, // the checked rows among the first kListMax rows
        FirstChecked,       // the first kListMax checked rows
    };
    static constexpr int kListMax = 192;

    ~ScheduleSendPage() override;

    // SendPage
    void stopSend() override;
    bool workRuns() const override { return m_singleRunning || m_listRunning; }
    bool sendRunning() const { return m_singleRunning; }
    bool listSendRunning() const { return m_listRunning; }

    // The duration in ms of `passes` passes of `passUs` µs (0 for passes
    // below 1), without overflow.
    static qint64 durationMs(qint64 passes, quint64 passUs);

    // The records a list start would hand to the adapter.
    QByteArray collectListFrames(int *count) const;


    // The caption timers (0: none) and the ms they still have to run.
    int sendTimer() const { return m_single.id; }
    int listSendTimer() const { return m_list.id; }
    qint64 sendTimerLeftMs() const { return m_single.totalLeftMs; }
    qint64 listTimerLeftMs() const { return m_list.totalLeftMs; }

    QComboBox *dlcBox() const { return comboBoxDLC; }

public slots:
    void on_pushButtonSend_clicked();
    void on_pushButtonListSend_clicked();
    void on_pushButtonAddToList_clicked();
    void on_pushButtonEiditData_clicked();
    void listButtonSend(int row) override;
    void on_RetryInitDev(int DevHandle);

protected:
    // SendPage: the schedule the adapter played goes back onto it as it ran.
    void resumeAfterReplug(int handle) override;
    ScheduleSendPage(QList<DEV_STATE> DevStateList, QWidget *parent);
    // Builds the page; the bus calls it once from its constructor.
    void setUpPage(const QString &objectName, const QSize &size);

    // ---- what the bus supplies
    // After a channel was selected (CurrentDevState, CurrentChannel set).
    virtual void channelSelected() {}
    // Adds the bus's editor widgets to rows 2 and 3 of "手动发送"; the
    // common ones (frame period, send count, data length, data, edit button)
    // exist already and are placed by the bus.
    virtual void layOutEditor(QGroupBox *box, QHBoxLayout *row2, QHBoxLayout *row3) = 0;
    virtual QVector<ListColumn> listColumns() const = 0;
    virtual int recordSize() const = 0;
    // The editor's frame (send count 1) and a row's frame.
    virtual QByteArray editorFrame() const = 0;
    virtual QByteArray rowFrame(int row) const = 0;
    // The list record of the editor's frame.
    virtual QStringList editorRowFields() const = 0;
    // Send count × frame time of one record, µs.
    virtual quint64 recordUs(const char *record) const = 0;
    // Starts / stops the adapter's schedule on `channel` of device `handle`.
    virtual int startSchedule(int handle, quint8 channel, const char *records, int count, int passes,
                              quint8 readBack) = 0;
    virtual void stopSchedule(int handle, quint8 channel) = 0;
    virtual Collect collectRule() const = 0;
    virtual int editorMaxBytes() const = 0;
    // The refusal of a record (the list-file fields; `row` 0-based, -1 for
    // the editor's record) whose data is no hex bytes; empty when it reads.
    virtual QString recordRefusal(const QStringList &fields, int row) const = 0;
    // The list file of the bus.
    virtual QString listMagic() const = 0;
    // Its records as read (ListFile::read of listMagic() unless the bus
    // checks more).
    virtual ListFile::Content readListRecords(const QString &fileName) const;
    virtual QStringList listTitles() const = 0;
    virtual QString noChannelText() const = 0;     // single send
    virtual QString noListChannelText() const = 0; // list send

    // ---- helpers for the bus's records: the bytes of a record, and the µs
    // of a record's sends (count × frame time) in `record`.
    template <typename Msg>
    static QByteArray recordBytes(const Msg &m)
    {
        return QByteArray(reinterpret_cast<const char *>(&m), int(sizeof m));
    }
    template <typename Msg>
    static quint64 recordSendUs(const char *record)
    {
        Msg m;
        std::memcpy(&m, record, sizeof m);
        return quint64(m.MsgSendTimes) * m.TimeStamp;
    }

    // ---- helpers for the bus's rows
    // A decimal number of the page's own boxes and list fields (the list
    // readers check their ranges); 0 when it is none.
    static int number(const QString &text);
    quint8 breakLenOfChannel() const;

    bool writeListFile(const QString &fileName, const QList<QStringList> &rows, QString *error) override;
    ListFile::Content readListFile(const QString &fileName) const override;

    int rowLimit() const override;
    void entrySelected() override;
    void noEntryOffered() override;
    void resizeEvent(QResizeEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

    QComboBox *comboBoxDLC = nullptr;

private:
    // A caption timer: Qt timers take at most INT_MAX ms, longer durations
    // run in slices.
    struct CaptionTimer
    {
        int id = 0;
        qint64 totalLeftMs = 0; // including the slice that runs
        qint64 sliceMs = 0;
    };
    void arm(CaptionTimer &t, qint64 ms);
    void disarm(CaptionTimer &t);
    bool expired(CaptionTimer &t, int timerId);

    // The rows a list start takes (collectRule), in order.
    QVector<int> listRowsToSend() const;
    // Shows a refusal of typed data (logged too); false when `refusal` is
    // empty.
    bool refused(const QString &refusal);
    // Stops the run's schedule where it was started.
    void stopRun();
    void setSingleIdle();
    void setListIdle();

    CaptionTimer m_single;
    CaptionTimer m_list;
    // What the running schedule was given, for a start again after a replug.
    QByteArray m_runRecords;
    int m_runCount = 0;
    int m_runPasses = 0;
    quint8 m_runReadBack = 0;
    // Remembers a schedule the adapter took.
    void keepRun(const QByteArray &records, int count, int passes, quint8 readBack);
    bool m_singleRunning = false;
    bool m_listRunning = false;
    // A schedule was started and no stop went to the adapter since (a
    // caption timer may have ended the run without one).
    bool m_stopOwed = false;
};

#endif // SCHEDULESENDPAGE_H
