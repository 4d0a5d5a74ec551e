#ifndef FORMSENDMELIBUMSGTABLE_H
#define FORMSENDMELIBUMSGTABLE_H

// The MeLiBu send window "发送MeLiBu数据" of mode "MELIBUSM_NORMAL", on the
// send window frame (SendPageWindowOf): one FormSendMeLiBuMsg per tab. Sent
// frames reach the MeLiBu views as the adapter reads them back. Closing a tab
// or the window keeps each page's list and ends its sending (not its
// channel); the window hides and shows the same tabs again.
//
// GUI thread only.

#include "formsendmelibumsg.h"
#include "sendpagewindowof.h"

class FormSendMeLiBuMsgTable : public SendPageWindowOf<FormSendMeLiBuMsg>
{
    Q_OBJECT

public:
    static constexpr const char *kMode = "MELIBUSM_NORMAL";

    FormSendMeLiBuMsgTable(QList<DEV_STATE> DevStateList, QString mode, QWidget *parent = nullptr);
    ~FormSendMeLiBuMsgTable() override;
};

#endif // FORMSENDMELIBUMSGTABLE_H
