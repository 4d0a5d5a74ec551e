#include "listwords.h"

namespace ListWords {

namespace {

QStringList canContexts()
{
    return {QStringLiteral("FormSendMsg"), QStringLiteral("KeyListFile")};
}

// The words as the key-image conversion wrote them, in its own context:
// marked here so that the catalogues keep their translations, which older
// files hold.
[[maybe_unused]] const char *const kKeyListWords[] = {
    QT_TRANSLATE_NOOP("KeyListFile", "标准帧"),   QT_TRANSLATE_NOOP("KeyListFile", "扩展帧"),
    QT_TRANSLATE_NOOP("KeyListFile", "数据帧"),   QT_TRANSLATE_NOOP("KeyListFile", "远程帧"),
    QT_TRANSLATE_NOOP("KeyListFile", "CANFD加速"), QT_TRANSLATE_NOOP("KeyListFile", "禁止"),
    QT_TRANSLATE_NOOP("KeyListFile", "同步间隔"), QT_TRANSLATE_NOOP("KeyListFile", "主机写"),
    QT_TRANSLATE_NOOP("KeyListFile", "主机读"),   QT_TRANSLATE_NOOP("KeyListFile", "标准校验"),
    QT_TRANSLATE_NOOP("KeyListFile", "增强校验")};

QStringList linContexts()
{
    return {QStringLiteral("FormSendLINMsg"), QStringLiteral("KeyListFile")};
}

} // namespace

// The extra forms below are English names older builds gave these words
// (files they wrote may hold them).

FileWords canFrameType()
{
    return FileWords(canContexts(), {{QT_TRANSLATE_NOOP("FormSendMsg", "标准帧"), {QStringLiteral("Standard frame")}},
                                     {QT_TRANSLATE_NOOP("FormSendMsg", "扩展帧"), {QStringLiteral("Extended frame")}}});
}

FileWords canType()
{
    return FileWords(canContexts(),
                     {{"CAN"}, {"CANFD"}, {QT_TRANSLATE_NOOP("FormSendMsg", "CANFD加速"), {QStringLiteral("CANFD Fast")}}});
}

FileWords canFrameFormat()
{
    return FileWords(canContexts(),
                     {{QT_TRANSLATE_NOOP("FormSendMsg", "数据帧"), {QStringLiteral("Data Frame"), QStringLiteral("Data frame")}},
                      {QT_TRANSLATE_NOOP("FormSendMsg", "远程帧"),
                       {QStringLiteral("Remote Frame"), QStringLiteral("Remote frame")}}});
}

FileWords canE2E()
{
    return FileWords(canContexts(), {{QT_TRANSLATE_NOOP("FormSendMsg", "禁止")},
                                     {QT_TRANSLATE_NOOP("FormSendMsg", "使能")}});
}

FileWords canSettings()
{
    return FileWords(canContexts(), {{QT_TRANSLATE_NOOP("FormSendMsg", "设置")}});
}

FileWords linType()
{
    return FileWords(linContexts(), {{QT_TRANSLATE_NOOP("FormSendLINMsg", "同步间隔"), {QStringLiteral("Sync break")}},
                                     {QT_TRANSLATE_NOOP("FormSendLINMsg", "主机写"), {QStringLiteral("Master write")}},
                                     {QT_TRANSLATE_NOOP("FormSendLINMsg", "主机读"), {QStringLiteral("Master read")}}});
}

FileWords linCheck()
{
    return FileWords(linContexts(),
                     {{QT_TRANSLATE_NOOP("FormSendLINMsg", "标准校验"), {QStringLiteral("Classic checksum")}},
                      {QT_TRANSLATE_NOOP("FormSendLINMsg", "增强校验"), {QStringLiteral("Enhanced checksum")}}});
}

FileWords linE2E()
{
    return FileWords(linContexts(), {{QT_TRANSLATE_NOOP("FormSendLINMsg", "禁止")},
                                     {QT_TRANSLATE_NOOP("FormSendLINMsg", "使能")}});
}

} // namespace ListWords
