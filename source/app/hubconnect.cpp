#include "hubconnect.h"

#include "wiringcheck.h"

#include <QByteArray>
#include <QMetaObject>
#include <QWidget>

namespace HubConnect {

QByteArray signalCode(const QByteArray &signature)
{
    return QByteArray::number(QSIGNAL_CODE) + signature;
}

QByteArray slotCode(const QByteArray &signature)
{
    return QByteArray::number(QSLOT_CODE) + signature;
}


bool bySignature(const QObject *sender, const char *signal, const QObject *receiver, const char *slot,
                 Qt::ConnectionType type)
{
    const QMetaObject::Connection c =
        QObject::connect(sender, signalCode(signal).constData(), receiver, slotCode(slot).constData(), type);
    if (!c)
        reportWiringFault(QStringLiteral("hub connection not made: %1 %2 -> %3 %4")
                              .arg(QLatin1String(sender->metaObject()->className()), QLatin1String(signal),
                                   QLatin1String(receiver->metaObject()->className()), QLatin1String(slot)));
    return bool(c);
}

ToolLinkDef toolLinkDef(Hub::ToolLink link)
{
    using L = Hub::ToolLink;
    const Qt::ConnectionType autoType = Qt::AutoConnection;
    switch (link) {
    case L::DevIn:
        return {ToolLinkDef::FromHub, "DevStateChanged(QList<DEV_STATE>)", "on_DevStateChanged(QList<DEV_STATE>)",
                autoType};
    case L::DevFromDock:
        return {ToolLinkDef::FromDock, "DevStateChanged(QList<DEV_STATE>)", "on_DevStateChanged(QList<DEV_STATE>)",
                autoType};
    case L::DevOut:
        return {ToolLinkDef::FromTool, "DevStateChanged(QList<DEV_STATE>)", "on_DevStateChanged(QList<DEV_STATE>)",
                autoType};
    case L::CANFDOut:
        return {ToolLinkDef::FromTool, "gotNewData(int,char,QList<CANFD_MSG>)",
                "on_gotNewData(int,char,QList<CANFD_MSG>)", autoType};
    case L::CANOut:
        return {ToolLinkDef::FromTool, "gotNewData(int,char,QList<CAN_MSG>)", "on_gotNewData(int,char,QList<CAN_MSG>)",
                autoType};
    case L::LINOut:
        return {ToolLinkDef::FromTool, "gotNewData(int,char,QList<LIN_EX_MSG>)",
                "on_gotNewData(int,char,QList<LIN_EX_MSG>)", autoType};
    case L::KWPOut:
        return {ToolLinkDef::FromTool, "gotNewData(int,char,QList<KWP_MSG>)", "on_gotNewData(int,char,QList<KWP_MSG>)",
                autoType};
    case L::ELINSOut:
        return {ToolLinkDef::FromTool, "gotNewData(int,char,QList<ELINS_MSG>)",
                "on_gotNewData(int,char,QList<ELINS_MSG>)", autoType};
    case L::CANFDIn:
        return {ToolLinkDef::FromHub, "gotNewData(int,char,QList<CANFD_MSG>)",
                "on_gotNewData(int,char,QList<CANFD_MSG>)", autoType};
    case L::CANIn:
        return {ToolLinkDef::FromHub, "gotNewData(int,char,QList<CAN_MSG>)", "on_gotNewData(int,char,QList<CAN_MSG>)",
                autoType};
    case L::LINIn:
        return {ToolLinkDef::FromHub, "gotNewData(int,char,QList<LIN_EX_MSG>)",
                "on_gotNewData(int,char,QList<LIN_EX_MSG>)", autoType};
    case L::ELINSIn:
        return {ToolLinkDef::FromHub, "gotNewData(int,char,QList<ELINS_MSG>)",
                "on_gotNewData(int,char,QList<ELINS_MSG>)", autoType};
    case L::CANFDSent:
        return {ToolLinkDef::FromTool, "gotSendData(int,char,QList<CANFD_MSG>)",
                "on_gotNewData(int,char,QList<CANFD_MSG>)", autoType};
    case L::CANSent:
        return {ToolLinkDef::FromTool, "gotSendData(int,char,QList<CAN_MSG>)",
                "on_gotNewData(int,char,QList<CAN_MSG>)", autoType};
    case L::Pause:
        return {ToolLinkDef::FromTool, "setGetDataPauseFlag(int,int,bool)", "on_setCANGetDataPauseFlag(int,int,bool)",
                Qt::DirectConnection};
    case L::CANPause:
        return {ToolLinkDef::FromTool, "setCANGetDataPauseFlag(int,int,bool)",
                "on_setCANGetDataPauseFlag(int,int,bool)", autoType};
    case L::LINPause:
        return {ToolLinkDef::FromTool, "setLINGetDataPauseFlag(int,int,bool)",
                "on_setLINGetDataPauseFlag(int,int,bool)", autoType};
    case L::Retry:
        return {ToolLinkDef::FromTool, "RetryInitDev(DEV_STATE)", "on_RetryInitDev(DEV_STATE)", autoType};
    case L::AddCAN:
        return {ToolLinkDef::FromHub, "addMsgToSendList(int,char,CAN_MSG)", "on_addMsgToSendList(int,char,CAN_MSG)",
                autoType};
    case L::AddCANFD:
        return {ToolLinkDef::FromHub, "addMsgToSendList(int,char,CANFD_MSG)",
                "on_addMsgToSendList(int,char,CANFD_MSG)", autoType};
    case L::AddLIN:
        return {ToolLinkDef::FromHub, "addMsgToSendList(int,char,LIN_EX_MSG)",
                "on_addMsgToSendList(int,char,LIN_EX_MSG)", autoType};
    }
    return {ToolLinkDef::FromHub, "", "", autoType};
}

void tool(const Hub::ToolInfo &info, QWidget *window, QObject *hub, QObject *deviceDock)
{
    QObject *source = info.outSource ? info.outSource(window) : window;
    for (Hub::ToolLink link : info.links) {
        const ToolLinkDef desc = toolLinkDef(link);
        switch (desc.sender) {
        case ToolLinkDef::FromHub:
            bySignature(hub, desc.signal, window, desc.slot, desc.type);
            break;
        case ToolLinkDef::FromDock:
            if (deviceDock)
                bySignature(deviceDock, desc.signal, window, desc.slot, desc.type);
            break;
        case ToolLinkDef::FromTool:
            if (source)
                bySignature(source, desc.signal, hub, desc.slot, desc.type);
            break;
        }
    }
}

} // namespace HubConnect
