#ifndef FORMSENDSIFMSGTABLE_H
#define FORMSENDSIFMSGTABLE_H

// The SIF send window "发送SIF数据" (SendPageWindow) of mode
// "SIF_SSM_NORMAL", whose pages are FormSendSifMsg; a window of another mode
// shows no page. The main window creates it once and shows it again later.
// Closing it lets each page keep its list, then stops its sending (single
// repetitions and the adapter's list); the window only hides.
//
// Frames the pages send come back to the views through the receive thread
// (the adapter's read-back), so the window relays none.
//
// GUI thread only.

#include "sifmsg.h"
#include "sendpagewindow.h"

class FormSendSifMsg;

class FormSendSifMsgTable : public SendPageWindow
{
    Q_OBJECT

public:
    static const char kNormalMode[]; // "SIF_SSM_NORMAL"

    FormSendSifMsgTable(QList<DEV_STATE> DevStateList, QString mode, QWidget *parent = nullptr);
    ~FormSendSifMsgTable() override;

    QList<FormSendSifMsg *> pages() const;

signals:
    void gotNewData(int DevHandle, char Index, QList<SIF_MSG> MsgList);

public slots:
    void on_gotNewData(int DevHandle, char Index, QList<SIF_MSG> MsgList);

protected:
    SendPage *createPage(const QList<DEV_STATE> &DevStateList) override;
    void connectPage(SendPage *page) override;
    void resizeEvent(QResizeEvent *event) override;
};

#endif // FORMSENDSIFMSGTABLE_H
