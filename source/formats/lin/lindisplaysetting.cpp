/*
 * Loads and stores the LIN trace display options under one key prefix. TraceDisplaySetting handles
 * the common fields and ShowErrFrame is added here; the overloads without a QSettings open the
 * settings and forward to the others.
 */
#include "lindisplaysetting.h"

#include "appsettings.h"
#include "tracedisplaysetting.h"

namespace {
const QString kPrefix = QStringLiteral("LINSetting/DisplaySetting/");
} // namespace

LIN_DISPLAY_SETTING readLINDisplaySetting(QSettings &s)
{
    LIN_DISPLAY_SETTING d;
    TraceDisplaySetting::read(s, kPrefix, d);
    // The struct's own initialiser is the fallback when the key is missing.
    d.ShowErrFrame = s.value(kPrefix + QLatin1String("ShowErrFrame"), d.ShowErrFrame).toBool();
    return d;
}

LIN_DISPLAY_SETTING readLINDisplaySetting()
{
    auto s = openSettings();
    return readLINDisplaySetting(*s);
}

void writeLINDisplaySetting(QSettings &s, const LIN_DISPLAY_SETTING &d)
{
    TraceDisplaySetting::write(s, kPrefix, d);
    s.setValue(kPrefix + QLatin1String("ShowErrFrame"), d.ShowErrFrame);
    s.sync();
}

void writeLINDisplaySetting(const LIN_DISPLAY_SETTING &d)
{
    auto s = openSettings();
    writeLINDisplaySetting(*s, d);
}
