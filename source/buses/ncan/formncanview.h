#ifndef FORMNCANVIEW_H
#define FORMNCANVIEW_H

#include "busdisplaysetting.h"
#include "busviewclient.h"
#include "busviewcontextmenu.h"
#include "busviewcontroller.h"
#include "busviewtracefiles.h"
#include "devstate.h"
#include "ucanmsg.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace Ui {
class FormNCANView;
}

class NCANUserModel;
class ThreadProcessNCANShowData;

// The NCAN trace view: its widgets and what is NCAN's own (entry texts of
// bus type 11, every record decoded by the adapter library for the counters:
// write frames as sent, read frames as received, error frames and reads
// without data as errors; the rows of NcanFormatter; the raw bytes of a row
// on request; the update-display table of ThreadProcessNCANShowData; the
// display settings under "NUCANSetting", edited in DialogNCANDisplaySetting
// from "显示设置" and kept there). Everything every trace view does is its
// BusViewController's.
//
// An all-channels entry takes only the device's NCAN channels. The format of
// a save is that of the name's final suffix (".csv", ".txt", ".ncandat" with
// the head word "_NCAN_DATA"); opening loads a ".ncandat" whose header and
// size check out. The view has no filter and no auto-save.
class FormNCANView : public QWidget, public BusViewClient, public TraceFileClient
{
    Q_OBJECT

public:
    static constexpr const char *kSettingsGroup = "NUCANSetting";

    FormNCANView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent = nullptr);
    ~FormNCANView() override;

    Q_INVOKABLE int getMarkNum() const { return MarkNum; }
    BusViewController *controller() const { return view; }
    NCANUserModel *model() const;
    const BUS_DISPLAY_SETTING &displaySetting() const { return displaySettingData; }
    BusViewTraceFiles *traceFiles() const { return m_traceFiles; }
    BusViewContextMenu *contextMenu() const { return m_contextMenu; }
    ThreadProcessNCANShowData *showThread() const { return m_showThread; }
    // The text "显示原始数据" shows for shown row `row`.
    QString rawDataMessage(int row) const;

    // BusViewClient
    QStringList entryTexts(const QList<DEV_STATE> &devices) const override;
    bool parseEntryText(const QString &text, int *handle, quint8 *channel) const override;
    int recordSizeFor(const DEV_STATE &device) const override;
    RecordTableModel *createModel(const QString &fileName, const DEV_STATE &device) override;
    ThreadSoftFilterMsg::RecordFilter filterPass(const DEV_STATE &device) const override;
    bool editDisplaySettings() override;
    bool editFilterSettings() override;
    quint8 delegateKind() const override;

    // TraceFileClient
    QString traceOpenFilter() const override;
    QString traceSaveFilter() const override;
    QString traceSaveTitle() const override;
    QString startBusFirstText() const override;
    TraceFormat traceFormatOf(const QString &fileName) const override;
    TraceLoader traceLoader(const QString &fileName, const DEV_STATE &device) const override;
    void acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count) override;
    std::unique_ptr<TraceWriter> traceWriter(TraceFormat format, const DEV_STATE &device) const override;

signals:
    void windowClosed(int MarkNum);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_gotNewData(int DevHandle, char Index, QList<UCAN_RAW_MSG> MsgList);
    void on_treeView_customContextMenuRequested(QPoint pos);
    void showRawData();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::FormNCANView *ui;
    int MarkNum;
    BUS_DISPLAY_SETTING displaySettingData;
    BusViewController *view = nullptr;
    BusViewTraceFiles *m_traceFiles = nullptr;
    BusViewContextMenu *m_contextMenu = nullptr;
    ThreadProcessNCANShowData *m_showThread = nullptr;
};

#endif // FORMNCANVIEW_H
