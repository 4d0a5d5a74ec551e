#ifndef FORMSENDLINMSGTABLE_H
#define FORMSENDLINMSGTABLE_H

// The LIN send window "发送LIN数据", on the send window frame
// (SendPageWindowOf): its pages' sent frames go up to the hub for the LIN
// views.
//
// Modes are registered page kinds: "LSM_NORMAL" (FormSendLINMsg) is built
// in; the LDF, signal-change and LIN UDS pages register "LSM_LDF",
// "LSM_LDF_CHANGE" and "LSM_UDS" with registerPageKind. A window of a mode
// without a page kind shows no page. Closing the window lets each page keep
// its list first, then stops its sending.
//
// GUI thread only.

#include "linsendpage.h"
#include "podlink_types.h"
#include "sendpagewindowof.h"

#include <functional>

struct LinSendPageKind
{
    // Creates a page from a copy of the window's device list.
    std::function<LinSendPage *(const QList<DEV_STATE> &)> create;
    // The page's DevStateChanged reaches the window's on_DevStateChanged
    // (pages that write device records back, as the LDF page does).
    bool relaysDevState = false;
};

class FormSendLINMsgTable : public SendPageWindowOf<LinSendPage, LinSendPageKind>
{
    Q_OBJECT

public:
    using PageKind = LinSendPageKind;
    static void registerPageKind(const QString &mode, const PageKind &kind) { pageKinds().add(mode, kind); }
    static bool hasPageKind(const QString &mode) { return pageKinds().has(mode); }

    FormSendLINMsgTable(QList<DEV_STATE> DevStateList, QString mode, QWidget *parent = nullptr);
    ~FormSendLINMsgTable() override;

signals:
    void gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);
    // A frame from a LIN trace view, to every page.
    void addMsgToSendList(int DevHandle, char LINIndex, LIN_EX_MSG Msg);

public slots:
    void on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);
    void on_addMsgToSendList(int DevHandle, char LINIndex, LIN_EX_MSG Msg);

private:
    static Kinds &pageKinds();
    void connectLinPage(LinSendPage *page, const PageKind &kind);
};

#endif // FORMSENDLINMSGTABLE_H
