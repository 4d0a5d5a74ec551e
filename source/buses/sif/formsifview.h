#ifndef FORMSIFVIEW_H
#define FORMSIFVIEW_H

#include "autosavesetting.h"
#include "busviewautosave.h"
#include "busviewclient.h"
#include "busviewcontextmenu.h"
#include "busviewcontroller.h"
#include "busviewtracefiles.h"
#include "devstate.h"
#include "sifmsg.h"
#include "sifdisplaysetting.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

namespace Ui {
class FormSifView;
}

class DialogAutoSaveSifSetting;
class QAction;
class QTimer;
class SifDecodePanel;
class SifUserModel;

// The SIF trace view: its widgets and what is SIF's own (entries, the
// 28-byte record, formatter and model, counting, display settings, the
// decode panel, ".sifdat" files, the auto-save layout). Everything every
// trace view does (record files, record path in chunks of 1000 records,
// ticks, pause, clear, counters, open and save in the background) is its
// BusViewController's and the shared busview parts'. The SIF view has no
// filter and no latest-frame table; its data menu's "显示解析数据" shows the
// decode panel with the signals of the channel's decode file for the newest
// frame.
class FormSifView : public QWidget, public BusViewClient, public TraceFileClient
{
    Q_OBJECT

public:
    FormSifView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent = nullptr);
    ~FormSifView() override;

    Q_INVOKABLE int getMarkNum() const { return MarkNum; }
    BusViewController *controller() const { return view; }
    SifUserModel *model() const;
    const SIF_DISPLAY_SETTING &displaySetting() const { return displaySettingData; }
    SifDecodePanel *decodePanel() const { return m_panel; }
    QAction *decodeAction() const { return m_actDecode; }
    BusViewTraceFiles *traceFiles() const { return m_traceFiles; }
    BusViewContextMenu *contextMenu() const { return m_contextMenu; }
    DialogAutoSaveSifSetting *autoSaveDialog() const { return m_autoSaveSetting; }
    QString createShowTempFileName(const ChannelIdentity &id) const { return view->createShowTempFileName(id, false); }

    // BusViewClient
    ChannelEntries entries(const QList<DEV_STATE> &devices) const override;
    int recordSizeFor(const DEV_STATE &device) const override;
    RecordTableModel *createModel(const QString &fileName, const DEV_STATE &device) override;
    ThreadSoftFilterMsg::RecordFilter filterPass(const DEV_STATE &device) const override;
    bool editDisplaySettings() override;
    bool editFilterSettings() override;
    quint8 delegateKind() const override;

    // TraceFileClient: ".sifdat" opens (header checked, in the background,
    // the view emptied only once records arrived); CSV, text and ".sifdat"
    // save.
    QString traceOpenFilter() const override;
    QString traceSaveFilter() const override;
    QString traceSaveTitle() const override;
    QString startBusFirstText() const override;
    TraceFormat traceFormatOf(const QString &fileName) const override;
    TraceLoader traceLoader(const QString &fileName, const DEV_STATE &device) const override;
    void acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count) override;
    std::unique_ptr<TraceWriter> traceWriter(TraceFormat format, const DEV_STATE &device) const override;

    // "自动保存" records the shown entry through ThreadAutoSaveSif with the
    // options of the view's own dialog; a file that cannot be created or
    // written ends the recording with a message.

signals:
    void windowClosed(int MarkNum);
    // Every batch the view accepts, before anything else is done with it.
    void gotNewData(int DevHandle, char SentIndex, QList<SIF_MSG> SentMsgList);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_gotNewData(int DevHandle, char SentIndex, QList<SIF_MSG> MsgList);
    void setViewFont(QFont font);
    void ActOpenData_triggered();
    void ActSaveData_triggered();
    void ActDecodeDisplay_toggled(bool checked);
    void on_treeViewSif_customContextMenuRequested(QPoint pos);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupDecodePanel(const DEV_STATE &device);

    Ui::FormSifView *ui;
    int MarkNum;
    SIF_DISPLAY_SETTING displaySettingData;
    BusViewController *view = nullptr;
    BusViewTraceFiles *m_traceFiles = nullptr;
    DialogAutoSaveSifSetting *m_autoSaveSetting = nullptr;
    BusViewContextMenu *m_contextMenu = nullptr;
    SifDecodePanel *m_panel = nullptr;
    QAction *m_actDecode = nullptr;
    QTimer *m_panelTimer = nullptr;
    bool m_decodeOn = false;
};

#endif // FORMSIFVIEW_H
