#ifndef FORMMELIBUVIEW_H
#define FORMMELIBUVIEW_H

#include "devstate.h"
#include "melibumsg.h"
#include "melibuusermodel.h"
#include "registerbusviewof.h"

#include <QList>
#include <QString>

// The MeLiBu trace view: its widgets and what is MeLiBu's own (entry texts,
// the 148-byte MELIBU2_MSG record, formatter and model, counting by each
// channel's bus version, the display settings under "MeLiBuSetting", the
// ".mlbdat" and display-list files). Everything every trace view does
// (record files, record path in chunks of 1000 records, ticks, pause, clear,
// counters, saving, opening, auto-save) is RegisterBusView's and its BusViewController's.
//
// The records come from the CAN-port receive thread, relayed by the hub: the
// frames the MeLiBu send window sends show as the adapter reads them back.
// The view has no filter and no latest-frame table.
class FormMeLiBuView : public RegisterBusViewOf<FormMeLiBuView, MELIBU2_MSG, MeLiBuUserModel, MelibuFormatter>
{
    Q_OBJECT

public:
    static constexpr const char *kSettingsGroup = "MeLiBuSetting";

    FormMeLiBuView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent = nullptr);
    ~FormMeLiBuView() override;

    // TraceFileClient: ".mlbdat" opens (header checked, the view emptied only
    // once records arrived); ".csv", ".txt" and ".mlbdat" save.
    QString traceOpenFilter() const override;
    QString traceSaveFilter() const override;
    QString startBusFirstText() const override;

signals:
    // Every batch the view accepts, before anything else is done with it.
    void gotNewData(int DevHandle, char Index, QList<MELIBU2_MSG> MsgList);

public slots:
    void on_gotNewData(int DevHandle, char Index, QList<MELIBU2_MSG> MsgList);
    void on_treeViewMeLiBu_customContextMenuRequested(QPoint pos);

protected:
    RecordCounter counter(const DEV_STATE &device) const override;
    QList<DialogBusDisplaySetting::TimeItem> displayTimes() const override;
};

#endif // FORMMELIBUVIEW_H
