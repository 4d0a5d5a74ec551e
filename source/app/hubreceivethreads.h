#ifndef HUBRECEIVETHREADS_H
#define HUBRECEIVETHREADS_H

#include "devstate.h"
#include "hubregistry.h"

#include <QList>

#include <array>

class QObject;
class ReceiveThread;

// The hub's receive threads: one per family and device, created from the
// registry when a device's channels start, connected to the hub's relays,
// and ended with the program. The threads have no Qt parent: this part
// owns them.
class HubReceiveThreads
{
public:
    // `hub` sends the device list and pause flags and takes the records;
    // `deviceDock` hears of a device a thread could not reconnect (may be null).
    HubReceiveThreads(QObject *hub, QObject *deviceDock);
    ~HubReceiveThreads();
    HubReceiveThreads(const HubReceiveThreads &) = delete;
    HubReceiveThreads &operator=(const HubReceiveThreads &) = delete;

    // The families' threads of a device whose channels were started.
    void startFor(const DEV_STATE &state);
    // Starts (or reuses or restarts) the family's thread for the device;
    // true when a new thread was created and started.
    bool start(Hub::ThreadFamily family, const DEV_STATE &state);

    // The thread of a family for a device, or null.
    ReceiveThread *thread(Hub::ThreadFamily family, int devHandle) const;
    // Number of threads of a family (one per device started).
    int count(Hub::ThreadFamily family) const;
    // Every thread of a family.
    QList<ReceiveThread *> threads(Hub::ThreadFamily family) const;

    // Asks every thread to end; does not wait.
    void stopAll();
    // Waits for every thread, all together at most timeoutMs, and deletes
    // each that has ended (its end stops its channels' reception); one
    // still running is logged and kept.
    void endAll(int timeoutMs);
    // Waits for every thread without a bound and deletes it.
    void deleteAll();

private:
    struct Entry
    {
        int devHandle;
        ReceiveThread *thread;
    };

    QObject *m_hub;
    QObject *m_deviceDock;
    std::array<QList<Entry>, Hub::kThreadFamilyCount> m_lists;
};

#endif // HUBRECEIVETHREADS_H
