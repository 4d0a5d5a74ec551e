#ifndef FORMSENDSENTMSGTABLE_H
#define FORMSENDSENTMSGTABLE_H

// The SENT send window "发送SENT数据" of mode "SSM_NORMAL", on the send window
// frame (SendPageWindowOf), whose pages are FormSendSentMsg, one SENT channel
// each. The main window creates it once and shows it again later. Closing it
// lets each page keep its lists (in the page's own list files), then stops
// the page's sending; the window only hides.
//
// What the pages send comes back to the SENT views through the receive
// thread (the adapter's read-back with the direction bit), so the window
// relays no frames.
//
// GUI thread only.

#include "formsendsentmsg.h"
#include "sendpagewindowof.h"

class FormSendSentMsgTable : public SendPageWindowOf<FormSendSentMsg>
{
    Q_OBJECT

public:
    static constexpr const char *kNormalMode = "SSM_NORMAL";

    FormSendSentMsgTable(QList<DEV_STATE> DevStateList, QString mode, QWidget *parent = nullptr);
    ~FormSendSentMsgTable() override;
};

#endif // FORMSENDSENTMSGTABLE_H
