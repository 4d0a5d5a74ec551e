/*
 * Loads and stores the SENT display settings, replacing out-of-range color indices and formats by
 * their defaults on loading. Both read overloads end in checkedSENTDisplaySetting, while the write
 * overloads store the values as given. The overloads without a QSettings argument open the
 * program's settings and pass them on.
 */
#include "sentdisplaysetting.h"
#include "logfile.h"

#include "appsettings.h"

#include <QColor>
#include <QDebug>

namespace {
const QString kGroup = QStringLiteral("SentSetting");
// Built from kGroup, so it must stay below it: globals of one source file are initialized in the
// order of their definition.
const QString kPrefix = BusDisplaySetting::prefix(kGroup);

void correct(qint32 &value, qint32 def, const char *name, QStringList *problems)
{
    // Formed before value is overwritten, so the log and the list show the refused number, not the
    // default.
    const QString line = QStringLiteral("%1%2 = %3").arg(kPrefix, QLatin1String(name)).arg(value);
    qCWarning(logWindow).noquote() << "SENT display setting out of range, default used:" << line;
    if (problems)
        *problems << line;
    value = def;
}

void checkColor(qint32 &index, qint32 def, const char *name, QStringList *problems)
{
    // Static, so Qt's list of color names is built for counting only once. An index equal to the
    // count is already out of range.
    static const int count = QColor::colorNames().size();
    if (index < 0 || index >= count)
        correct(index, def, name, problems);
}
} // namespace

// Works on its own copy, so the caller's settings stay as they were. Fields not tested here are
// returned unchanged, and problems may be null.
SENT_DISPLAY_SETTING checkedSENTDisplaySetting(SENT_DISPLAY_SETTING d, QStringList *problems)
{
    const SENT_DISPLAY_SETTING def;
    checkColor(d.GetMsgColorIndex, def.GetMsgColorIndex, "GetMsgColorIndex", problems);
    checkColor(d.SendMsgColorIndex, def.SendMsgColorIndex, "SendMsgColorIndex", problems);
    checkColor(d.GetMsgBackColorIndex, def.GetMsgBackColorIndex, "GetMsgBackColorIndex", problems);
    checkColor(d.SendMsgBackColorIndex, def.SendMsgBackColorIndex, "SendMsgBackColorIndex", problems);
    checkColor(d.ErrorMsgColorIndex, def.ErrorMsgColorIndex, "ErrorMsgColorIndex", problems);
    checkColor(d.ErrorMsgBackColorIndex, def.ErrorMsgBackColorIndex, "ErrorMsgBackColorIndex", problems);
    // Valid values are 0 to 3: a stored 4 or -1 becomes the default and adds one line to problems.
    if (d.TimeFormat < 0 || d.TimeFormat > 3)
        correct(d.TimeFormat, def.TimeFormat, "TimeFormat", problems);
    if (d.DataShowFormat < 0 || d.DataShowFormat > 3)
        correct(d.DataShowFormat, def.DataShowFormat, "DataShowFormat", problems);
    return d;
}

SENT_DISPLAY_SETTING readSENTDisplaySetting(QSettings &s, QStringList *problems)
{
    return checkedSENTDisplaySetting(BusDisplaySetting::read(s, kGroup), problems);
}

SENT_DISPLAY_SETTING readSENTDisplaySetting(QStringList *problems)
{
    auto s = openSettings();
    return readSENTDisplaySetting(*s, problems);
}

void writeSENTDisplaySetting(QSettings &s, const SENT_DISPLAY_SETTING &d)
{
    BusDisplaySetting::write(s, kGroup, d);
}

void writeSENTDisplaySetting(const SENT_DISPLAY_SETTING &d)
{
    auto s = openSettings();
    writeSENTDisplaySetting(*s, d);
}
