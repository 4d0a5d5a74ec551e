#ifndef HUBDEVSETTINGS_H
#define HUBDEVSETTINGS_H

#include "devstate.h"

#include <QList>

class QSettings;

// The per-model copies of the devices' settings (modeltagmirror.h) in the
// main settings, the two send-list files and the curve-window lists.
namespace HubDevSettings {

// A new device list: each device's keys come back from its model's copy in
// the send-list files, and the curve-window lists follow the devices.
void restoreForDevices(const QList<DEV_STATE> &devices);
// Syncs `mainSettings` and copies every device's keys under its model tag in
// it and the send-list files; rebuilds the per-model curve-window lists.
void mirror(QSettings *mainSettings, const QList<DEV_STATE> &devices);

} // namespace HubDevSettings

#endif // HUBDEVSETTINGS_H
