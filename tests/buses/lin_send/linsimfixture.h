#ifndef LINSIMFIXTURE_H
#define LINSIMFIXTURE_H

// Simulated adapters for the LIN send tests: a device whose LIN1 (master)
// and LIN2 (slave) are wired together at 19200 bit/s, both initialised, and
// its DEV_STATE as the device dock would hand it over.

#include "simdevice.h"

#include <QList>
#include <QtGlobal>

#include <cstring>
#include <vector>

namespace LinSimFixture {

constexpr uint32_t kHandle = 0x53010203; // KQV0503
constexpr int32_t kVirtualHandle = int32_t(0xFFFFFF01u);

inline DEV_STATE device(uint32_t handle = kHandle, uint32_t firmware = 0x01080001, uint32_t baud = 19200)
{
    podsim::DeviceSetup desc;
    desc.handle = handle;
    desc.product = "PODLCANF";
    desc.canChannels = 2;
    desc.linChannels = 4;
    desc.firmware = firmware;
    DEV_STATE d = SimDevice::open(desc);
    for (int ch = 0; ch < 2; ++ch) {
        fillLINPortDefaults(d, ch);
        d.LINConfig[ch].Baudrate = baud;
        d.LINConfig[ch].MasterMode = ch == 0 ? 1 : 0;
        d.LINConfig[ch].BreakLen = 13;
        d.LINConfig[ch].VbatOut = 1;
        if (LIN_EX_Init(d.DevHandle, uint8_t(ch), baud ? baud : 19200, d.LINConfig[ch].MasterMode) != 0)
            qFatal("LIN channel %d not started", ch);
        d.LINStartTime[ch] = LIN_EX_ReadStartTime(d.DevHandle, uint8_t(ch));
        d.LINChStarted[ch] = 1;
        d.LINChEnable[ch] = 1;
        d.LINChBusType[ch] = BUS_LIN;
    }
    prepareLINIDTable(d);
    return d;
}

// The demonstration device: no adapter behind it.
inline DEV_STATE virtualDevice()
{
    DEV_STATE d;
    d.DevHandle = kVirtualHandle;
    d.VirtualDevice = 1;
    d.ModelName = QStringLiteral("KQV0500");
    d.LINChannelNum = 2;
    for (int ch = 0; ch < 2; ++ch) {
        fillLINPortDefaults(d, ch);
        d.LINConfig[ch].Baudrate = 19200;
        d.LINConfig[ch].MasterMode = 1;
        d.LINConfig[ch].BreakLen = 13;
        d.LINChStarted[ch] = 1;
        d.LINChBusType[ch] = BUS_LIN;
        d.LINStartTime[ch] = podsim::nowUs() / 1000;
    }
    return d;
}

// Everything queued on a channel.
inline std::vector<LIN_EX_MSG> drain(const DEV_STATE &d, int ch)
{
    return SimDevice::drain<LIN_EX_MSG, 256>(
        [&](LIN_EX_MSG *buf, int n) { return LIN_EX_SlaveGetDataEx(d.DevHandle, uint8_t(ch), buf, n); });
}

// The record counts of every call of `function` (its first argument after
// handle and channel).
inline QList<int> callCounts(const std::string &function)
{
    QList<int> out;
    for (const podsim::CallRecord &c : podsim::callLog(function))
        out << std::stoi(c.args);
    return out;
}

inline QList<LIN_EX_MSG> callRecords(const podsim::CallRecord &c)
{
    QList<LIN_EX_MSG> out;
    const size_t n = c.bytes.size() / sizeof(LIN_EX_MSG);
    for (size_t i = 0; i < n; ++i) {
        LIN_EX_MSG m;
        std::memcpy(&m, c.bytes.data() + i * sizeof m, sizeof m);
        out << m;
    }
    return out;
}

} // namespace LinSimFixture

#endif // LINSIMFIXTURE_H
