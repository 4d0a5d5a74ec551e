#include "walkthroughstart.h"

#include "appsettings.h"
#include "englishui.h"
#include "fitcontents.h"
#include "helpers.h"
#include "layoutcheck.h"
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
    // Windows open as on the screen the layout check judges them on (the
    // offscreen screen is smaller).
    FitContents::setScreenSize(LayoutCheck::screen());
    Hub::registerBuiltInClasses();
    return true;
}

} // namespace Walkthrough
