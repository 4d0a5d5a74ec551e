#ifndef FORMKWPVIEW_H
#define FORMKWPVIEW_H

#include "busdisplaysetting.h"
#include "busviewautosave.h"
#include "busviewclient.h"
#include "busviewcontextmenu.h"
#include "busviewcontroller.h"
#include "busviewtracefiles.h"
#include "devstate.h"
#include "podlink_types.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace Ui {
class FormKWPView;
}

class DialogAutoSaveSetting;
class KWPUserModel;

// The KWP2000 trace view: its widgets and what is the K-line's own (entry
// texts, the 268-byte KWP_MSG record, formatter and model, counting, the
// display settings under "KWPSetting", the ".kwpdat" and display-list files).
// Everything every trace view does (record files, record path, ticks, pause,
// clear, counters, saving, opening, auto-save) is its BusViewController.
//
// The K-line has no receive thread: the records are those the KWP send
// window exchanged, relayed by the hub. A channel in monitor mode therefore
// shows nothing. The view has no filter and no decoded display.
class FormKWPView : public QWidget, public BusViewClient, public TraceFileClient, public AutoSaveClient
{
    Q_OBJECT

public:
    static constexpr const char *kSettingsGroup = "KWPSetting";

    FormKWPView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent = nullptr);
    ~FormKWPView() override;

    Q_INVOKABLE int getMarkNum() const { return MarkNum; }
    BusViewController *controller() const { return view; }
    KWPUserModel *model() const;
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

    // TraceFileClient: ".kwpdat" opens; ".csv", ".txt" and ".kwpdat" save.
    QString traceOpenFilter() const override;
    QString traceSaveFilter() const override;
    QString startBusFirstText() const override;
    TraceFormat traceFormatOf(const QString &fileName) const override;
    TraceLoader traceLoader(const QString &fileName, const DEV_STATE &device) const override;
    void acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count) override;
    std::unique_ptr<TraceWriter> traceWriter(TraceFormat format, const DEV_STATE &device) const override;

    // AutoSaveClient: ThreadAutoSaveKWP with the view's auto-save options dialog
    // (".csv", ".txt").
    bool editAutoSaveSetting(AUTO_SAVE_SETTING *setting) override;
    ThreadAutoSave *createAutoSaveThread(const AUTO_SAVE_SETTING &setting) override;
    void updateAutoSaveThread(ThreadAutoSave *thread) override;

signals:
    void windowClosed(int MarkNum);
    // Every batch the view accepts, before anything else is done with it.
    void gotNewData(int DevHandle, char SentIndex, QList<KWP_MSG> SentMsgList);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_gotNewData(int DevHandle, char SentIndex, QList<KWP_MSG> MsgList);
    void on_treeViewKWP_customContextMenuRequested(QPoint pos);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::FormKWPView *ui;
    int MarkNum;
    BUS_DISPLAY_SETTING displaySettingData;
    BusViewController *view = nullptr;
    BusViewTraceFiles *m_traceFiles = nullptr;
    DialogAutoSaveSetting *m_autoSaveSetting = nullptr;
    BusViewContextMenu *m_contextMenu = nullptr;
};

#endif // FORMKWPVIEW_H
