#ifndef REGISTERBUSVIEW_H
#define REGISTERBUSVIEW_H

#include "busdisplaysetting.h"
#include "busviewautosave.h"
#include "busviewclient.h"
#include "busviewcontextmenu.h"
#include "busviewcontroller.h"
#include "busviewtracefiles.h"
#include "devstate.h"
#include "dialogbusdisplaysetting.h"
#include "threadautosaveregisterbus.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class DialogAutoSaveSetting;
class QTreeView;
class RegisterBusModel;

// What the trace views of the register buses (ELINS, LUMIBUS, MeLiBu, KWP)
// share: fixed-size records written in chunks of 1000, display settings read
// once from the bus's settings group and edited with the shared display
// dialog, no filter and no latest-frame table, the auto-save options dialog
// (".csv", ".txt"), the row context menu and the close. Everything every
// trace view does (record files, ticks and the 64-bit row window, pause,
// clear, counters, saving, opening, auto-save) is its BusViewController's.
//
// A bus's form sets up its widgets, then calls start(); it supplies its
// entries, its table model (a RegisterBusModel), how a record counts, its
// display columns and times, its trace files (Bus) and the link of its
// batches to the auto-save, and relays the batches of the hub (takes(), then
// showBatch()).
class RegisterBusView : public QWidget, public BusViewClient, public TraceFileClient
{
    Q_OBJECT

public:
    // Counts one record (bytes as stored) into the counters (sent,
    // received, errors).
    using RecordCounter = std::function<void(const char *record, MSG_NUM &num)>;

    struct Bus {
        const char *settingsGroup;
        // The object name of the auto-save options dialog.
        const char *autoSaveDialogName;
        int recordSize;
        // The title line of the auto-save's display lists.
        const char *autoSaveTitle;
        // The bus's trace files: the format a name asks for, the loader of a
        // file, the writer of a format.
        TraceFormat (*formatOf)(const QString &fileName);
        TraceLoader (*loader)(const QString &fileName);
        ThreadAutoSaveRegisterBus::BusWriter writer;
    };

    ~RegisterBusView() override;

    Q_INVOKABLE int getMarkNum() const { return MarkNum; }
    BusViewController *controller() const { return view; }
    const BUS_DISPLAY_SETTING &displaySetting() const { return displaySettingData; }
    BusViewTraceFiles *traceFiles() const { return m_traceFiles; }
    // "自动保存" records the shown entry through ThreadAutoSaveRegisterBus
    // with the options of this dialog and a snapshot of the model's row
    // format; the recording stops, drained, when the view closes.
    DialogAutoSaveSetting *autoSaveDialog() const { return m_autoSaveSetting; }
    BusViewContextMenu *contextMenu() const { return m_contextMenu; }
    RegisterBusModel *busModel() const;

    // BusViewClient
    int recordSizeFor(const DEV_STATE &device) const override;
    ThreadSoftFilterMsg::RecordFilter filterPass(const DEV_STATE &device) const override;
    bool editDisplaySettings() override;
    bool editFilterSettings() override;
    quint8 delegateKind() const override;

    // TraceFileClient
    QString traceSaveTitle() const override;
    TraceFormat traceFormatOf(const QString &fileName) const override;
    TraceLoader traceLoader(const QString &fileName, const DEV_STATE &device) const override;
    std::unique_ptr<TraceWriter> traceWriter(TraceFormat format, const DEV_STATE &device) const override;

signals:
    void windowClosed(int MarkNum);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);

protected:
    RegisterBusView(int MarkNum, const Bus &bus, QWidget *parent);

    // After the form's widgets are set up: the controller over them started
    // on the devices, the trace files, the auto-save and the context menu of
    // the trace table `tree`.
    void start(const QList<DEV_STATE> &DevStateList, QTreeView *tree);
    void popupContextMenu(QPoint pos);

    // Whether the view takes a batch of the device and channel.
    bool takes(int DevHandle, char Index) const { return view->accepts(DevHandle, quint8(Index)); }
    // A taken batch into the record path, counted by counter().
    template <class Msg>
    void showBatch(const RecordSpan<Msg> &MsgList)
    {
        const RecordCounter count = counter(view->currentDevState());
        view->recordBatch(
            MsgList, [](const Msg &) { return true; },
            [&count](const Msg &m, MSG_NUM &n) { count(reinterpret_cast<const char *>(&m), n); },
            [](const QList<Msg> &) {});
    }

    // How a record of the device counts.
    virtual RecordCounter counter(const DEV_STATE &device) const = 0;
    // The display dialog's column titles and time formats.
    virtual QStringList displayColumnTitles(qint32 dataShowFormat) const = 0;
    virtual QList<DialogBusDisplaySetting::TimeItem> displayTimes() const = 0;
    // The shown row `row` as the table shows it; empty without a model.
    virtual QStringList shownRow(int row) const = 0;
    // Connects the view's batches to a new auto-save run
    // (ThreadAutoSaveRegisterBus::takeRecords).
    virtual void linkAutoSave(ThreadAutoSaveRegisterBus *thread) = 0;

    void closeEvent(QCloseEvent *event) override;

    int MarkNum;
    BUS_DISPLAY_SETTING displaySettingData;
    BusViewController *view = nullptr;

private:
    Bus m_bus;
    BusViewTraceFiles *m_traceFiles = nullptr;
    DialogAutoSaveSetting *m_autoSaveSetting = nullptr;
    BusViewContextMenu *m_contextMenu = nullptr;
};

#endif // REGISTERBUSVIEW_H
