#include "devicelimitsprompt.h"

#include "logfile.h"
#include "prompter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QWidget>

namespace DeviceLimitsPrompt {

bool refused(QWidget *parent, const DeviceLimits::Report &lacks)
{
    if (lacks.isEmpty())
        return false;
    const QString text = lacks.text();
    qCWarning(logSend).noquote() << (parent ? parent->metaObject()->className() : "?")
                                 << "send refused, beyond the device:"
                                 << QString(text).replace(QLatin1Char('\n'), QLatin1String("; "));
    Prompter::warning(parent, QCoreApplication::translate("DeviceLimits", "警告"), text);
    return true;
}

} // namespace DeviceLimitsPrompt
