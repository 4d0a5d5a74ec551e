#ifndef CANSENDTEXTS_H
#define CANSENDTEXTS_H

// The words of the CAN send lists that are stored in list files and compared
// in their translated form: the page's combo texts, the settings word, the
// mode words. All translate in the context "FormSendMsg", the context of the
// send page's form, so that a word written by the form and a word compared
// here are the same text in every language.

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace CanSendText {

inline QString standardFrame() { return QCoreApplication::translate("FormSendMsg", "标准帧"); }
inline QString extendedFrame() { return QCoreApplication::translate("FormSendMsg", "扩展帧"); }
inline QString dataFrame() { return QCoreApplication::translate("FormSendMsg", "数据帧"); }
inline QString remoteFrame() { return QCoreApplication::translate("FormSendMsg", "远程帧"); }
inline QString can() { return QStringLiteral("CAN"); }
inline QString canfd() { return QStringLiteral("CANFD"); }
inline QString canfdBrs() { return QCoreApplication::translate("FormSendMsg", "CANFD加速"); }
inline QString e2eOff() { return QCoreApplication::translate("FormSendMsg", "禁止"); }
inline QString e2eOn() { return QCoreApplication::translate("FormSendMsg", "使能"); }
inline QString settingsWord() { return QCoreApplication::translate("FormSendMsg", "设置"); }
inline QString send() { return QCoreApplication::translate("FormSendMsg", "发送"); }
inline QString stop() { return QCoreApplication::translate("FormSendMsg", "停止"); }
inline QString listSend() { return QCoreApplication::translate("FormSendMsg", "列表发送"); }
inline QString stopListSend() { return QCoreApplication::translate("FormSendMsg", "停止发送"); }

// Entries of the frame-type, CAN-type and frame-format boxes, in index order.
inline QStringList frameTypes() { return {standardFrame(), extendedFrame()}; }
inline QStringList canTypes() { return {can(), canfd(), canfdBrs()}; }
inline QStringList frameFormats() { return {dataFrame(), remoteFrame()}; }
inline QStringList e2eStates() { return {e2eOff(), e2eOn()}; }

// Data-length entries: "0" to "8", on CAN FD devices also the CAN FD sizes.
inline QStringList dataLengths(bool canfdDevice)
{
    QStringList l;
    for (int i = 0; i <= 8; ++i)
        l << QString::number(i);
    if (canfdDevice)
        l << QStringLiteral("12") << QStringLiteral("16") << QStringLiteral("20") << QStringLiteral("24")
          << QStringLiteral("32") << QStringLiteral("48") << QStringLiteral("64");
    return l;
}

} // namespace CanSendText

#endif // CANSENDTEXTS_H
