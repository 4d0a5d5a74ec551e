/*
 * Loads and stores the CAN view's display settings as separate values under one key prefix.
 * Reading starts from a default-constructed setting and hands each member's default to the lookup,
 * so an absent or unparsable value leaves that default in place. The overloads without a QSettings
 * argument open the application's settings and delegate to the others.
 */
#include "candisplaysetting.h"

#include "appsettings.h"

#include <QSettings>

namespace {
const char *const kPrefix = "CANSetting/DisplaySetting/";

QString key(const char *name)
{
    return QLatin1String(kPrefix) + QLatin1String(name);
}

qint32 readInt(QSettings &s, const char *name, qint32 def)
{
    bool ok = false;
    const uint v = s.value(key(name), uint(def)).toUInt(&ok);
    // Without the ok test a text that is no unsigned number would come back as 0 instead of the
    // default.
    return ok ? qint32(v) : def;
}
} // namespace

CAN_DISPLAY_SETTING readCANDisplaySetting(QSettings &s)
{
    CAN_DISPLAY_SETTING d;
    // The two casts carry the mask through the signed helper bit for bit, so bit 31 survives.
    d.ShowMask = quint32(readInt(s, "ShowMask", qint32(d.ShowMask)));
    d.ShowMask &= ~quint32(0x1C00); // bits 10..12 have no meaning in the CAN view
    d.GetMsgColorIndex = readInt(s, "GetMsgColorIndex", d.GetMsgColorIndex);
    d.SendMsgColorIndex = readInt(s, "SendMsgColorIndex", d.SendMsgColorIndex);
    d.GetMsgBackColorIndex = readInt(s, "GetMsgBackColorIndex", d.GetMsgBackColorIndex);
    d.SendMsgBackColorIndex = readInt(s, "SendMsgBackColorIndex", d.SendMsgBackColorIndex);
    d.ErrorMsgColorIndex = readInt(s, "ErrorMsgColorIndex", d.ErrorMsgColorIndex);
    d.ErrorMsgBackColorIndex = readInt(s, "ErrorMsgBackColorIndex", d.ErrorMsgBackColorIndex);
    d.TimeFormat = readInt(s, "TimeFormat", d.TimeFormat);
    d.DataShowFormat = readInt(s, "DataShowFormat", d.DataShowFormat);
    return d;
}

CAN_DISPLAY_SETTING readCANDisplaySetting()
{
    auto s = openSettings();
    return readCANDisplaySetting(*s);
}

void writeCANDisplaySetting(QSettings &s, const CAN_DISPLAY_SETTING &d)
{
    s.setValue(key("ShowMask"), d.ShowMask);
    s.setValue(key("GetMsgColorIndex"), d.GetMsgColorIndex);
    s.setValue(key("SendMsgColorIndex"), d.SendMsgColorIndex);
    s.setValue(key("GetMsgBackColorIndex"), d.GetMsgBackColorIndex);
    s.setValue(key("SendMsgBackColorIndex"), d.SendMsgBackColorIndex);
    s.setValue(key("TimeFormat"), d.TimeFormat);
    s.setValue(key("ErrorMsgBackColorIndex"), d.ErrorMsgBackColorIndex);
    s.setValue(key("ErrorMsgColorIndex"), d.ErrorMsgColorIndex);
    s.setValue(key("DataShowFormat"), d.DataShowFormat);
    // Pushes the values to storage at once instead of waiting for QSettings to do so by itself.
    s.sync();
}

void writeCANDisplaySetting(const CAN_DISPLAY_SETTING &d)
{
    auto s = openSettings();
    writeCANDisplaySetting(*s, d);
}
