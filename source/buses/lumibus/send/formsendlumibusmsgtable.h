#ifndef FORMSENDLUMIBUSMSGTABLE_H
#define FORMSENDLUMIBUSMSGTABLE_H

// The LUMIBUS send window "发送LUMIBUS数据" of mode "LUMIBUS_SSM_NORMAL", on
// the send window frame (SendPageWindowOf) as the ELINS window is: one
// FormSendLUMIBUSMsg per tab. Sent frames reach the LUMIBUS views as the
// adapter reads them back. Closing a tab or the window keeps each page's list
// (in tab order, so the temporary list file ends with the last tab's list)
// and ends its schedule, not its channel; the window hides and shows the same
// tabs again.
//
// GUI thread only.

#include "formsendlumibusmsg.h"
#include "sendpagewindowof.h"

class FormSendLUMIBUSMsgTable : public SendPageWindowOf<FormSendLUMIBUSMsg>
{
    Q_OBJECT

public:
    static constexpr const char *kMode = "LUMIBUS_SSM_NORMAL";

    FormSendLUMIBUSMsgTable(QList<DEV_STATE> DevStateList, QString mode, QWidget *parent = nullptr);
    ~FormSendLUMIBUSMsgTable() override;
};

#endif // FORMSENDLUMIBUSMSGTABLE_H
