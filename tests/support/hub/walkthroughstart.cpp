#include "walkthroughstart.h"

#include "appsettings.h"
#include "englishui.h"
#include "helpers.h"
#include "hubregistry.h"
#include "metatypes.h"

#include <QSettings>

namespace Walkthrough {

bool prepareEnglishStart()
{
    registerCoreMetaTypes();
    initConfigDir();
    resetDataCacheDir();
    auto s = openSettings();
    s->setValue(QStringLiteral("language"), QStringLiteral("English"));
    for (const char *key : {"Ferrolyzer/AutoFullScreen", "Ferrolyzer/AutoSoftwareUpdate", "Ferrolyzer/AutoFirmwareUpdate"})
        s->setValue(QLatin1String(key), false);
    s->sync();
    if (!EnglishUi::install())
        return false;
    Hub::registerBuiltInClasses();
    return true;
}

} // namespace Walkthrough
