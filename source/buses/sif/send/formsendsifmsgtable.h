#ifndef FORMSENDSIFMSGTABLE_H
#define FORMSENDSIFMSGTABLE_H

// The SIF send window "发送SIF数据" of mode "SIF_SSM_NORMAL", on the send
// window frame (SendPageWindowOf), whose pages are FormSendSifMsg. The main
// window creates it once and shows it again later. Closing it lets each page
// keep its list, then stops its sending (single repetitions and the
// adapter's list); the window only hides.
//
// Frames the pages send come back to the views through the receive thread
// (the adapter's read-back), so the window relays none.
//
// GUI thread only.

#include "formsendsifmsg.h"
#include "sendpagewindowof.h"

class FormSendSifMsgTable : public SendPageWindowOf<FormSendSifMsg>
{
    Q_OBJECT

public:
    static constexpr const char *kNormalMode = "SIF_SSM_NORMAL";

    FormSendSifMsgTable(QList<DEV_STATE> DevStateList, QString mode, QWidget *parent = nullptr);
    ~FormSendSifMsgTable() override;
};

#endif // FORMSENDSIFMSGTABLE_H
