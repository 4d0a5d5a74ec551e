#ifndef ADAPTERBACK_H
#define ADAPTERBACK_H

// The moment an adapter that was pulled from its port runs its channels
// again: the device dock has reconnected it and set up its started channels
// as they were (DeviceService::reinitAfterReconnect). What the adapter held
// by itself (a schedule, a list it plays, a PWM output) went with the pull;
// a window whose work was such asks for it again when it hears this, or ends
// that work, shows it stopped and says why.
//
// The dock emits in the GUI thread, after it announced the device's new
// record (DevStateChanged); windows connect directly. Lives in the lowest
// layer so that send pages and tool windows of every layer can listen.

#include <QObject>

namespace AdapterBack {

class Notifier : public QObject
{
    Q_OBJECT

signals:
    // The channels of the adapter `handle` run again after a replug.
    void channelsBack(int handle);
};

// The one notifier of the program (never deleted).
Notifier *notifier();

} // namespace AdapterBack

#endif // ADAPTERBACK_H
