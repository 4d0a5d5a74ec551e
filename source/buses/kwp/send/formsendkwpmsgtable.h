#ifndef FORMSENDKWPMSGTABLE_H
#define FORMSENDKWPMSGTABLE_H

// The KWP send window "发送KWP2000数据" of mode "KWP_SSM_NORMAL", on the send
// window frame (SendPageWindowOf): one FormSendKWPMsg per tab; the records of
// every exchange go up to the hub for the KWP views (gotNewData). Closing a
// tab stops its send and keeps its list; closing the window does so for
// every page and hides it.
//
// GUI thread only.

#include "formsendkwpmsg.h"
#include "sendpagewindowof.h"

class FormSendKWPMsgTable : public SendPageWindowOf<FormSendKWPMsg>
{
    Q_OBJECT

public:
    static constexpr const char *kMode = "KWP_SSM_NORMAL";

    FormSendKWPMsgTable(QList<DEV_STATE> DevStateList, QString mode, QWidget *parent = nullptr);
    ~FormSendKWPMsgTable() override;

signals:
    void gotNewData(int DevHandle, char Index, QList<KWP_MSG> MsgList);

public slots:
    void on_gotNewData(int DevHandle, char Index, QList<KWP_MSG> MsgList);
};

#endif // FORMSENDKWPMSGTABLE_H
