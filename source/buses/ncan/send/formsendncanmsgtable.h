#ifndef FORMSENDNCANMSGTABLE_H
#define FORMSENDNCANMSGTABLE_H

// The NCAN send window "发送NCAN数据" (SendPageWindow) of mode
// "NCAN_SSM_NORMAL": one FormSendNCANMsg per tab. The requests and their
// answers reach the NCAN views as the adapter reads them back. Closing a
// tab or the window keeps each page's list (in its own temporary list file)
// and ends its sending with NCAN_StopSend, not its channel. A window of
// another mode shows no page.
//
// GUI thread only.

#include "formsendncanmsg.h"
#include "sendpagewindowof.h"

class FormSendNCANMsgTable : public SendPageWindowOf<FormSendNCANMsg>
{
    Q_OBJECT

public:
    static constexpr const char *kMode = "NCAN_SSM_NORMAL";

    FormSendNCANMsgTable(QList<DEV_STATE> DevStateList, QString mode, QWidget *parent = nullptr);
    ~FormSendNCANMsgTable() override;
};

#endif // FORMSENDNCANMSGTABLE_H
