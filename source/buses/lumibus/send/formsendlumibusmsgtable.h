#ifndef FORMSENDLUMIBUSMSGTABLE_H
#define FORMSENDLUMIBUSMSGTABLE_H

// The LUMIBUS send window "发送LUMIBUS数据" (SendPageWindow) of mode
// "LUMIBUS_SSM_NORMAL": one FormSendLUMIBUSMsg per tab. Sent frames reach the LUMIBUS
// views as the adapter reads them back. Closing a tab or the window keeps
// each page's list (in tab order, so the temporary list file ends with the
// last tab's list) and ends its schedule, not its channel; the window hides
// and shows the same tabs again. A window of another mode shows no page.
//
// GUI thread only.

#include "elinsmsg.h"
#include "sendpagewindow.h"

class FormSendLUMIBUSMsg;

class FormSendLUMIBUSMsgTable : public SendPageWindow
{
    Q_OBJECT

public:
    static constexpr const char *kMode = "LUMIBUS_SSM_NORMAL";

    FormSendLUMIBUSMsgTable(QList<DEV_STATE> DevStateList, QString mode, QWidget *parent = nullptr);
    ~FormSendLUMIBUSMsgTable() override;

    QList<FormSendLUMIBUSMsg *> pages() const;

signals:
    void gotNewData(int DevHandle, char Index, QList<LUMIBUS_MSG> MsgList);

public slots:
    void on_gotNewData(int DevHandle, char Index, QList<LUMIBUS_MSG> MsgList);

protected:
    SendPage *createPage(const QList<DEV_STATE> &DevStateList) override;
    void connectPage(SendPage *page) override;
};

#endif // FORMSENDLUMIBUSMSGTABLE_H
