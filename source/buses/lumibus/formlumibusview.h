#ifndef FORMLUMIBUSVIEW_H
#define FORMLUMIBUSVIEW_H

#include "devstate.h"
#include "elinsmsg.h"
#include "lumibususermodel.h"
#include "registerbusviewof.h"

#include <QList>
#include <QString>

// The LUMIBUS trace view: its widgets and what is LUMIBUS's own (entry texts,
// the 52-byte LUMIBUS_MSG record, formatter and model, counting (H2S writes
// as sent, H2S reads as received, S2H frames as neither), the display settings
// under "LUMIBUSSetting", the ".lumidat" and display-list files). Everything
// every trace view does (record files, record path in chunks of 1000
// records, ticks and the 64-bit row window, pause, clear, counters, saving,
// opening, auto-save) is RegisterBusView's and its BusViewController's.
//
// The records come from the CAN-port receive thread, relayed by the hub:
// frames sent on a master channel show as the adapter reads them back. The
// view has no filter and no latest-frame table.
class FormLUMIBUSView : public RegisterBusViewOf<FormLUMIBUSView, LUMIBUS_MSG, LumibusUserModel, LumibusFormatter>
{
    Q_OBJECT

public:
    static constexpr const char *kSettingsGroup = "LUMIBUSSetting";

    FormLUMIBUSView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent = nullptr);
    ~FormLUMIBUSView() override;

    // TraceFileClient: ".lumidat" opens (header checked, the view emptied only
    // once records arrived); ".csv", ".txt" and ".lumidat" save.
    QString traceOpenFilter() const override;
    QString traceSaveFilter() const override;
    QString startBusFirstText() const override;

signals:
    // Every batch the view accepts, before anything else is done with it.
    void gotNewData(int DevHandle, char Index, QList<LUMIBUS_MSG> MsgList);

public slots:
    void on_gotNewData(int DevHandle, char Index, QList<LUMIBUS_MSG> MsgList);
    void on_treeView_customContextMenuRequested(QPoint pos);

protected:
    RecordCounter counter(const DEV_STATE &device) const override;
    QList<DialogBusDisplaySetting::TimeItem> displayTimes() const override;
};

#endif // FORMLUMIBUSVIEW_H
