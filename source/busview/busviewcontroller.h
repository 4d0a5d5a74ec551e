#ifndef BUSVIEWCONTROLLER_H
#define BUSVIEWCONTROLLER_H

#include "busviewautosave.h"
#include "busviewclient.h"
#include "channelboxrefill.h"
#include "devstate.h"
#include "helpers.h"
#include "msgnum.h"
#include "onetimebase.h"
#include "recordfile.h"
#include "recordfileset.h"
#include "recordorder.h"
#include "recordtablemodel.h"
#include "scrollbarmapper.h"

#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

class BusViewAutoSave;
class ColorTextDelegate;
class DialogAutoSaveSetting;
class LatestRowsSource;
class QAction;
class QComboBox;
class QDialog;
class QLabel;
class QMenu;
class QProgressBar;
class QScrollBar;
class QSettings;
class QSplitter;
class QStyle;
class QTableWidget;
class QTimer;
class QToolButton;
class QTreeView;
class SoftFilterControl;
class TraceRowDelegate;

// The widgets every bus trace view has (its form builds them); the
// controller drives them.
struct BusViewWidgets
{
    QWidget *view = nullptr;              // the form
    QComboBox *entryBox = nullptr;        // device and channel
    QToolButton *viewMenuButton = nullptr;
    QToolButton *dataMenuButton = nullptr;
    QToolButton *pauseButton = nullptr;
    QToolButton *clearButton = nullptr;
    QSplitter *splitter = nullptr;
    QTreeView *tree = nullptr;            // the trace table
    QScrollBar *scrollBar = nullptr;      // its 64-bit scroll bar
    QTableWidget *latestTable = nullptr;  // the latest-frame-per-key table
    QLabel *busLight = nullptr;
    QLabel *msgLight = nullptr;
    QLabel *rxCount = nullptr;
    QLabel *txCount = nullptr;
    QLabel *errCount = nullptr;

    // The widgets of a view form by their common object names
    // (comboBoxDevAndChannel, toolButtonViewMenu, ..., labelMsgError); the
    // trace table is the form's QTreeView, the latest-frame table its
    // QTableWidget.
    static BusViewWidgets ofForm(QWidget *form);
};

// The behaviour every bus trace view shares, for any record type; a bus's
// form holds the widgets and implements BusViewClient for what is its own.
//
// Entries. The view shows one device-and-channel entry at a time (or every
// channel of a device). An entry is its channel (device handle, bus,
// channel, and a mode the bus appends such as LIN's "-Master":
// ChannelIdentity), read from the box item's data; its caption
// only names it and may change (another model text) while the view goes on
// showing and recording the same channel. Each entry listed has two
// temporary record files in
// the data-cache folder, all records and those passing the filter, created
// (emptied) when the entry is first listed and removed when the view closes;
// frame counts belong to the file.
//
// Record path (recordBatch): the batches of the shown device and channel
// come in one time order (inTimeOrder, RecordOrder); each is counted and
// appended to the all-records file (one write per chunk) and, while the
// filter is live, its passing records to the filtered file; recording and
// counting go on while the display is paused.
//
// Display. The table model exposes only the rows that fit; a 64-bit row
// position maps onto the 32-bit scroll bar. Two 200 ms ticks: the refresh
// tick follows the newest record, shows the counters and the activity light,
// and repaints the table only when the window of rows or its records changed;
// the update tick fades the latest-frame table and repaints it when it
// changed. Columns start wide enough for their title and a typical value,
// give way in a view too narrow for them (every title stays whole and in
// view where the titles fit), follow the view's font and can be resized; a
// cut-off cell shows its text as a tooltip.
//
// Filter. Switching it on asks the bus's dialog, rebuilds the filtered file
// in the background (SoftFilterControl) and shows it; live frames are written
// to it by the view once the pass has caught up, with no frame lost or
// repeated at the hand-over.
//
// Everything runs in the GUI thread.
class BusViewController : public QObject
{
    Q_OBJECT

public:
    // Runs the view's modal dialogs. Tests install a hook that answers in
    // place of the user (returning the dialog result); an empty function
    // restores exec().
    using DialogHook = std::function<int(QDialog *)>;
    static void setDialogHook(DialogHook hook);
    static int runDialog(QDialog *dialog);
    // Runs a settings dialog built on a copy of `record` (through runDialog);
    // when it is accepted, `take(dialog)` becomes the record. True then.
    template <class Dialog, class Record, class Take>
    static bool editWithDialog(Record &record, QWidget *parent, Take take)
    {
        Dialog dialog(record, parent);
        if (runDialog(&dialog) != 1) // QDialog::Accepted
            return false;
        record = take(dialog);
        return true;
    }

    BusViewController(BusViewClient *client, const BusViewWidgets &widgets, int markNum, QObject *parent);
    ~BusViewController() override;

    // The latest-frame worker of the view (owned by the form); null: none.
    void setLatestRows(LatestRowsSource *source) { m_latest = source; }
    // Records per write of the all-records file (0: the whole batch).
    void setWriteChunk(int records) { m_writeChunk = records; }
    // Enables the data menu's auto-save switch with the view's options
    // dialog and the bus's recorder (see BusViewAutoSave); with
    // `namesTarget` the dialog names the view and its entry. The recording
    // follows the shown entry and ends with shutdown().
    void enableAutoSave(DialogAutoSaveSetting *dialog, AutoSaveRecorder recorder, bool namesTarget = false);
    BusViewAutoSave *autoSave() const { return m_autoSave; }

    // Lists the entries of the device list and shows the first. Call once,
    // after the bus has read its display settings.
    void start(const QList<DEV_STATE> &devices);

    // --- devices and entries
    // A new device list: the entries are listed again (files of entries that
    // disappear stay) and the current entry is shown again. The shown entry
    // stays listed and shown when its channel stops (its light grey): a view
    // keeps its records until the user clears them or picks another entry.
    // A recording (auto-save) of the shown entry ends, its file complete,
    // when the entry's device is no longer open (it was lost) or gone.
    void setDevices(const QList<DEV_STATE> &devices);
    // One device changed: it replaces the list's entry of the same handle.
    void updateDevice(const DEV_STATE &device);
    // Lists the entries, creating the files of new ones; returns the texts.
    QStringList updateEntryList(const QList<DEV_STATE> &devices);
    // The all-records or filtered file name of the entry of that channel;
    // with no channel (ChannelIdentity()) the file the current model shows
    // (empty when there is none).
    QString createShowTempFileName(const ChannelIdentity &id, bool filtered) const;
    // Removes the model and every temporary file of the view.
    void removeTempFiles();
    // Stops the workers, removes the files and stops the ticks. Idempotent.
    void shutdown();
    bool isShutDown() const { return m_closed; }

    // --- record path
    // True when a batch of this device and channel belongs to the shown entry.
    bool accepts(int devHandle, quint8 channel) const;
    // Counts and records a batch of the shown entry (see accepts()): a
    // RecordSpan handed on by inTimeOrder, or a list.
    // pass(rec): the filter's predicate; count(rec, MSG_NUM&): the counting
    // rule; shown(container): receives the frames for the latest-frame table
    // (the passing ones while the filter is live) when that table is on and
    // the display is not paused.
    template <class Container, class Pass, class Count, class Shown>
    void recordBatch(const Container &batch, Pass pass, Count count, Shown shown);
    // A batch of `channel` for the shown entry put on its time line before
    // it goes anywhere (record file, auto-save): the records of an
    // all-channels entry on its one time base (OneTimeBase); those of a
    // single channel, and records loaded into an entry (channel 255), keep
    // their times.
    template <class Msg>
    void toOneTimeBase(QList<Msg> &batch, quint8 channel) const
    {
        if (m_showChannel == ALL_CHANNELS && channel != ALL_CHANNELS && !batch.isEmpty())
            OneTimeBase::shift(batch,
                               OneTimeBase::shiftMs(m_currentDev, m_shownBases, OneTimeBase::onCanPort<Msg>(), channel));
    }

    // The one way a batch of the shown entry goes on its way: on the entry's
    // time line (toOneTimeBase), sorted in place (an exchange the adapter
    // reported out of order), and through the entry's time order
    // (RecordOrder) to `sink` (channel, const RecordSpan<Msg> &) for the
    // record path. Whether the entry shows one channel or all of a device,
    // the batches of its sources (the receive thread's passes, the send
    // windows' reports of what they sent) reach the sink in one time order,
    // some now, the rest at a later batch or tick (RecordOrder says when),
    // when the shown channel stops, or before the view shows another entry,
    // saves its records or ends; those of an all-channels entry as
    // ALL_CHANNELS. Records loaded into an all-channels entry (channel 255)
    // keep their order and go after what waits.
    template <class Msg, class Sink>
    void inTimeOrder(QList<Msg> &batch, quint8 channel, Sink sink)
    {
        toOneTimeBase(batch, channel);
        OneTimeBase::inTimeOrder(batch);
        RecordOrder<Msg> &order = recordOrder<Msg>();
        const quint8 shown = m_showChannel;
        typename RecordOrder<Msg>::Sink handOn = [sink, shown](const RecordSpan<Msg> &records) mutable {
            sink(shown, records);
        };
        if (channel == ALL_CHANNELS) {
            order.release(true);
            order.add(batch, std::move(handOn), m_clock.elapsed());
            order.release(true);
            return;
        }
        order.add(batch, std::move(handOn), m_clock.elapsed());
    }
    // Forgets the records that wait (a form going away in its base's
    // destructor, whose record path is gone already).
    void dropRecords()
    {
        if (m_order)
            m_order->drop();
    }
    // Whether records of the shown entry wait for their turn.
    bool holdsRecords() const { return m_order && m_order->holds(); }
    // Hands on every record that waits (in time order).
    void releaseRecords()
    {
        if (m_order)
            m_order->release(true);
    }

    // --- display
    // The refresh tick: the scroll range takes the records recorded since
    // the last tick (unless paused), the table follows the newest rows or
    // re-reads the window, the counters and the activity light are shown.
    void refreshTick();
    void updateTick();
    void clearShowData();
    void setViewFont(const QFont &font);

    // --- state, for the forms and tests
    RecordTableModel *model() const { return m_model; }
    const QList<DEV_STATE> &devices() const { return m_devices; }
    const DEV_STATE &currentDevState() const { return m_currentDev; }
    // The shown entry's caption (as it reads now) and its channel.
    QString currentEntry() const { return m_showEntry; }
    ChannelIdentity currentIdentity() const { return m_showId; }
    // The device handle and channel (ALL_CHANNELS: every channel of the
    // device) of the shown entry; false, leaving both, when none was shown.
    bool currentChannel(int *handle, quint8 *channel) const;
    // The view's title as the user sees it: the title of the dock that holds
    // it, else its window's title.
    QString viewTitle() const;
    int markNum() const { return m_markNum; }
    ScrollBarMapper *mapper() const { return m_mapper; }
    MSG_NUM msgNum(const QString &fileName) const;
    QStringList tempFileNames() const;
    bool isPaused() const { return m_paused; }
    bool isFilterOn() const { return m_filterOn; }
    bool isFilterDone() const { return m_filterDone; }
    // The mark shown beside the counters while the data filter is on.
    // Writes made to the all-records file of the entry of that channel (-1:
    // no such entry).
    qint64 appendCallsOf(const ChannelIdentity &id) const;
    // Number of times the trace table was told to repaint its rows.
    int repaintCount() const { return m_repaints; }
    QMenu *viewMenu() const { return m_viewMenu; }
    QMenu *dataMenu() const { return m_dataMenu; }
    QAction *pauseAction() const { return m_actPause; }
    QAction *scrollAction() const { return m_actScroll; }
    QAction *displaySettingAction() const { return m_actDisplay; }
    QAction *updateAction() const { return m_actUpdate; }
    QAction *openAction() const { return m_actOpen; }
    QAction *saveAction() const { return m_actSave; }
    QAction *autoSaveAction() const { return m_actAutoSave; }
    QAction *filterAction() const { return m_actFilter; }

public slots:
    void verticalScrollBarMapper_valueChanged(qlonglong value);
    void getTreeViewSize();
    void softFilterProcess(int process);
    void on_filterMsgEnd(int MsgNum, MSG_NUM tMsgNum);
    void ActClearData_triggered();
    void ActDisplaySetting_triggered();
    void ActPauseDisplay_toggled(bool checked);
    void ActScrollDisplay_toggled(bool checked);
    void ActUpdateDisplay_toggled(bool checked);
    void ActDataFilter_toggled(bool checked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Window
    {
        qint64 rows = -1;
        qint64 offset = -1;
        bool operator==(const Window &o) const { return rows == o.rows && offset == o.offset; }
    };

    void buildMenus();
    void refreshTreeView();
    void applyWindow(qint64 value);
    void setupLatestTable();
    void resetColumnWidths();
    // The columns within the view's width: the data column takes the room
    // the other columns leave (no narrower than its floor, no wider than
    // the widest data); when that is not enough, the other columns give
    // way down to their titles: first the air beside titles, then the room
    // of typical values, the widest first. A column the user sized keeps
    // its width; the last one takes the rest. A cut cell shows its whole
    // text as a tooltip.
    void fitColumns();
    // The width the rows in view need in `column` (0 when they show
    // nothing there), and fitting the columns again when the rows need more
    // in the data column or the stretched last one than any before.
    int shownNeeds(int column) const;
    void fitToShownRows();
    // Tells the model the room of every column's cells.
    void setColumnRooms();
    void fixCounterSizes();
    void showCounters(const QString &fileName);
    void setLight(QLabel *label, const char *image);
    void centreProgressWait();
    void popupMenu(QMenu *menu);
    bool handleToolTip(QWidget *viewport, QEvent *event);
    MSG_NUM &countsOf(const QString &fileName);
    RecordFilePair *currentPair() const;
    void reportWriteFailure(RecordFilePair *pair);
    void markBrokenEntries();
    const DEV_STATE *findDevice(int handle) const;
    // The caption of the entry of that channel: as it is listed, or as it
    // was shown; empty for an entry neither listed nor shown.
    QString captionOf(const ChannelIdentity &id) const;
    // Shows the entry of that channel, listed with that caption.
    void showEntry(const QString &text, const ChannelIdentity &id);
    // The all-records or filtered file of the entry of that channel (named
    // after `text` when it has no files); with no channel the file the
    // current model shows.
    QString fileNameOf(const ChannelIdentity &id, const QString &text, bool filtered) const;
    // Ends the recording when the shown entry's device is lost (setDevices).
    void endRecordingOfLostDevice();

    BusViewClient *m_client;
    BusViewWidgets m_w;
    const int m_markNum;
    QList<DEV_STATE> m_devices;
    DEV_STATE m_currentDev;
    RecordTableModel *m_model = nullptr;
    LatestRowsSource *m_latest = nullptr;
    BusViewAutoSave *m_autoSave = nullptr;
    ColorTextDelegate *m_delegate = nullptr;
    TraceRowDelegate *m_rowDelegate = nullptr;
    std::unique_ptr<RecordFileSet> m_files;
    std::map<QString, MSG_NUM> m_counts; // by file name; references stay valid
    MSG_NUM *m_allCount = nullptr;       // counts of the shown entry's files
    MSG_NUM *m_filteredCount = nullptr;
    std::unique_ptr<QSettings> m_settings;
    ScrollBarMapper *m_mapper = nullptr;
    SoftFilterControl *m_softFilter = nullptr;
    QProgressBar *m_progressWait = nullptr;
    QLabel *m_filterMark = nullptr; // "已过滤" while the data filter is on
    QTimer *m_refreshTimer = nullptr;
    QTimer *m_updateTimer = nullptr;
    QMenu *m_viewMenu = nullptr;
    QMenu *m_dataMenu = nullptr;
    QAction *m_actPause = nullptr;
    QAction *m_actScroll = nullptr;
    QAction *m_actDisplay = nullptr;
    QAction *m_actUpdate = nullptr;
    QAction *m_actOpen = nullptr;
    QAction *m_actSave = nullptr;
    QAction *m_actClear = nullptr;
    QAction *m_actAutoSave = nullptr;
    QAction *m_actFilter = nullptr;

    bool m_ready = false;
    int m_showHandle = 0;
    quint8 m_showChannel = 0;
    bool m_entryShown = false;
    bool m_shownStopped = false; // the shown entry's channel no longer runs
    QString m_showEntry;       // the shown entry's caption
    ChannelIdentity m_showId;  // its channel: what the view keeps per entry is keyed by it
    ChannelIdentity m_filterId; // entry whose filtered file the running pass rebuilds
    QString m_filterText;
    qint64 m_lastScrollMax = -1;
    Window m_window;
    int m_repaints = 0;
    int m_idleTime = 2000;
    QString m_counterTexts[3];
    QStringList m_widthTitles; // titles the column widths were set for
    int m_dataWidth = -1;      // what the widest data of the bus needs (-1: no data column)
    int m_dataTitleWidth = 0;
    bool m_dataWidthByUser = false; // the user sized the data column
    QVector<int> m_startWidths;     // each column's width for its title and a typical value
    QVector<int> m_leastWidths;     // each column's least width: its title whole (and its values, when narrower)
    QVector<bool> m_valueWidths;    // whether a column starts wider than its title for its typical value
    QSet<int> m_userColumns;        // columns other than the data one the user sized
    int m_shownData = 0;            // what the rows shown so far needed in the data column
    int m_shownLast = 0;            // ... and in the stretched last column
    // The widths of texts the rows in view showed (shownNeeds), for this
    // font and style.
    static constexpr int kMostTextWidths = 1024;
    mutable QHash<QString, int> m_textWidths;
    mutable QFont m_widthFont;
    mutable const QStyle *m_widthStyle = nullptr;
    bool m_fitting = false;
    QFont m_font;
    bool m_fontSet = false;
    bool m_paused = false;
    bool m_follow = true;
    bool m_updateDisplay = false;
    bool m_filterOn = false;
    bool m_filterDone = true;
    bool m_forceClear = true;
    bool m_writeFailureReported = false;
    bool m_openFailureReported = false;
    QMap<QString, QString> m_brokenEntries; // entry key -> why its files could not be created
    bool m_closed = false;
    int m_latestShown = 0;
    int m_writeChunk = 0;
    bool m_rangeDirty = false;
    // The time bases of the all-channels entries shown so far, and of the
    // shown one (OneTimeBase).
    QHash<QString, OneTimeBase::Bases> m_allBases;
    OneTimeBase::Bases m_shownBases;
    // The records of the shown entry waiting for their turn, and the clock
    // of their waits.
    std::unique_ptr<RecordOrderBase> m_order;
    QElapsedTimer m_clock;

    // The time order of records of this kind; the records of another kind
    // that wait go on first.
    template <class Msg>
    RecordOrder<Msg> &recordOrder()
    {
        if (auto *order = dynamic_cast<RecordOrder<Msg> *>(m_order.get()))
            return *order;
        if (m_order)
            m_order->release(true);
        if (m_order && m_order->handing())
            m_formerOrders.push_back(std::move(m_order)); // goes with the view
        m_order = std::make_unique<RecordOrder<Msg>>();
        return static_cast<RecordOrder<Msg> &>(*m_order);
    }
    std::vector<std::unique_ptr<RecordOrderBase>> m_formerOrders;
};

namespace BusViewBatch {
// A batch as a list, for what keeps its records.
template <class Msg>
const QList<Msg> &listOf(const QList<Msg> &batch)
{
    return batch;
}
template <class Msg>
const QList<Msg> &listOf(const RecordSpan<Msg> &batch)
{
    return batch.list();
}
} // namespace BusViewBatch

template <class Container, class Pass, class Count, class Shown>
void BusViewController::recordBatch(const Container &batch, Pass pass, Count count, Shown shown)
{
    using Rec = typename Container::value_type;
    RecordFilePair *pair = currentPair();
    if (!pair || batch.isEmpty() || !m_allCount || !m_filteredCount)
        return;
    if (pair->all().recordSize() != int(sizeof(Rec))) {
        // Records of another layout would be read back wrongly; they are
        // not written.
        qWarning("bus view: batch of %d-byte records for a file of %d-byte records ignored", int(sizeof(Rec)),
                 pair->all().recordSize());
        return;
    }
    m_idleTime = 0;
    const bool live = m_filterOn && m_filterDone;
    if (!m_paused && m_updateDisplay && m_model) {
        if (live) {
            QList<Rec> passing;
            for (const Rec &r : batch) {
                if (pass(r))
                    passing.append(r);
            }
            shown(passing);
        } else {
            shown(BusViewBatch::listOf(batch));
        }
    }

    MSG_NUM &all = *m_allCount;
    MSG_NUM &filtered = *m_filteredCount;
    const auto countAll = [&all, &count](const Rec &r) { count(r, all); };
    const auto countFiltered = [&filtered, &count](const Rec &r) { count(r, filtered); };
    bool ok;
    if constexpr (std::is_same<Container, RecordSpan<Rec>>::value)
        ok = pair->appendBatchChunks(batch.data(), batch.size(), live, pass, countAll, countFiltered, m_writeChunk);
    else
        ok = pair->appendBatchList(batch, live, pass, countAll, countFiltered, m_writeChunk);
    throttledFlush(pair->filtered().file());
    throttledFlush(pair->all().file());

    // The scroll range follows at the next refresh tick (see refreshTick):
    // a range set per batch would repaint the scroll bar fifty times a second.
    if (!m_paused && m_model)
        m_rangeDirty = true;
    if (!ok)
        reportWriteFailure(pair);
}

#endif // BUSVIEWCONTROLLER_H
