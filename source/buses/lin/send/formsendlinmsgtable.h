#ifndef FORMSENDLINMSGTABLE_H
#define FORMSENDLINMSGTABLE_H

// The LIN send window "发送LIN数据" (SendPageWindow): its pages' sent frames
// go up to the hub for the LIN views.
//
// Modes are registered page kinds: "LSM_NORMAL" (FormSendLINMsg) is built
// in; the LDF, signal-change and LIN UDS pages register "LSM_LDF",
// "LSM_LDF_CHANGE" and "LSM_UDS" with registerPageKind. A window of a mode
// without a page kind shows no page. Closing the window lets each page keep
// its list first, then stops its sending.
//
// GUI thread only.

#include "podlink_types.h"
#include "sendpagewindow.h"

#include <functional>

class LinSendPage;

class FormSendLINMsgTable : public SendPageWindow
{
    Q_OBJECT

public:
    struct PageKind
    {
        // Creates a page from a copy of the window's device list.
        std::function<LinSendPage *(const QList<DEV_STATE> &)> create;
        // The page's DevStateChanged reaches the window's on_DevStateChanged
        // (pages that write device records back, as the LDF page does).
        bool relaysDevState = false;
    };
    static void registerPageKind(const QString &mode, const PageKind &kind);
    static bool hasPageKind(const QString &mode);

    FormSendLINMsgTable(QList<DEV_STATE> DevStateList, QString mode, QWidget *parent = nullptr);
    ~FormSendLINMsgTable() override;

    QList<LinSendPage *> pages() const;

signals:
    void gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);
    // A frame from a LIN trace view, to every page.
    void addMsgToSendList(int DevHandle, char LINIndex, LIN_EX_MSG Msg);

public slots:
    void on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);
    void on_addMsgToSendList(int DevHandle, char LINIndex, LIN_EX_MSG Msg);

protected:
    SendPage *createPage(const QList<DEV_STATE> &DevStateList) override;
    void connectPage(SendPage *page) override;
};

#endif // FORMSENDLINMSGTABLE_H
