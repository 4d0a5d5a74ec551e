#ifndef FORMSENDELINSMSGTABLE_H
#define FORMSENDELINSMSGTABLE_H

// The ELINS send window "发送ELINS数据" of mode "ELSSM_NORMAL", on the send
// window frame (SendPageWindowOf): one FormSendELINSMsg per tab. Sent frames
// reach the ELINS views as the adapter reads them back. Closing a tab or the
// window keeps each page's list (in tab order, so the temporary list file
// ends with the last tab's list) and ends its schedule, not its channel; the
// window hides and shows the same tabs again.
//
// GUI thread only.

#include "formsendelinsmsg.h"
#include "sendpagewindowof.h"

class FormSendELINSMsgTable : public SendPageWindowOf<FormSendELINSMsg>
{
    Q_OBJECT

public:
    static constexpr const char *kMode = "ELSSM_NORMAL";

    FormSendELINSMsgTable(QList<DEV_STATE> DevStateList, QString mode, QWidget *parent = nullptr);
    ~FormSendELINSMsgTable() override;
};

#endif // FORMSENDELINSMSGTABLE_H
