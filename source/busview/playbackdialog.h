#ifndef PLAYBACKDIALOG_H
#define PLAYBACKDIALOG_H

#include "devstate.h"

#include "tracereport.h"

#include "workdialog.h"
#include <QFile>
#include <QList>
#include <QSet>
#include <QStringList>

#include <limits>
#include <vector>

class QCheckBox;
class QComboBox;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class ThreadConvTraceFiles;
class ThreadPlayBack;

// The playback window every bus shares: a table of trace files, each
// converted once into its own playback cache and played by its own row
// thread (a ThreadPlayBack) on the chosen channel, onto the bus or only into
// the views. Rows play, pause, resume and seek (their slider is the play
// position) one by one, or one after another as a list, once or in a loop.
//
// A bus's window builds its form, hands the widgets over (setupPlayback) and
// supplies what is its own: the channel entries, the conversion thread, the
// row description with its thread, the settings of a row and the relay of
// the played frames.
//
// Whatever plays keeps the channel it started on: the channel box is locked
// while a row plays or holds and while a list runs, and a change of the box
// that comes all the same (a program, a channel that went away) ends what
// plays first; a new pass plays on the box's channel.
//
// Rows are only appended; a row's index is its thread's ThreadMark. Every
// row thread's pass ends with dataSendEnd, which returns the row to idle and
// moves a list send on to the next checked row (or, looping, to the first).
// A row's button plays, holds or resumes by what its thread does, never by
// its text. The window keeps the number of the pass each row plays and the
// list run that started it: the late end report of a pass the row has
// moved on from is dropped, and only a pass of the list run still going on
// moves the list on (a stopped list's ends never start or pause a row of
// the next one).
//
// Closing stops every row; the caches are deleted once their threads have
// ended (at once when they end within a moment, else when they do). The
// window never waits without a bound on the GUI thread, and deletes itself
// once no thread of it runs.
class PlaybackDialog : public WorkDialog
{
    Q_OBJECT

public:
    ~PlaybackDialog() override;

    // The rows, as their cells show them: each row's thread, its button's
    // text ("发送" / "暂停") and a press of it, its play position of its
    // positions (a seek moves it as the user does, the next start or resume
    // goes on from there), its tick.
    ThreadPlayBack *playbackThread(int row) const { return threadList.value(row); }
    int rowCount() const { return threadList.size(); }
    QString rowButtonText(int row) const;
    void pressRowButton(int row);
    int rowPosition(int row) const;
    int rowFrames(int row) const;
    void setRowPosition(int row, int position);
    void seekRow(int row, int position);
    bool rowChecked(int row) const;
    void setRowChecked(int row, bool checked);
    ThreadConvTraceFiles *conversion() const { return convThread; }
    bool hasRunningWork() const override;
    // Adds files as "添加文件" does after its file dialog.
    void convertFiles(const QStringList &files);

    // The speed factors a row's settings offer, as their texts ("0.01" to
    // "100"), and the text of a factor as they show it (1.00 -> "1",
    // 0.50 -> "0.5"; trailing zeros and a bare point dropped).
    static QStringList speedTexts();
    static QString speedText(double speed);

    // The number of records of a cache of `recordSize`-byte records and the
    // distinct keys of its records (keyOf), in order of first appearance.
    // False when the cache cannot be read or holds no record.
    template <class Rec, class Key, class KeyOf>
    static bool scanCache(const QString &cache, int *records, QList<Key> *keys, KeyOf keyOf);

signals:
    void RetryInitDev(DEV_STATE DevState);
    // Emitted after a conversion has added its rows (tests wait for it).
    void filesAdded();

public slots:
    void dataSendEnded(int threadMark, int pass);
    void dataSendPaused(int threadMark);
    void dataSendFailed(int threadMark, const QString &reason);
    void listButtonSend(int row);
    virtual void settingClicked(int row) = 0;
    // The slider value is read when the row starts or resumes.
    void sliderValueChanged(int row) { Q_UNUSED(row) }
    void ConvFileEnded();
    void on_RetryInitDev(int DevHandle);
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);

protected slots:
    // Connected by name to the form's widgets of these names.
    void on_comboBoxDevAndChannel_currentIndexChanged(int);
    void on_checkBoxSendToBus_clicked(bool checked);
    void on_pushButtonAddFile_clicked();
    void on_pushButtonListSend_clicked();

protected:
    struct Widgets
    {
        QTableWidget *table = nullptr;
        QComboBox *devAndChannel = nullptr;
        QCheckBox *sendToBus = nullptr;
        QCheckBox *repeat = nullptr;
        QPushButton *addFile = nullptr;
        QPushButton *listSend = nullptr;
    };

    PlaybackDialog(QList<DEV_STATE> DevStateList, QWidget *parent);
    // Takes the form's widgets (after setupUi, which connects them by name)
    // and fills the channel entries.
    void setupPlayback(const Widgets &w);

    // The entries of the channels a row can play on ("<model>-[%08X][CANn]").
    virtual QStringList devChannelEntries(const QList<DEV_STATE> &list) const = 0;
    // The thread that converts `files` (not started).
    virtual ThreadConvTraceFiles *newConversion(const QStringList &files, bool keepTimeStamp) = 0;
    // Adds the row of a converted file (appendRow); false when its cache
    // gives no row.
    virtual bool addFileRow(const QString &name, const QString &cache) = 0;
    // Hands the row's description to its thread before a start.
    virtual void applyRow(int row) = 0;
    virtual QString noChannelText() const = 0;
    virtual QString fileFilter() const = 0;
    // What the chosen device cannot play of the row as the file holds it
    // (DeviceLimits::Report::text), checked before a start that sends to
    // the bus: the row does not start. Default: nothing.
    virtual QString beyondDevice(int row) const;
    // The warning that lists the files which gave no row (%1: their names,
    // one per line).
    virtual QString failedFilesText() const;
    // A line for the notice shown after files were added, saying what the
    // conversion of `fileName` skipped (empty: nothing to say).
    virtual QString skippedLinesNote(const QString &fileName, const TraceReadReport &report) const;

    // Appends a table row for `name` with a slider of `frames` positions and
    // its thread, connected to the row's widgets and the end, pause, failure
    // and retry slots; the window deletes `cache` ("" for none) when it
    // closes. Returns the row.
    int appendRow(const QString &name, const QString &cache, int frames, ThreadPlayBack *thread);
    QString rowName(int row) const;
    void setRowFrames(int row, int frames);
    QTableWidgetItem *rowCell(int row, int column) const;
    void setRowButtonText(int row, const QString &text);

    bool endWork() override;
    void resizeEvent(QResizeEvent *event) override;

    QList<DEV_STATE> DevStateList;
    DEV_STATE DevState;
    uint8_t channelIndex = 0;
    QList<ThreadPlayBack *> threadList;

private:
    // Plays row `row` as part of list run `listRun` (0: by hand): starts a
    // pass, resumes a held one, or keeps one that plays. False when nothing
    // plays (no channel, or the row's last pass is still ending).
    bool startRow(int row, int listRun);
    void fillDevChannelCombo(const QList<DEV_STATE> &list);
    void setListControlsEnabled(bool enabled);
    // A row plays or holds, its end not yet handled, or a list runs.
    bool anythingPlays() const;
    // Ends the list and every row (their ends come as usual).
    void stopEverything();
    // The channel box is locked exactly while anythingPlays().
    void updateChannelLock();
    void deleteIdleCaches();
    void centreBusy();

    Widgets ui;
    QStringList rowCaches;
    QStringList pendingFiles;
    ThreadConvTraceFiles *convThread = nullptr;
    QList<ThreadConvTraceFiles *> oldConversions;
    QProgressBar *busy = nullptr;
    bool closing = false;
    bool m_listRunning = false; // "列表发送" runs the checked rows in turn
    int m_listRun = 0;          // the number of the latest list run
    QList<int> rowPass;         // per row: the pass it plays, 0 when idle
    QList<int> rowListRun;      // per row: the list run of that pass, 0 by hand
    QList<bool> rowSeek;        // per row: the user moved its position since it last started
    int m_playHandle = 0;       // the device and channel the passes play on
    int m_playChannel = -1;
    bool m_deleteWhenIdle = false;
};

template <class Rec, class Key, class KeyOf>
bool PlaybackDialog::scanCache(const QString &cache, int *records, QList<Key> *keys, KeyOf keyOf)
{
    QFile file(cache);
    if (cache.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const qint64 n = file.size() / qint64(sizeof(Rec));
    if (n <= 0 || n > qint64(std::numeric_limits<int>::max()))
        return false;
    *records = int(n);
    // The set keeps the scan linear in the records.
    QSet<Key> seen;
    const int block = 8192;
    std::vector<Rec> buf(static_cast<size_t>(block));
    qint64 left = n;
    while (left > 0) {
        const qint64 want = qMin<qint64>(left, block);
        const qint64 got = file.read(reinterpret_cast<char *>(buf.data()), want * qint64(sizeof(Rec))) / qint64(sizeof(Rec));
        if (got <= 0)
            break;
        for (qint64 i = 0; i < got; ++i) {
            const Key key = keyOf(buf[size_t(i)]);
            if (!seen.contains(key)) {
                seen.insert(key);
                keys->append(key);
            }
        }
        left -= got;
    }
    return true;
}

#endif // PLAYBACKDIALOG_H
