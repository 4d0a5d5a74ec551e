#ifndef LINVIEWFORM_H
#define LINVIEWFORM_H

#include "busviewclient.h"
#include "busviewautosave.h"
#include "busviewcontextmenu.h"
#include "busviewcontroller.h"
#include "busviewtracefiles.h"
#include "devstate.h"
#include "lindisplaysetting.h"
#include "linsoftfilter.h"
#include "podlink_types.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

namespace Ui {
class LINViewForm;
}

class DialogAutoSaveLINSetting;
class LINUserModel;
class ThreadProcessLINShowData;

// The LIN trace view: its widgets and what is LIN's own (selector texts, the
// 20-byte record, formatter and model, frame kinds and counting, display and
// filter settings, the update-table worker). Everything every trace view
// does (record files, record path, ticks, pause, clear, filter hand-over,
// counters) is its BusViewController.
class LINViewForm : public QWidget, public BusViewClient, public TraceFileClient
{
    Q_OBJECT

public:
    LINViewForm(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent = nullptr);
    ~LINViewForm() override;

    Q_INVOKABLE int getMarkNum() const { return MarkNum; }
    BusViewController *controller() const { return view; }
    LINUserModel *model() const;
    ThreadProcessLINShowData *showThread() const { return processThread; }
    const LIN_DISPLAY_SETTING &displaySetting() const { return displaySettingData; }
    const LIN_FILTER_SETTING &filterSetting() const { return filterSettingData; }
    QString createShowTempFileName(const ChannelIdentity &id, bool filtered) const
    {
        return view->createShowTempFileName(id, filtered);
    }

    // BusViewClient
    ChannelEntries entries(const QList<DEV_STATE> &devices) const override;
    int recordSizeFor(const DEV_STATE &device) const override;
    RecordTableModel *createModel(const QString &fileName, const DEV_STATE &device) override;
    ThreadSoftFilterMsg::RecordFilter filterPass(const DEV_STATE &device) const override;
    bool editDisplaySettings() override;
    bool editFilterSettings() override;
    quint8 delegateKind() const override;

    // TraceFileClient: LIN traces of every supported format open through the
    // LIN file converter and save through the LIN trace writers.
    QString traceOpenFilter() const override;
    QString traceSaveFilter() const override;
    QString viewChannelName(int index) const override { return QStringLiteral("%1%2").arg(QLatin1String("LIN")).arg(index + 1); }
    QString startBusFirstText() const override;
    TraceLoader traceLoader(const QString &fileName, const DEV_STATE &device) const override;
    void acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count) override;
    std::unique_ptr<TraceWriter> traceWriter(TraceFormat format, const DEV_STATE &device) const override;
    BusViewTraceFiles *traceFiles() const { return m_traceFiles; }
    // The table's context menu ("复制单元格", "复制整行", "添加到发送列表").
    BusViewContextMenu *contextMenu() const { return m_contextMenu; }

    // The data menu's "自动保存" records the shown entry through
    // ThreadAutoSaveLIN with the options of the view's own dialog.
    DialogAutoSaveLINSetting *autoSaveDialog() const { return m_autoSaveSetting; }

    // Bit n set when the adapter is LIN master on channel n of the device
    // (the list's first entry with that handle).
    static quint8 masterChannels(const QList<DEV_STATE> &devices, int devHandle);

signals:
    void windowClosed(int MarkNum);
    // Every batch the view accepts, before anything else is done with it.
    void gotNewData(int DevHandle, uint8_t LINIndex, QList<LIN_EX_MSG> MsgList);
    // A frame the user picks to send: the device and channel the view shows
    // (the frame's own channel on an all-channels entry).
    void addMsgToSendList(int DevHandle, char LINIndex, LIN_EX_MSG Msg);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_DevStateChanged(DEV_STATE DevState);
    void on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);
    void setViewFont(QFont font);
    // The data menu's "打开文件" and "保存文件".
    void ActOpenData_triggered();
    void ActSaveData_triggered();
    void on_treeViewLIN_customContextMenuRequested(QPoint pos);
    void slotAddDataToSendList();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::LINViewForm *ui;
    int MarkNum;
    LIN_DISPLAY_SETTING displaySettingData;
    LIN_FILTER_SETTING filterSettingData;
    ThreadProcessLINShowData *processThread = nullptr;
    BusViewController *view = nullptr;
    BusViewTraceFiles *m_traceFiles = nullptr;
    DialogAutoSaveLINSetting *m_autoSaveSetting = nullptr;
    BusViewContextMenu *m_contextMenu = nullptr;
};

#endif // LINVIEWFORM_H
