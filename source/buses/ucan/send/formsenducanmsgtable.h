#ifndef FORMSENDUCANMSGTABLE_H
#define FORMSENDUCANMSGTABLE_H

// The UART-CAN send window "发送UCAN数据" (SendPageWindowOf) of mode
// "EUCAN_SSM_RAW": one FormSendUCANMsg per tab. Sent frames reach the
// UART-CAN views as the adapter reads them back. Closing a tab or the window
// keeps each page's list (in its own temporary list file) and ends its
// sending with UCAN_StopSend, not its channel; the window hides and shows
// the same tabs again. A window of another mode shows no page.
//
// GUI thread only.

#include "formsenducanmsg.h"
#include "sendpagewindowof.h"

class FormSendUCANMsgTable : public SendPageWindowOf<FormSendUCANMsg>
{
    Q_OBJECT

public:
    static constexpr const char *kMode = "EUCAN_SSM_RAW";

    FormSendUCANMsgTable(QList<DEV_STATE> DevStateList, QString mode, QWidget *parent = nullptr);
    ~FormSendUCANMsgTable() override;
};

#endif // FORMSENDUCANMSGTABLE_H
