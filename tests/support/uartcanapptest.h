#ifndef UARTCANAPPTEST_H
#define UARTCANAPPTEST_H

// The program with the default scenario's multi-protocol adapter (the
// UART-CAN family's peer hangs on its CAN1-CAN2 bus) for the tests of the
// UART-CAN family's views (header only; include it where the app, the
// device service and the simulator are on the path).

#include "appsettings.h"
#include "deviceservice.h"
#include "devstate.h"
#include "helpers.h"
#include "hubregistry.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "podlink_sim_uartbus.h"

#include <QList>
#include <QString>

#include <memory>

namespace UartCanAppTest {

const qint32 kHandle = 0x55020301; // the default scenario's multi-protocol adapter

// Once per test program: meta types, fresh settings without full screen and
// update checks, the hub's classes.
inline void prepareApp()
{
    registerCoreMetaTypes();
    initConfigDir();
    resetDataCacheDir();
    auto s = openSettings();
    for (const char *key : {"Ferrolyzer/AutoFullScreen", "Ferrolyzer/AutoSoftwareUpdate",
                            "Ferrolyzer/AutoFirmwareUpdate"})
        s->setValue(QLatin1String(key), false);
    s->sync();
    Hub::registerBuiltInClasses();
}

// Before a test: an empty simulator without UART bus faults, the device
// service's timings and clock as at start.
inline void resetBeforeTest()
{
    podsim::reset();
    podsim::setUartBusFaults(0);
    DeviceService::resetTimingsAndClock();
}

// After a test: the same, the simulator emptied last.
inline void resetAfterTest()
{
    podsim::setUartBusFaults(0);
    DeviceService::resetTimingsAndClock();
    podsim::reset();
}

// The adapter's state with both channels of `busType` started;
// initChannel(d, ch) configures channel ch in `d` and in the adapter and
// returns the channel's start time.
template <class InitChannel>
DEV_STATE classicDevice(quint8 busType, InitChannel initChannel)
{
    DEV_STATE d;
    d.DevHandle = kHandle;
    d.ModelName = QString::fromStdString(podsim::modelName(quint32(kHandle)));
    d.CANChannelNum = 2;
    d.DevOpened = 1;
    for (int ch = 0; ch < 2; ++ch) {
        d.CANStartTime[ch] = initChannel(d, ch);
        d.CANBusType[ch] = busType;
        d.CANChStarted[ch] = 1;
    }
    return d;
}

// The main window on device `d`, started, without the device manager's
// links (the test drives the device).
inline std::unique_ptr<MainWindow> startWindow(const DEV_STATE &d)
{
    auto w = std::make_unique<MainWindow>();
    QObject::disconnect(w->deviceManager(), nullptr, w.get(), nullptr);
    w->on_DevStateChanged(QList<DEV_STATE>{d});
    w->on_DevStartGetData(d);
    return w;
}

} // namespace UartCanAppTest

#endif // UARTCANAPPTEST_H
