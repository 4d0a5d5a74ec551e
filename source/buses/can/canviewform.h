#ifndef CANVIEWFORM_H
#define CANVIEWFORM_H

#include "busviewautosave.h"
#include "busviewclient.h"
#include "busviewcontextmenu.h"
#include "busviewcontroller.h"
#include "busviewtracefiles.h"
#include "candisplaysetting.h"
#include "devstate.h"
#include "filtersetting.h"
#include "podlink_types.h"

#include <QFont>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;

namespace Ui {
class CANViewForm;
}

class DialogAutoSaveCANSetting;
class ThreadProcessCANShowData;
class UserModel;

// The CAN trace view: its widgets and what is CAN's own (entries, record
// sizes, formatter and model, display and filter settings, the latest-frame
// worker). Everything every trace view does (record files, record path,
// ticks, pause, clear, filter hand-over, counters) is its BusViewController.
class CANViewForm : public QWidget, public BusViewClient, public TraceFileClient
{
    Q_OBJECT

public:
    CANViewForm(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent = nullptr);
    ~CANViewForm() override;

    Q_INVOKABLE int getMarkNum() const { return markNum; }
    BusViewController *controller() const { return view; }
    UserModel *model() const;
    // The device column as wide as the widest device number.
    void fitDeviceColumn();
    // Index of a CANFormatter::Column in the shown model; -1 when hidden or
    // when no model is shown.
    int columnOf(int column) const;
    const CAN_DISPLAY_SETTING &displaySetting() const { return displaySettingData; }

    // Tests answer the view's dialogs through BusViewController's hook.
    static void setDialogHook(BusViewController::DialogHook hook) { BusViewController::setDialogHook(std::move(hook)); }
    // Tests pick an entry of the table's context menu through this hook
    // (null: no entry) instead of running the menu; an empty function
    // restores running it.
    using MenuHook = BusViewContextMenu::Hook;
    static void setContextMenuHook(MenuHook hook);

    // BusViewClient
    ChannelEntries entries(const QList<DEV_STATE> &devices) const override;
    int recordSizeFor(const DEV_STATE &device) const override;
    RecordTableModel *createModel(const QString &fileName, const DEV_STATE &device) override;
    ThreadSoftFilterMsg::RecordFilter filterPass(const DEV_STATE &device) const override;
    bool editDisplaySettings() override;
    bool editFilterSettings() override;
    quint8 delegateKind() const override;

    // TraceFileClient: CAN traces of every supported format open through the
    // CAN file converter and save through the CAN trace writers.
    QString traceOpenFilter() const override;
    QString traceSaveFilter() const override;
    QString viewChannelName(int index) const override { return QStringLiteral("%1%2").arg(QLatin1String("CAN")).arg(index + 1); }
    QString startBusFirstText() const override;
    TraceLoader traceLoader(const QString &fileName, const DEV_STATE &device) const override;
    void acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count) override;
    std::unique_ptr<TraceWriter> traceWriter(TraceFormat format, const DEV_STATE &device) const override;

    // The data menu's "自动保存" records the shown entry through
    // ThreadAutoSaveCAN with the options of the view's own dialog.
    DialogAutoSaveCANSetting *autoSaveDialog() const { return autoSaveSetting; }

signals:
    void windowClosed(int MarkNum);
    void addMsgToSendList(int DevHandle, char CANIndex, CAN_MSG CANMsg);
    void addMsgToSendList(int DevHandle, char CANIndex, CANFD_MSG CANFDMsg);
    void gotNewData(int DevHandle, uint8_t CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotNewData(int DevHandle, uint8_t CANIndex, QList<CAN_MSG> CANMsgList);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void setViewFont(QFont font);
    // Opening and saving traces (the data menu's "打开文件" and "保存文件").
    void ActOpenData_triggered();
    void ActSaveData_triggered();
    void on_treeViewCAN_customContextMenuRequested(QPoint pos);
    void slotAddDataToSendList();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    template <typename Msg>
    void acceptBatch(int DevHandle, char CANIndex, const QList<Msg> &list);

    Ui::CANViewForm *ui;
    int markNum;
    CAN_DISPLAY_SETTING displaySettingData;
    CAN_FILTER_SETTING filterSetting;
    ThreadProcessCANShowData *processThread = nullptr;
    BusViewController *view = nullptr;
    BusViewTraceFiles *traceFiles = nullptr;
    DialogAutoSaveCANSetting *autoSaveSetting = nullptr;
    BusViewContextMenu *contextMenu = nullptr;
};

#endif // CANVIEWFORM_H
