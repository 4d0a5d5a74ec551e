#ifndef FORMELINSVIEW_H
#define FORMELINSVIEW_H

#include "devstate.h"
#include "elinsmsg.h"
#include "elinsusermodel.h"
#include "registerbusviewof.h"

#include <QList>
#include <QString>

// The ELINS trace view: its widgets and what is ELINS's own (entry texts,
// the 88-byte ELINS_MSG record, formatter and model, counting (an error
// frame counts as an error and as sent or received), the display settings
// under "ELINSSetting", the ".elinsdat" and display-list files). Everything
// every trace view does (record files, record path in chunks of 1000
// records, ticks and the 64-bit row window, pause, clear, counters, saving,
// opening, auto-save) is RegisterBusView's and its BusViewController's.
//
// The records come from the CAN-port receive thread, relayed by the hub:
// frames sent on a master channel show as the adapter reads them back. The
// view has no filter and no latest-frame table.
class FormELINSView : public RegisterBusViewOf<FormELINSView, ELINS_MSG, ElinsUserModel, ElinsFormatter>
{
    Q_OBJECT

public:
    static constexpr const char *kSettingsGroup = "ELINSSetting";

    FormELINSView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent = nullptr);
    ~FormELINSView() override;

    // TraceFileClient: ".elinsdat" opens (header checked, the view emptied only
    // once records arrived); ".csv", ".txt" and ".elinsdat" save.
    QString traceOpenFilter() const override;
    QString traceSaveFilter() const override;
    QString startBusFirstText() const override;

signals:
    // Every batch the view accepts, before anything else is done with it.
    void gotNewData(int DevHandle, char Index, QList<ELINS_MSG> MsgList);

public slots:
    void on_gotNewData(int DevHandle, char Index, QList<ELINS_MSG> MsgList);
    void on_treeViewELINS_customContextMenuRequested(QPoint pos);

protected:
    RecordCounter counter(const DEV_STATE &device) const override;
    QList<DialogBusDisplaySetting::TimeItem> displayTimes() const override;
};

#endif // FORMELINSVIEW_H
