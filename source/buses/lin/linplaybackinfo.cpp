/*
 * Supplies the delay marker that playback rows are recognised by, and the text of ID bytes.
 */
#include "linplaybackinfo.h"

#include <QCoreApplication>

QString linPlaybackDelayText()
{
    return QCoreApplication::translate("DialogLINPlayback", "延时");
}

QString linPlaybackIdText(uint8_t id)
{
    if (id == 0xFF)
        return QStringLiteral("Break");
    return QStringLiteral("0x") + QString::number(id, 16).toUpper();
}
