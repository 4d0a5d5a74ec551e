#ifndef FORMSENDMELIBUMSGTABLE_H
#define FORMSENDMELIBUMSGTABLE_H

// The MeLiBu send window "发送MeLiBu数据" (SendPageWindow) of mode
// "MELIBUSM_NORMAL": one FormSendMeLiBuMsg per tab. Sent frames reach the
// MeLiBu views as the adapter reads them back. Closing a tab or the window
// keeps each page's list and ends its sending (not its channel); the window
// hides and shows the same tabs again. A window of another mode shows no
// page.
//
// GUI thread only.

#include "sendpagewindow.h"

class FormSendMeLiBuMsg;

class FormSendMeLiBuMsgTable : public SendPageWindow
{
    Q_OBJECT

public:
    static constexpr const char *kMode = "MELIBUSM_NORMAL";

    FormSendMeLiBuMsgTable(QList<DEV_STATE> DevStateList, QString mode, QWidget *parent = nullptr);
    ~FormSendMeLiBuMsgTable() override;

    QList<FormSendMeLiBuMsg *> pages() const;

protected:
    SendPage *createPage(const QList<DEV_STATE> &DevStateList) override;
    void connectPage(SendPage *page) override;
};

#endif // FORMSENDMELIBUMSGTABLE_H
