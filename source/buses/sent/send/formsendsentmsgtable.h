#ifndef FORMSENDSENTMSGTABLE_H
#define FORMSENDSENTMSGTABLE_H

// The SENT send window "发送SENT数据" (SendPageWindow) of mode "SSM_NORMAL",
// whose pages are FormSendSentMsg, one SENT channel each; a window of
// another mode shows no page. The main window creates it once and shows it
// again later. Closing it lets each page keep its lists (in the page's own
// list files), then stops the page's sending; the window only hides.
//
// What the pages send comes back to the SENT views through the receive
// thread (the adapter's read-back with the direction bit), so the window
// relays no frames.
//
// GUI thread only.

#include "sendpagewindow.h"

class FormSendSentMsg;

class FormSendSentMsgTable : public SendPageWindow
{
    Q_OBJECT

public:
    static const char kNormalMode[]; // "SSM_NORMAL"

    FormSendSentMsgTable(QList<DEV_STATE> DevStateList, QString mode, QWidget *parent = nullptr);
    ~FormSendSentMsgTable() override;

    QList<FormSendSentMsg *> pages() const;

protected:
    SendPage *createPage(const QList<DEV_STATE> &DevStateList) override;
    void connectPage(SendPage *page) override;
    void resizeEvent(QResizeEvent *event) override;
};

#endif // FORMSENDSENTMSGTABLE_H
