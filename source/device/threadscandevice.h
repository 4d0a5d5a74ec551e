#ifndef THREADSCANDEVICE_H
#define THREADSCANDEVICE_H

#include "devstate.h"

#include <QList>
#include <QSettings>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

// Finds the adapters attached over USB and those reachable over the network,
// opens them, identifies each new device's model and channel counts, loads
// its settings, and hands the device list over twice: after the USB phase
// and after the network phase (ScanDeviceEnded).
//
// One object serves one scan: the device dock constructs it over a copy of
// its list, optionally sets the reload flag, and starts it once. The thread
// works on its own copy of the list only; every adapter call of a scan runs
// in the scan thread.
//
// The settings loaders (readSettingsFromFile, loadDevSettingsFromFile) may
// also be called from the GUI thread, also while this object's scan runs:
// each call opens a settings object of its own.
class ThreadScanDevice : public QThread
{
    Q_OBJECT

public:
    // Size of a phase's handle buffer; a search that reports more devices is
    // cut to this many.
    static constexpr int MaxScanHandles = 60;
    // The longest a network search waits, in ms.
    static constexpr int NetScanTimeOutMs = 3000;

    explicit ThreadScanDevice(QList<DEV_STATE> DevStateList, QObject *parent = nullptr);
    ~ThreadScanDevice() override;

    // Starts the scan (priority inherited from the caller). Does nothing
    // while the scan runs.
    void startScan();
    // Sets the network address, then starts the scan. Does nothing while the
    // scan runs.
    void startNetScan(QString address);
    // When set, devices already in the list read their settings from the
    // file again when a phase finds them. Set it before starting.
    void setReloadSettings(bool reload);

    // readSettingsFromFile, then the decoder and plug-in files named for the
    // record's channels. Any thread may call it.
    void loadDevSettingsFromFile(DEV_STATE *devState);

    // One phase: 0 for USB, any other value for network. Called by run.
    void scanDevice(int type);

signals:
    void ScanDeviceEnded(QList<DEV_STATE> DevStateList);

protected:
    void run() override;

private:
    // The working list: the list given to the constructor, changed by each
    // phase. Touched only by the scan thread once it has started.
    QList<DEV_STATE> DevStateList;
    // Address text of the network phase; empty unless startNetScan set it.
    QString NetAddress;
    std::atomic<bool> ReloadSettings{false};
    // The scan's own object on the main settings file, used for the mirror
    // and restore steps. It exists only while run executes and lives in the
    // scan thread.
    std::unique_ptr<QSettings> pSettings;
};

#endif // THREADSCANDEVICE_H
