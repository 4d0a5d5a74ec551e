#include "hubdevsettings.h"

#include "appsettings.h"
#include "modeltagmirror.h"

#include <QSettings>

#include <memory>

namespace HubDevSettings {

void restoreForDevices(const QList<DEV_STATE> &devices)
{
    {
        const std::unique_ptr<QSettings> canSendList = openSettings(QStringLiteral("CANSendList.ini"));
        const std::unique_ptr<QSettings> linSendList = openSettings(QStringLiteral("LINSendList.ini"));
        for (const DEV_STATE &dev : devices) {
            restoreDevKeysFromModelTag(canSendList.get(), quint32(dev.DevHandle));
            restoreDevKeysFromModelTag(linSendList.get(), quint32(dev.DevHandle));
        }
    }
    QList<int> handles;
    handles.reserve(devices.size());
    for (const DEV_STATE &dev : devices)
        handles << dev.DevHandle;
    {
        const std::unique_ptr<QSettings> canWaves = openSettings(QStringLiteral("CANShowWaveWindow.ini"));
        updateWindowListsForDevices(canWaves.get(), handles);
    }
    {
        const std::unique_ptr<QSettings> linWaves = openSettings(QStringLiteral("LINShowWaveWindow.ini"));
        updateWindowListsForDevices(linWaves.get(), handles);
    }
}

void mirror(QSettings *mainSettings, const QList<DEV_STATE> &devices)
{
    mainSettings->sync();
    const std::unique_ptr<QSettings> canSendList = openSettings(QStringLiteral("CANSendList.ini"));
    const std::unique_ptr<QSettings> linSendList = openSettings(QStringLiteral("LINSendList.ini"));
    const std::unique_ptr<QSettings> canWaves = openSettings(QStringLiteral("CANShowWaveWindow.ini"));
    const std::unique_ptr<QSettings> linWaves = openSettings(QStringLiteral("LINShowWaveWindow.ini"));
    for (const DEV_STATE &dev : devices) {
        const quint32 handle = quint32(dev.DevHandle);
        copyDevKeysToModelTag(mainSettings, handle);
        copyDevKeysToModelTag(canSendList.get(), handle);
        copyDevKeysToModelTag(linSendList.get(), handle);
    }
    rekeyWindowLists(canWaves.get());
    rekeyWindowLists(linWaves.get());
}

} // namespace HubDevSettings
