#ifndef FORMSENDEUCANMSGTABLE_H
#define FORMSENDEUCANMSGTABLE_H

// The EUCAN send window "发送EUCAN数据" (SendPageWindow) of mode
// "EUCAN_SSM_NORMAL": one FormSendEUCANMsg per tab. The requests and their
// answers reach the EUCAN views as the adapter reads them back. Closing a
// tab or the window keeps each page's list (in its own temporary list file)
// and ends its sending with EUCAN_StopSend, not its channel. A window of
// another mode shows no page.
//
// GUI thread only.

#include "formsendeucanmsg.h"
#include "sendpagewindowof.h"

class FormSendEUCANMsgTable : public SendPageWindowOf<FormSendEUCANMsg>
{
    Q_OBJECT

public:
    static constexpr const char *kMode = "EUCAN_SSM_NORMAL";

    FormSendEUCANMsgTable(QList<DEV_STATE> DevStateList, QString mode, QWidget *parent = nullptr);
    ~FormSendEUCANMsgTable() override;
};

#endif // FORMSENDEUCANMSGTABLE_H
