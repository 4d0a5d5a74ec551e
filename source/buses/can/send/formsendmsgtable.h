#ifndef FORMSENDMSGTABLE_H
#define FORMSENDMSGTABLE_H

// The CAN send window "发送CAN数据", on the send window frame
// (SendPageWindowOf): relays the frames picked in the trace views down to
// its pages, and the pages' sent frames and pause requests up to the hub.
//
// Modes are registered page kinds: "CSM_NORMAL" (FormSendMsg) is built in;
// the DBC send pages register "CSM_DBC" and "CSM_DBC_CHANGE" with
// registerPageKind. A window of an unregistered mode shows no page.
// Closing the window stops each page's sending, then lets it keep its list.
//
// GUI thread only.

#include "cansendpage.h"
#include "metatypes.h"
#include "sendpagewindowof.h"

#include <functional>

struct CanSendPageKind
{
    // Creates a page from a copy of the window's device list.
    std::function<CanSendPage *(const QList<DEV_STATE> &)> create;
    // The window takes the page's size plus this margin when a page is added.
    int sizeMargin = 0;
    // Frames picked in the trace views reach pages of this kind.
    bool takesFrames = false;
};

class FormSendMsgTable : public SendPageWindowOf<CanSendPage, CanSendPageKind>
{
    Q_OBJECT

public:
    using PageKind = CanSendPageKind;
    static void registerPageKind(const QString &mode, const PageKind &kind) { pageKinds().add(mode, kind); }
    static bool hasPageKind(const QString &mode) { return pageKinds().has(mode); }

    FormSendMsgTable(QList<DEV_STATE> DevStateList, QString mode, QWidget *parent = nullptr);
    ~FormSendMsgTable() override;

signals:
    void gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void setGetDataPauseFlag(int DevHandle, int CANIndex, bool state);
    void addMsgToSendList(int DevHandle, char CANIndex, CAN_MSG CANMsg);
    void addMsgToSendList(int DevHandle, char CANIndex, CANFD_MSG CANFDMsg);

public slots:
    void on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void on_setGetDataPauseFlag(int DevHandle, int CANIndex, bool state);
    void on_addMsgToSendList(int DevHandle, char CANIndex, CAN_MSG CANMsg);
    void on_addMsgToSendList(int DevHandle, char CANIndex, CANFD_MSG CANFDMsg);

private:
    static Kinds &pageKinds();
    void connectCanPage(CanSendPage *page, const PageKind &kind);
};

#endif // FORMSENDMSGTABLE_H
