#include "walkthroughstart.h"

#include "appsettings.h"
#include "englishui.h"
#include "helpers.h"
#include "hubregistry.h"
#include "metatypes.h"

#include <QSettings>

namespace Walkthrough {

namespace {

void start(bool english)
{
    registerCoreMetaTypes();
    initConfigDir();
    resetDataCacheDir();
    auto s = openSettings();
    if (english)
        s->setValue(QStringLiteral("language"), QStringLiteral("English"));
    for (const char *key : {"Ferrolyzer/AutoFullScreen", "Ferrolyzer/AutoSoftwareUpdate", "Ferrolyzer/AutoFirmwareUpdate"})
        s->setValue(QLatin1String(key), false);
    s->sync();
}

} // namespace

void prepareStart()
{
    start(false);
    Hub::registerBuiltInClasses();
}

bool prepareEnglishStart()
{
    start(true);
    if (!EnglishUi::install())
        return false;
    Hub::registerBuiltInClasses();
    return true;
}

} // namespace Walkthrough
