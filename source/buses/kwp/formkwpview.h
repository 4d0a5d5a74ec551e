#ifndef FORMKWPVIEW_H
#define FORMKWPVIEW_H

#include "devstate.h"
#include "kwpusermodel.h"
#include "podlink_types.h"
#include "registerbusviewof.h"

#include <QList>
#include <QString>

// The KWP2000 trace view: its widgets and what is the K-line's own (entry
// texts, the 268-byte KWP_MSG record, formatter and model, counting, the
// display settings under "KWPSetting", the ".kwpdat" and display-list files).
// Everything every trace view does (record files, record path, ticks, pause,
// clear, counters, saving, opening, auto-save) is RegisterBusView's and its BusViewController's.
//
// The K-line has no receive thread: the records are those the KWP send
// window exchanged, relayed by the hub. A channel in monitor mode therefore
// shows nothing. The view has no filter and no decoded display.
class FormKWPView : public RegisterBusViewOf<FormKWPView, KWP_MSG, KWPUserModel, KwpFormatter>
{
    Q_OBJECT

public:
    static constexpr const char *kSettingsGroup = "KWPSetting";

    FormKWPView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent = nullptr);
    ~FormKWPView() override;

    // TraceFileClient: ".kwpdat" opens (header checked, the view emptied only
    // once records arrived); ".csv", ".txt" and ".kwpdat" save.
    QString traceOpenFilter() const override;
    QString traceSaveFilter() const override;
    QString startBusFirstText() const override;

signals:
    // Every batch the view accepts, before anything else is done with it.
    void gotNewData(int DevHandle, char Index, QList<KWP_MSG> MsgList);

public slots:
    void on_gotNewData(int DevHandle, char Index, QList<KWP_MSG> MsgList);
    void on_treeViewKWP_customContextMenuRequested(QPoint pos);

protected:
    RecordCounter counter(const DEV_STATE &device) const override;
    QList<DialogBusDisplaySetting::TimeItem> displayTimes() const override;
};

#endif // FORMKWPVIEW_H
