#ifndef FORMSENDKWPMSGTABLE_H
#define FORMSENDKWPMSGTABLE_H

// The KWP send window "发送KWP2000数据" (SendPageWindow) of mode
// "KWP_SSM_NORMAL": one FormSendKWPMsg per tab; the records of every
// exchange go up to the hub for the KWP views. Closing a tab stops its send
// and keeps its list; closing the window does so for every page and hides
// it. A window of another mode shows no page.
//
// GUI thread only.

#include "podlink_types.h"
#include "sendpagewindow.h"

class FormSendKWPMsg;

class FormSendKWPMsgTable : public SendPageWindow
{
    Q_OBJECT

public:
    static constexpr const char *kMode = "KWP_SSM_NORMAL";

    FormSendKWPMsgTable(QList<DEV_STATE> DevStateList, QString mode, QWidget *parent = nullptr);
    ~FormSendKWPMsgTable() override;

    QList<FormSendKWPMsg *> pages() const;

signals:
    void gotNewData(int DevHandle, char Index, QList<KWP_MSG> MsgList);

public slots:
    void on_gotNewData(int DevHandle, char Index, QList<KWP_MSG> MsgList);

protected:
    SendPage *createPage(const QList<DEV_STATE> &DevStateList) override;
    void connectPage(SendPage *page) override;
};

#endif // FORMSENDKWPMSGTABLE_H
