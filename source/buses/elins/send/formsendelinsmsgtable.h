#ifndef FORMSENDELINSMSGTABLE_H
#define FORMSENDELINSMSGTABLE_H

// The ELINS send window "发送ELINS数据" (SendPageWindow) of mode
// "ELSSM_NORMAL": one FormSendELINSMsg per tab. Sent frames reach the ELINS
// views as the adapter reads them back. Closing a tab or the window keeps
// each page's list (in tab order, so the temporary list file ends with the
// last tab's list) and ends its schedule, not its channel; the window hides
// and shows the same tabs again. A window of another mode shows no page.
//
// GUI thread only.

#include "elinsmsg.h"
#include "sendpagewindow.h"

class FormSendELINSMsg;

class FormSendELINSMsgTable : public SendPageWindow
{
    Q_OBJECT

public:
    static constexpr const char *kMode = "ELSSM_NORMAL";

    FormSendELINSMsgTable(QList<DEV_STATE> DevStateList, QString mode, QWidget *parent = nullptr);
    ~FormSendELINSMsgTable() override;

    QList<FormSendELINSMsg *> pages() const;

signals:
    void gotNewData(int DevHandle, char Index, QList<ELINS_MSG> MsgList);

public slots:
    void on_gotNewData(int DevHandle, char Index, QList<ELINS_MSG> MsgList);

protected:
    SendPage *createPage(const QList<DEV_STATE> &DevStateList) override;
    void connectPage(SendPage *page) override;
};

#endif // FORMSENDELINSMSGTABLE_H
