#ifndef FORMELINSVIEW_H
#define FORMELINSVIEW_H

#include "busdisplaysetting.h"
#include "busviewautosave.h"
#include "busviewclient.h"
#include "busviewcontextmenu.h"
#include "busviewcontroller.h"
#include "busviewtracefiles.h"
#include "devstate.h"
#include "elinsmsg.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace Ui {
class FormELINSView;
}

class DialogAutoSaveSetting;
class ElinsUserModel;

// The ELINS trace view: its widgets and what is ELINS's own (entry texts,
// the 88-byte ELINS_MSG record, formatter and model, counting (an error
// frame counts as an error and as sent or received), the display settings
// under "ELINSSetting", the ".elinsdat" and display-list files). Everything
// every trace view does (record files, record path in chunks of 1000
// records, ticks and the 64-bit row window, pause, clear, counters, saving,
// opening, auto-save) is its BusViewController's.
//
// The records come from the CAN-port receive thread, relayed by the hub:
// frames sent on a master channel show as the adapter reads them back. The
// view has no filter and no latest-frame table.
class FormELINSView : public QWidget, public BusViewClient, public TraceFileClient, public AutoSaveClient
{
    Q_OBJECT

public:
    static constexpr const char *kSettingsGroup = "ELINSSetting";

    FormELINSView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent = nullptr);
    ~FormELINSView() override;

    Q_INVOKABLE int getMarkNum() const { return MarkNum; }
    BusViewController *controller() const { return view; }
    ElinsUserModel *model() const;
    const BUS_DISPLAY_SETTING &displaySetting() const { return displaySettingData; }
    BusViewTraceFiles *traceFiles() const { return m_traceFiles; }
    DialogAutoSaveSetting *autoSaveDialog() const { return m_autoSaveSetting; }
    BusViewContextMenu *contextMenu() const { return m_contextMenu; }

    // BusViewClient
    QStringList entryTexts(const QList<DEV_STATE> &devices) const override;
    bool parseEntryText(const QString &text, int *handle, quint8 *channel) const override;
    int recordSizeFor(const DEV_STATE &device) const override;
    RecordTableModel *createModel(const QString &fileName, const DEV_STATE &device) override;
    ThreadSoftFilterMsg::RecordFilter filterPass(const DEV_STATE &device) const override;
    bool editDisplaySettings() override;
    bool editFilterSettings() override;
    quint8 delegateKind() const override;

    // TraceFileClient: ".elinsdat" opens (header checked, the view emptied only
    // once records arrived); ".csv", ".txt" and ".elinsdat" save.
    QString traceOpenFilter() const override;
    QString traceSaveFilter() const override;
    QString traceSaveTitle() const override;
    QString startBusFirstText() const override;
    TraceFormat traceFormatOf(const QString &fileName) const override;
    TraceLoader traceLoader(const QString &fileName, const DEV_STATE &device) const override;
    void acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count) override;
    std::unique_ptr<TraceWriter> traceWriter(TraceFormat format, const DEV_STATE &device) const override;

    // AutoSaveClient: ThreadAutoSaveELINS with the view's auto-save options
    // dialog (".csv", ".txt"); it stops, drained, when the view closes.
    bool editAutoSaveSetting(AUTO_SAVE_SETTING *setting) override;
    ThreadAutoSave *createAutoSaveThread(const AUTO_SAVE_SETTING &setting) override;
    void updateAutoSaveThread(ThreadAutoSave *thread) override;

signals:
    void windowClosed(int MarkNum);
    // Every batch the view accepts, before anything else is done with it.
    void gotNewData(int DevHandle, char Index, QList<ELINS_MSG> MsgList);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_gotNewData(int DevHandle, char Index, QList<ELINS_MSG> MsgList);
    void on_treeViewELINS_customContextMenuRequested(QPoint pos);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::FormELINSView *ui;
    int MarkNum;
    BUS_DISPLAY_SETTING displaySettingData;
    BusViewController *view = nullptr;
    BusViewTraceFiles *m_traceFiles = nullptr;
    DialogAutoSaveSetting *m_autoSaveSetting = nullptr;
    BusViewContextMenu *m_contextMenu = nullptr;
};

#endif // FORMELINSVIEW_H
