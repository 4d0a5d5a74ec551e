/*
 * Loads and stores the SIF display options; the overloads without a QSettings argument open the
 * program's settings and pass them on.
 */
#include "sifdisplaysetting.h"

#include "appsettings.h"
#include "tracedisplaysetting.h"

namespace {
const QString kPrefix = QStringLiteral("SifSetting/DisplaySetting/");
} // namespace

SIF_DISPLAY_SETTING readSifDisplaySetting(QSettings &s)
{
    SIF_DISPLAY_SETTING d;
    TraceDisplaySetting::read(s, kPrefix, d);
    // The fallback is the struct's own initial value, so a missing key leaves the default.
    d.ShowErrFrame = s.value(kPrefix + QLatin1String("ShowErrFrame"), d.ShowErrFrame).toBool();
    return d;
}

SIF_DISPLAY_SETTING readSifDisplaySetting()
{
    auto s = openSettings();
    return readSifDisplaySetting(*s);
}

bool writeSifDisplaySetting(QSettings &s, const SIF_DISPLAY_SETTING &d)
{
    TraceDisplaySetting::write(s, kPrefix, d);
    s.setValue(kPrefix + QLatin1String("ShowErrFrame"), d.ShowErrFrame);
    // Pending changes are written out first, so that status() can show a failed write.
    s.sync();
    return s.status() == QSettings::NoError;
}

bool writeSifDisplaySetting(const SIF_DISPLAY_SETTING &d)
{
    auto s = openSettings();
    return writeSifDisplaySetting(*s, d);
}
