#include "threadscandevice.h"

#include "appsettings.h"
#include "devicesettings.h"
#include "helpers.h"
#include "logfile.h"
#include "modelidentification.h"
#include "modeltagmirror.h"
#include "podlink.h"

#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>

namespace {

// Device functions of the adapter library report success by a nonzero low
// byte of their result.
bool succeeded(int result)
{
    return (result & 0xFF) != 0;
}

QString hex8(int32_t handle)
{
    return QStringLiteral("%1").arg(static_cast<quint32>(handle), 8, 16, QLatin1Char('0')).toUpper();
}

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

int indexOfHandle(const QList<DEV_STATE> &list, int32_t handle)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).DevHandle == handle)
            return i;
    }
    return -1;
}

} // namespace

ThreadScanDevice::ThreadScanDevice(QList<DEV_STATE> DevStateList, QObject *parent)
    : QThread(parent)
    , DevStateList(std::move(DevStateList))
{
}

ThreadScanDevice::~ThreadScanDevice()
{
    // A thread object must not go away while its thread runs.
    wait();
}

void ThreadScanDevice::startScan()
{
    if (isRunning())
        return;
    start(QThread::InheritPriority);
}

void ThreadScanDevice::startNetScan(QString address)
{
    if (isRunning())
        return;
    NetAddress = std::move(address);
    start(QThread::InheritPriority);
}

void ThreadScanDevice::setReloadSettings(bool reload)
{
    ReloadSettings = reload;
}

void ThreadScanDevice::loadDevSettingsFromFile(DEV_STATE *devState)
{
    if (!devState)
        return;
    // A settings object of its own for every call: the GUI thread may load a
    // device while this object's scan runs in the scan thread.
    const std::unique_ptr<QSettings> settings = openSettings();
    readDevSettingsFromFile(*settings, devState);
    loadDevDecoderFiles(*settings, devState);
}

void ThreadScanDevice::run()
{
    pSettings = openSettings();

    scanDevice(0);
    emit ScanDeviceEnded(DevStateList);
    scanDevice(1);
    emit ScanDeviceEnded(DevStateList);

    pSettings.reset();
}

void ThreadScanDevice::scanDevice(int type)
{
    // run() provides the scan's settings object; a phase called on its own
    // uses one of its own for the phase.
    std::unique_ptr<QSettings> phaseSettings;
    if (!pSettings)
        phaseSettings = openSettings();
    QSettings *settings = pSettings ? pSettings.get() : phaseSettings.get();

    // 1. Search.
    int handles[MaxScanHandles] = {};
    QElapsedTimer timer;
    timer.start();
    int n = 0;
    if (type == 0) {
        n = DEV_ScanUsb(handles, MaxScanHandles);
    } else {
        const QByteArray address = NetAddress.toLatin1();
        n = NET_ScanDevice(address.constData(), handles, NetScanTimeOutMs, MaxScanHandles);
    }
    qCDebug(logAdapter).noquote()
        << QStringLiteral("Device scan took %1 ms and found %2 devices").arg(timer.nsecsElapsed() / 1.0e6).arg(n);
    if (n > MaxScanHandles) {
        qCWarning(logAdapter) << "ScanDevice reported" << n << "devices, only the first" << MaxScanHandles
                              << "are used";
        n = MaxScanHandles;
    }

    // 2. Mirror every listed device's keys under its model tag.
    for (const DEV_STATE &dev : qAsConst(DevStateList))
        copyDevKeysToModelTag(settings, static_cast<quint32>(dev.DevHandle));

    // 3. Re-open the known devices; those that do not answer leave the list.
    const QList<DEV_STATE> snapshot = DevStateList;
    for (const DEV_STATE &dev : snapshot) {
        const int32_t h = dev.DevHandle;
        const int result = isNetworkHandle(h) ? NET_ConnectDevice(h) : DEV_OpenUsb(h);
        if (succeeded(result)) {
            const int i = indexOfHandle(DevStateList, h);
            if (i >= 0)
                DevStateList[i].DevOpened = 1;
        } else {
            DevStateList.removeOne(dev);
        }
    }

    // 4. Visit the found handles.
    for (int i = 0; i < n; ++i) {
        const int32_t h = handles[i];
        const int known = indexOfHandle(DevStateList, h);
        if (known >= 0) {
            if (ReloadSettings) {
                const bool restored = restoreDevKeysFromModelTag(settings, static_cast<quint32>(h));
                qCDebug(logAdapter).noquote()
                    << QStringLiteral("Settings of adapter %1 (model tag %2) reloaded, restored from the model: %3")
                           .arg(static_cast<quint32>(h))
                           .arg(modelTag(static_cast<quint32>(h)), boolText(restored));
                loadDevSettingsFromFile(&DevStateList[known]);
            }
            continue;
        }

        qCDebug(logAdapter).noquote() << QStringLiteral("Opening new adapter ") + hex8(h);
        bool opened = false;
        if (isNetworkHandle(h)) {
            opened = succeeded(NET_ConnectDevice(h));
            qCDebug(logAdapter).noquote() << QStringLiteral("Connecting the network device ") + boolText(opened);
        } else {
            opened = succeeded(DEV_OpenUsb(h));
        }
        if (!opened) {
            qCDebug(logAdapter) << "Open Device Error!";
            continue;
        }

        DEV_INFO info{};
        char functionText[256] = {};
        const bool gotInfo = succeeded(DEV_GetDeviceInfo(h, &info, functionText));
        qCDebug(logAdapter).noquote() << QStringLiteral("Reading the device information ") + boolText(gotInfo);
        if (!gotInfo)
            continue; // stays open in the adapter library, but is not listed

        DEV_STATE dev;
        for (int c = 0; c < 4; ++c)
            dev.LINChBusType[c] = BUS_LIN;
        dev.DevHandle = h;
        dev.DevOpened = 1;
        dev.VirtualDevice = 0;
        dev.DeviceInfo = info;

        const DeviceModel model = identifyDeviceModel(info, h);
        dev.ModelName = model.ModelName;
        dev.CANFDSupport = model.CANFDSupport;
        dev.CANChannelNum = model.CANChannelNum;
        dev.LINChannelNum = model.LINChannelNum;
        dev.PWMChannelNum = model.PWMChannelNum;
        dev.SENTChannelNum = model.SENTChannelNum;
        dev.SIFChannelNum = model.SIFChannelNum;

        // A new device without keys of its own starts with the settings last
        // used by a device of its model.
        restoreDevKeysFromModelTag(settings, static_cast<quint32>(h));
        loadDevSettingsFromFile(&dev);
        prepareLINIDTable(dev);

        // Firmware newer than 1.6.8, not in boot mode: restart the time base.
        if (static_cast<int32_t>(info.FirmwareVersion) > 0x01060008 && (info.Functions & 1u) == 0) {
            DEV_ResetTimestamp(h);
            qCDebug(logAdapter) << "The device's time stamp was reset";
        }

        DevStateList.append(dev);
        qCDebug(logAdapter).noquote() << QStringLiteral("Add dev %1 to list").arg(hex8(h));
    }

    qCDebug(logAdapter).noquote() << QStringLiteral("Scan Device End,Get Device Num:%1").arg(DevStateList.size());
}
