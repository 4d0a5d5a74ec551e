#ifndef FORMUCANVIEW_H
#define FORMUCANVIEW_H

#include "busviewautosave.h"
#include "devstate.h"
#include "ucanfamilyview.h"

#include <QList>

namespace Ui {
class FormUCANView;
}

class DialogAutoSaveSetting;
class UCANUserModel;

// The UART-CAN trace view: its widgets and what is UART-CAN's own (entry
// texts, the 136-byte UCAN_RAW_MSG record, formatter and model, counting by
// the direction bit 7 of Flags, the display settings under "UCANSetting",
// the ".ucandat" files). Everything every trace view does (record files,
// record path in chunks of 1000 records, ticks, pause, clear, counters,
// saving, opening, auto-save) is its BusViewController's; what the UART-CAN
// family shares is UcanFamilyView's.
//
// The records come from the CAN-port receive thread, relayed by the hub:
// the frames the send window sends show as the adapter reads them back. An
// all-channels entry takes only the device's UART-CAN channels. The file
// format of a save is that of the name's final suffix (".csv", ".txt",
// ".ucandat"); opening loads a ".ucandat" whose header and size check out.
// The view has no filter and no latest-frame table.
class FormUCANView : public UcanFamilyView
{
    Q_OBJECT

public:
    static constexpr const char *kSettingsGroup = "UCANSetting";

    FormUCANView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent = nullptr);
    ~FormUCANView() override;

    UCANUserModel *model() const;
    // "自动保存" records the shown entry through ThreadAutoSaveUCAN with the
    // options of this dialog (".csv", ".txt", ".ucandat"); the recording
    // stops, drained, when the view closes.
    DialogAutoSaveSetting *autoSaveDialog() const { return m_autoSaveSetting; }

    // BusViewClient
    ChannelEntries entries(const QList<DEV_STATE> &devices) const override;
    RecordTableModel *createModel(const QString &fileName, const DEV_STATE &device) override;

    // TraceFileClient
    QString traceOpenFilter() const override;
    QString traceSaveFilter() const override;
    QString startBusFirstText() const override;

signals:
    // Every batch the view accepts, before anything else is done with it.
    void gotNewData(int DevHandle, char Index, QList<UCAN_RAW_MSG> MsgList);

protected:
    QStringList shownRow(int row) const override;
    std::shared_ptr<const TraceRowFormat> listFormat() const override;
    void recordsAccepted(int DevHandle, char Index, const RecordSpan<UCAN_RAW_MSG> &MsgList) override;

private:
    Ui::FormUCANView *ui;
    DialogAutoSaveSetting *m_autoSaveSetting = nullptr;
};

#endif // FORMUCANVIEW_H
