/*
 * Compares, loads and stores the display settings of one bus. read() and write() build their keys
 * through prefix(), leave most fields to TraceDisplaySetting and handle ShowErrFrame themselves;
 * the forms without a QSettings argument open the settings and pass them on.
 */
#include "busdisplaysetting.h"

#include "appsettings.h"
#include "tracedisplaysetting.h"

bool BUS_DISPLAY_SETTING::operator==(const BUS_DISPLAY_SETTING &o) const
{
    // The fields are listed by hand: one added to the struct must be added here too, or records
    // that differ just in it compare equal.
    return ShowMask == o.ShowMask && GetMsgColorIndex == o.GetMsgColorIndex
           && SendMsgColorIndex == o.SendMsgColorIndex && GetMsgBackColorIndex == o.GetMsgBackColorIndex
           && SendMsgBackColorIndex == o.SendMsgBackColorIndex && ErrorMsgColorIndex == o.ErrorMsgColorIndex
           && ErrorMsgBackColorIndex == o.ErrorMsgBackColorIndex && TimeFormat == o.TimeFormat
           && ShowErrFrame == o.ShowErrFrame && DataShowFormat == o.DataShowFormat;
}

namespace BusDisplaySetting {

QString prefix(const QString &group)
{
    return group + QLatin1String("/DisplaySetting/");
}

BUS_DISPLAY_SETTING read(QSettings &s, const QString &group)
{
    BUS_DISPLAY_SETTING d;
    const QString p = prefix(group);
    TraceDisplaySetting::read(s, p, d);
    d.ShowErrFrame = readSettingBool(s, p + QLatin1String("ShowErrFrame"), d.ShowErrFrame);
    return d;
}

BUS_DISPLAY_SETTING read(const QString &group)
{
    auto s = openSettings();
    return read(*s, group);
}

void write(QSettings &s, const QString &group, const BUS_DISPLAY_SETTING &d)
{
    const QString p = prefix(group);
    TraceDisplaySetting::write(s, p, d);
    s.setValue(p + QLatin1String("ShowErrFrame"), d.ShowErrFrame);
    // Writes the pending changes out now instead of leaving that to QSettings' own timing.
    s.sync();
}

void write(const QString &group, const BUS_DISPLAY_SETTING &d)
{
    auto s = openSettings();
    write(*s, group, d);
}

} // namespace BusDisplaySetting
