#include "candisplaysetting.h"

#include "appsettings.h"
#include "tracedisplaysetting.h"

#include <QSettings>

namespace {
const QString kPrefix = QStringLiteral("CANSetting/DisplaySetting/");
} // namespace

CAN_DISPLAY_SETTING readCANDisplaySetting(QSettings &s)
{
    CAN_DISPLAY_SETTING d;
    TraceDisplaySetting::read(s, kPrefix, d);
    d.ShowMask &= ~quint32(0x1C00); // bits 10..12 have no meaning in the CAN view
    return d;
}

CAN_DISPLAY_SETTING readCANDisplaySetting()
{
    auto s = openSettings();
    return readCANDisplaySetting(*s);
}

void writeCANDisplaySetting(QSettings &s, const CAN_DISPLAY_SETTING &d)
{
    TraceDisplaySetting::write(s, kPrefix, d);
    s.sync();
}

void writeCANDisplaySetting(const CAN_DISPLAY_SETTING &d)
{
    auto s = openSettings();
    writeCANDisplaySetting(*s, d);
}
