#ifndef LISTFILESENDWINDOW_H
#define LISTFILESENDWINDOW_H

// The list-file send window "发送列表文件" of every bus: a table of file rows
// (the frames of a list or record file) and delay rows (a wait), each with
// its own sender built when the row is added, for the device and channel
// chosen then. A row is sent by its own button, or the checked rows as a
// list: one after another (starting over from the top after each pass, for
// a number of passes or endlessly) or all at once. Each row runs under time
// control (its frames repeated until its send time is up) or count control
// (a number of passes over its frames).
//
// Per-file settings (send mode and send times, keyed by the file's name
// without its folder) live in "LINListFileSettings.ini" in the folder that
// "LINListFileSend/FileDir" of the main settings names (default: the
// configuration folder); the number of list passes under "SendTimes".
//
// A bus derives from this window and supplies what is its own: channel
// entries, the file filter, reading a file into a row sender, and the
// controls of its list mode. A row ends when its sender reports the end of
// its run, so it can be started again at once.
//
// The rows live in a SendListModel shown by a table view whose cells are
// painted by delegates (tick, progress, choice, button): a list of any
// length costs no widget per cell. Its columns are the Col* of this class;
// a row's progress is the value of its progress cell (-1: none shown) out
// of the cell's maximum (SendListModel::maximum).
//
// GUI thread only; senders work in their own threads and report through
// queued signals. Senders live as long as the window; closing the window
// stops them and hides it.

#include "devstate.h"

#include "workdialog.h"
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace Ui {
class ListFileSendWindow;
}
class QBoxLayout;
class QSettings;
class QTableView;
class QThread;
class SendListModel;

// One row's sender as the window drives it: a bus wraps its send thread in
// a subclass, which forwards the thread's progress and end as these signals.
class ListFileRowSender : public QObject
{
    Q_OBJECT

public:
    static constexpr quint64 kNoTimeLimit = ~quint64(0);

    using QObject::QObject;
    // sendTimes -1: until the time limit (or stop); otherwise that many
    // passes with no time limit.
    virtual void start(int sendTimes, quint64 sendTimeMs) = 0;
    virtual void stop() = 0;
    // A new time limit, also while the row runs.
    virtual void setSendTime(quint64 sendTimeMs) = 0;
    // True from start until the run has ended.
    virtual bool isSending() const = 0;
    // The device list changed: a sender on this device takes its new record.
    virtual void updateDevice(const DEV_STATE &device) = 0;

signals:
    void progress(int frames);   // frames sent in this run (count control)
    void timeProgress(int ms);   // ms since the run started (time control)
    void ended();                // the run is over (limit, passes or stop)
    void retryInitDev(int DevHandle);
    // The run failed; the text says why, for a warning.
    void failed(const QString &text);
};

struct ListFileSendRow
{
    int MsgNum = 0;     // frames read from the file (0 for a delay row)
    int FrameTotal = 0; // frames one pass sends (count control's unit)
    ListFileRowSender *Sender = nullptr;
    bool Delay = false;   // a delay row (no file)
    bool Started = false; // its send was started and has not reported its end
    bool CountProgress = false; // its progress counts frames (else ms)
};

class ListFileSendWindow : public WorkDialog
{
    Q_OBJECT

public:
    // The table's columns.
    enum Column {
        ColSelect = 0,
        ColName = 1,
        ColCount = 2,
        ColProgress = 3,
        ColTime = 4,
        ColTimes = 5,
        ColControl = 6,
        ColButton = 7,
    };

    ~ListFileSendWindow() override;

    // Adds a file row, or a delay row for the word "延时" (delayWord()).
    void addFileToTable(const QString &fileOrDelay, int sendTimeMs);
    void stopAllSend();

    const QList<ListFileSendRow> &rows() const { return listItems; }
    QString settingsFolder() const { return m_settingsFolder; }
    // Device and channel (0-based) new rows are built for.
    const DEV_STATE &currentDevice() const { return DevState; }
    int currentChannel() const { return channelIndex; }
    static QString delayWord();
    // The table ("tableWidget") and its rows.
    QTableView *table() const;
    SendListModel *model() const { return m_model; }
    // The read of a file chosen with "添加文件" that runs in a thread of its
    // own (null when none): the row follows once it is handed back.
    QThread *fileReader() const;

signals:
    void RetryInitDev(DEV_STATE DevState);

public slots:
    void listSendEnded(int row);
    void listButtonSend(int row);
    void sendControlChanged(int row);
    void on_RetryInitDev(int DevHandle);
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_comboBoxDevAndChannel_currentIndexChanged(int index);
    void on_pushButtonListSend_clicked();
    void on_pushButtonAddFile_clicked();
    void on_pushButtonAddDelay_clicked();

protected:
    // What a file row needs: its sender (null: no row) and its counts.
    struct FileRow
    {
        ListFileRowSender *sender = nullptr;
        int frames = 0;
        int frameTotal = 0;
    };

    explicit ListFileSendWindow(QWidget *parent);
    // Runs the device list through the bus's entries; call at the end of the
    // bus's constructor.
    void start(const QList<DEV_STATE> &devices);

    // The device-and-channel entries of a device list, in order.
    virtual QStringList channelEntries(const QList<DEV_STATE> &devices) const = 0;
    virtual QString fileFilter() const = 0;
    // Reads a file for the current device and channel; a file that cannot
    // be sent gets its message here and no sender.
    virtual FileRow loadFileRow(const QString &fileName) = 0;
    // A bus may read a large file in a worker thread: `fileRead` gives the
    // read (no widgets, no messages; called in the GUI thread, run in the
    // worker), and fileRowFromRead makes the row of its result in the GUI
    // thread, with its messages. No read given: loadFileRow, at once.
    using FileRead = std::function<std::shared_ptr<void>()>;
    virtual FileRead fileRead(const QString &fileName) const;
    virtual FileRow fileRowFromRead(const QString &fileName, const std::shared_ptr<void> &read);
    virtual ListFileRowSender *createDelaySender() = 0;
    // List mode: checked rows one after another (else all at once) and the
    // number of passes (below 1: until stopped).
    virtual bool sequential() const { return true; }
    virtual int listPasses() const { return 0; }
    // Whether a delay row has a send button of its own.
    virtual bool delayRowButton() const { return true; }

    // The bottom row, where a bus puts the controls of its list mode.
    QBoxLayout *modeLayout() const;
    QSettings &listSettings() const { return *listFileSettings; }
    bool listSending() const;
    bool hasRunningWork() const override;

    QList<DEV_STATE> DevStateList;
    DEV_STATE DevState;
    int channelIndex = 0;

protected:
    bool endWork() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void addFileRow(const QString &fileName, FileRow file, int sendTimeMs);
    void readFileInThread(const QString &fileName, const FileRead &read);
    void abandonFileRead();
    void addDevChannelItems(const QList<DEV_STATE> &list);
    void startFirstChecked(int from);
    bool rowRunning(int row) const;
    QString rowFileName(int row) const;
    bool rowCountControl(int row) const;
    void cellEdited(int row, int column);
    void setRowProgress(int row, int value);
    void setRowMaximum(int row, int maximum);
    void setListButton(bool sending);
    void onSendFailed(const QString &text);

    std::unique_ptr<Ui::ListFileSendWindow> ui;
    QList<ListFileSendRow> listItems;
    SendListModel *m_model = nullptr;
    std::unique_ptr<QSettings> listFileSettings;
    QString m_settingsFolder;
    int passCount = 0;
    bool m_listSending = false;
    QPointer<QThread> m_fileReader;
};

#endif // LISTFILESENDWINDOW_H
