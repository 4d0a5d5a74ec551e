#ifndef UCANFAMILYVIEW_H
#define UCANFAMILYVIEW_H

#include "busdisplaysetting.h"
#include "busviewclient.h"
#include "busviewcontextmenu.h"
#include "busviewcontroller.h"
#include "busviewtracefiles.h"
#include "devstate.h"
#include "recordorder.h"
#include "ucandat.h"
#include "ucanmsg.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class DialogAutoSaveSetting;
class QTreeView;
class TraceRowFormat;

// What the trace views of the UART-CAN family (UART-CAN, EUCAN, NCAN) share:
// 136-byte UCAN_RAW_MSG records written in chunks of 1000, display settings
// read once from the bus's settings group, an all-channels entry that takes
// only the bus's own channels, the raw files of UcanDat of the bus's kind,
// the row context menu and the close. A bus's form sets up its widgets, then
// calls createController() and startController(), and supplies its entries,
// its table model and how it counts a record.
class UcanFamilyView : public QWidget, public BusViewClient, public TraceFileClient
{
    Q_OBJECT

public:
    // Counts one record into the counters (sent, received, errors).
    using CountRecord = void (*)(const UCAN_RAW_MSG &, MSG_NUM &);
    // Whether a channel of the device belongs to the bus.
    using OwnChannel = bool (*)(const DEV_STATE &, int);

    struct Family {
        const char *settingsGroup;
        UcanDat::Kind fileKind;
        CountRecord count;
        OwnChannel ownChannel;
        // The family's auto-save (offerFamilyAutoSave): the title line of its
        // display lists and the options dialog's object name.
        const char *autoSaveTitle = nullptr;
        const char *autoSaveDialogName = nullptr;
    };

    ~UcanFamilyView() override;

    Q_INVOKABLE int getMarkNum() const { return MarkNum; }
    BusViewController *controller() const { return view; }
    const BUS_DISPLAY_SETTING &displaySetting() const { return displaySettingData; }
    BusViewTraceFiles *traceFiles() const { return m_traceFiles; }
    BusViewContextMenu *contextMenu() const { return m_contextMenu; }
    // The text "显示原始数据" shows for shown row `row`.
    QString rawDataMessage(int row) const;
    // The options dialog of the family's auto-save; null when the view does
    // not offer it.
    DialogAutoSaveSetting *familyAutoSaveDialog() const;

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
    void acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count) override;
    std::unique_ptr<TraceWriter> traceWriter(TraceFormat format, const DEV_STATE &device) const override;

signals:
    void windowClosed(int MarkNum);
    // Every batch the view accepts, before anything else is done with it.
    void recordsTaken(int DevHandle, char Index, QList<UCAN_RAW_MSG> MsgList);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_gotNewData(int DevHandle, char Index, QList<UCAN_RAW_MSG> MsgList);
    void on_treeView_customContextMenuRequested(QPoint pos);
    void showRawData();

protected:
    UcanFamilyView(int MarkNum, const Family &family, QWidget *parent);

    // The controller over the form's widgets (set up before).
    void createController();
    // Starts the controller on the devices, then the trace files and the
    // context menu of the trace table.
    void startController(const QList<DEV_STATE> &DevStateList, QTreeView *tree);
    // Adds "显示原始数据" to the context menu.
    void offerRawData();
    // The auto-save switch (after startController): every accepted record
    // into rolling ".csv" or ".txt" display lists of the view's rows, or raw
    // record files of the family's kind, on the shared auto-save engine
    // (ThreadAutoSaveUcanFamily); it stops, drained, when the view closes.
    void offerFamilyAutoSave();

    // The shown row `row` as the table shows it; empty without a model.
    virtual QStringList shownRow(int row) const = 0;
    // The frame's bytes of shown row `row`; empty where the bus shows none.
    virtual QString rawData(int row) const;
    // The row format of the display lists; null without a model.
    virtual std::shared_ptr<const TraceRowFormat> listFormat() const = 0;
    // A batch the view accepts, before anything else is done with it.
    virtual void recordsAccepted(int DevHandle, char Index, const RecordSpan<UCAN_RAW_MSG> &MsgList);
    // The records of a batch the table shows.
    virtual void recordsShown(const QList<UCAN_RAW_MSG> &shown);

    void closeEvent(QCloseEvent *event) override;

    int MarkNum;
    BUS_DISPLAY_SETTING displaySettingData;
    BusViewController *view = nullptr;
    BusViewTraceFiles *m_traceFiles = nullptr;
    BusViewContextMenu *m_contextMenu = nullptr;

private:
    class FamilyAutoSave;

    Family m_family;
    std::unique_ptr<FamilyAutoSave> m_autoSave;
};

#endif // UCANFAMILYVIEW_H
