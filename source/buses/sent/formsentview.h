#ifndef FORMSENTVIEW_H
#define FORMSENTVIEW_H

#include "busviewautosave.h"
#include "busviewclient.h"
#include "busviewcontroller.h"
#include "busviewtracefiles.h"
#include "devstate.h"
#include "sentdisplaysetting.h"
#include "sentfilter.h"
#include "sentmsg.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

namespace Ui {
class FormSentView;
}

class BusViewContextMenu;
class DialogAutoSaveSENTSetting;
class FormWaveShowAll;
class QAction;
class SentSlowChannelTable;
class SentUserModel;

// The SENT view: the frames of one SENT channel of a device, or of all its
// SENT channels ("SENT-ALL"), live and without a limit on their number.
// What is SENT's own lives here: the selector texts, the 20-byte record and
// its formatter and model, frame classes and counting, display and filter
// settings, the slow-channel table (the view's latest-per-key table, keyed
// by frame type and identifier), the fast-channel curve panel, and the
// files (".sdat", CSV, text). Everything every trace view does (record
// files, record path in chunks of 1000, ticks, pause, scrolling, clear,
// filter hand-over, counters, auto-save) is its BusViewController's.
class FormSentView : public QWidget, public BusViewClient, public TraceFileClient
{
    Q_OBJECT

public:
    FormSentView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent = nullptr);
    ~FormSentView() override;

    Q_INVOKABLE int getMarkNum() const { return MarkNum; }
    BusViewController *controller() const { return view; }
    SentUserModel *model() const;
    SentSlowChannelTable *slowTable() const { return m_slowTable; }
    FormWaveShowAll *wavePanel() const { return m_wavePanel; }
    QAction *waveAction() const { return m_actWave; }
    BusViewTraceFiles *traceFiles() const { return m_traceFiles; }
    BusViewContextMenu *contextMenu() const { return m_contextMenu; }
    DialogAutoSaveSENTSetting *autoSaveDialog() const { return m_autoSaveSetting; }
    const SENT_DISPLAY_SETTING &displaySetting() const { return m_display; }
    const SENT_FILTER_SETTING &filterSetting() const { return m_filter; }
    QString createShowTempFileName(const ChannelIdentity &id, bool filtered) const
    {
        return view->createShowTempFileName(id, filtered);
    }
    // The column mask of an entry's rows: the display setting's, with the
    // trigger-time columns shown exactly for an SPC channel and the FC
    // column exactly for the F data formats (a single channel's entry).
    static quint32 entryShowMask(quint32 mask, const DEV_STATE &device, quint8 channel);

    // BusViewClient
    ChannelEntries entries(const QList<DEV_STATE> &devices) const override;
    int recordSizeFor(const DEV_STATE &device) const override;
    RecordTableModel *createModel(const QString &fileName, const DEV_STATE &device) override;
    ThreadSoftFilterMsg::RecordFilter filterPass(const DEV_STATE &device) const override;
    bool editDisplaySettings() override;
    bool editFilterSettings() override;
    quint8 delegateKind() const override;
    QStringList latestTitles() const override;

    // TraceFileClient: ".sdat" opens; ".sdat", ".csv" and ".txt" save.
    QString traceOpenFilter() const override;
    QString traceSaveFilter() const override;
    QString startBusFirstText() const override;
    TraceLoader traceLoader(const QString &fileName, const DEV_STATE &device) const override;
    void acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count) override;
    std::unique_ptr<TraceWriter> traceWriter(TraceFormat format, const DEV_STATE &device) const override;
    std::unique_ptr<TraceWriter> traceWriterFor(const QString &fileName, const DEV_STATE &device) const override;

    // "自动保存" records the shown entry through ThreadAutoSaveSENT with the
    // options of the view's own dialog; a file that cannot be written ends
    // the recording with a warning.

signals:
    void windowClosed(int MarkNum);
    // Every batch the view accepts, before it is stored (also while paused).
    void gotNewData(int DevHandle, uint8_t SentIndex, QList<SENT_MSG> SentMsgList);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_gotNewData(int DevHandle, char SentIndex, QList<SENT_MSG> MsgList);
    void setViewFont(QFont font);
    void ActSaveData_triggered();
    void ActOpenData_triggered();
    void ActWaveDisplay_toggled(bool checked);
    void on_treeViewSent_customContextMenuRequested(QPoint pos);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void adjustSlowTableWidths();

    Ui::FormSentView *ui;
    int MarkNum;
    SENT_DISPLAY_SETTING m_display;
    SENT_FILTER_SETTING m_filter;
    SentSlowChannelTable *m_slowTable = nullptr;
    BusViewController *view = nullptr;
    BusViewTraceFiles *m_traceFiles = nullptr;
    DialogAutoSaveSENTSetting *m_autoSaveSetting = nullptr;
    BusViewContextMenu *m_contextMenu = nullptr;
    FormWaveShowAll *m_wavePanel = nullptr;
    QAction *m_actWave = nullptr;
    bool m_waveOn = false;
};

#endif // FORMSENTVIEW_H
