// Device calls: scan, open and close, information, time base, IP settings,
// user flash, parameter store, digital I/O, channel locks and delays.
#include "api.h"
#include "button.h"

#include <algorithm>
#include <cstring>
#include <iostream>

using namespace podsim;
using namespace podsim::detail;

namespace podsim {
namespace detail {

std::string joinArgs(std::initializer_list<long long> values)
{
    std::string s;
    for (long long v : values) {
        if (!s.empty())
            s += ", ";
        s += std::to_string(v);
    }
    return s;
}

} // namespace detail
} // namespace podsim

void bridgesAfterUserDataRead(uint32_t handle, uint8_t *buffer, uint32_t length); // bridges_flash.cpp
void autorunHostChanged(uint32_t handle);                                           // autorun.cpp

namespace {

const uint32_t kDefaultSize = PODLINK_USER_DATA_DEFAULT_SIZE;
const uint32_t kAreaBase = PODLINK_USER_DATA_AREA_BASE;
const uint32_t kAreaEnd = PODLINK_USER_DATA_AREA_END;
const uint32_t kEraseUnit = PODLINK_USER_DATA_ERASE_UNIT;
const uint32_t kUserArea1 = 0x08010000u;

// The flash bytes at address for length bytes, or nullptr when the range
// leaves the default area or the channel areas. Holds d.m.
uint8_t *flashAt(Device &d, uint32_t address, uint32_t length)
{
    if (uint64_t(address) + length <= kDefaultSize) {
        if (d.defaultFlash.empty())
            d.defaultFlash.assign(kDefaultSize, 0xFF);
        return d.defaultFlash.data() + address;
    }
    if (address >= kAreaBase && uint64_t(address) + length <= kAreaEnd) {
        if (d.areaFlash.empty())
            d.areaFlash.assign(kAreaEnd - kAreaBase, 0xFF);
        return d.areaFlash.data() + (address - kAreaBase);
    }
    return nullptr;
}

// A read or write of user flash: io(bytes) under the device lock, then 1;
// 0 for a missing buffer, a length above the I/O limit or a range outside
// the areas.
template <class Io>
int userDataIo(Device &d, uint32_t address, const void *buffer, uint32_t length, Io io)
{
    if ((!buffer && length) || length > PODLINK_USER_DATA_MAX_IO)
        return 0;
    std::lock_guard<std::mutex> g(d.m);
    uint8_t *p = flashAt(d, address, length);
    if (!p)
        return 0;
    io(p);
    return 1;
}

std::string ipText(const uint8_t a[4])
{
    return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." + std::to_string(a[3]);
}

int scanInto(Sim &s, int *handles, int capacity, bool network, const std::string &gateway)
{
    int n = 0;
    const int room = std::min(capacity, int(PODLINK_MAX_SCAN_HANDLES));
    std::shared_lock<std::shared_mutex> g(s.regMutex);
    for (uint32_t h : s.order) {
        if (n >= room)
            break;
        auto it = s.devices.find(h);
        if (it == s.devices.end())
            continue;
        const Device &d = *it->second;
        if (!d.present.load() || d.network != network)
            continue;
        if (network && d.desc.gateway != gateway && d.desc.gateway != "*")
            continue;
        handles[n++] = int(h);
    }
    return n;
}

} // namespace

extern "C" {

int DEV_ScanUsb(int *handles, int capacity)
{
    Call c("DEV_ScanUsb", -1, -1);
    c.args(std::to_string(capacity));
    if (c.faulted())
        return c.injected<int>();
    if (!handles || capacity <= 0)
        return c.ret(0);
    int latency;
    {
        std::shared_lock<std::shared_mutex> g(c.sim().regMutex);
        latency = c.sim().usbScanLatencyMs;
    }
    c.sim().delayMs(latency);
    int n = scanInto(c.sim(), handles, capacity, false, std::string());
    c.bytes(handles, size_t(n) * sizeof(int));
    return c.ret(n);
}

int NET_ScanDevice(const char *gateway, int *handles, int timeoutMs, int capacity)
{
    Call c("NET_ScanDevice", -1, -1);
    const std::string address = gateway ? gateway : "";
    c.args("\"" + address + "\", " + std::to_string(timeoutMs) + ", " + std::to_string(capacity));
    if (c.faulted())
        return c.injected<int>();
    if (!handles || capacity <= 0 || address.empty())
        return c.ret(0);
    int latency = -1;
    {
        std::shared_lock<std::shared_mutex> g(c.sim().regMutex);
        // An exact gateway wins over the wildcard "*", which answers any address.
        for (const auto &gw : c.sim().gateways)
            if (gw.address == address || (gw.address == "*" && latency < 0))
                latency = gw.latencyMs;
    }
    const int limit = std::max(0, timeoutMs);
    if (latency < 0 || latency > limit) {
        // Nobody answers in time: the scan waits out its time-out.
        c.sim().delayMs(std::min(limit, 5000));
        return c.ret(0);
    }
    c.sim().delayMs(latency);
    int n = scanInto(c.sim(), handles, capacity, true, address);
    c.bytes(handles, size_t(n) * sizeof(int));
    return c.ret(n);
}

static int openDevice(const char *name, int handle)
{
    Call c(name, hKey(handle), -1);
    const int r = deviceCall(c, handle, 0, [&](const std::shared_ptr<Device> &d) -> int {
        d->open.store(true);
        return 1;
    }, false);
    autorunHostChanged(uint32_t(handle)); // a stored image stops while a host has the adapter
    return r;
}

int DEV_OpenUsb(int handle) { return openDevice("DEV_OpenUsb", handle); }
int NET_ConnectDevice(int handle) { return openDevice("NET_ConnectDevice", handle); }

int NET_GetConnectState(int handle)
{
    Call c("NET_GetConnectState", hKey(handle), -1);
    return deviceCall(c, handle, 0, [](const std::shared_ptr<Device> &) { return 1; });
}

static int closeDevice(const char *name, int handle)
{
    Call c(name, hKey(handle), -1);
    if (c.faulted())
        return c.injected<int>();
    auto d = c.sim().device(uint32_t(handle));
    if (!d)
        return c.ret(0);
    noteDeviceClosing(name, d);
    d->open.store(false);
    d->stopAllChannels();
    autorunHostChanged(uint32_t(handle));
    return c.ret(1);
}

int DEV_CloseUsb(int handle) { return closeDevice("DEV_CloseUsb", handle); }
int NET_DisconnectDevice(int handle) { return closeDevice("NET_DisconnectDevice", handle); }

int DEV_ReconnectUsb(int handle)
{
    Call c("DEV_ReconnectUsb", hKey(handle), -1);
    return deviceCall(c, handle, 0, [&](const std::shared_ptr<Device> &d) -> int {
        {
            std::lock_guard<std::mutex> g(d->m);
            if (d->reconnectPolls > 0) {
                --d->reconnectPolls;
                return 0;
            }
        }
        d->open.store(true);
        return 1;
    }, false);
}

int DEV_GetDeviceInfo(int handle, DEV_INFO *info, char *functionText)
{
    Call c("DEV_GetDeviceInfo", hKey(handle), -1);
    return deviceCall(c, handle, 0, [&](const std::shared_ptr<Device> &d) -> int {
        if (!info)
            return 0;
        DEV_INFO v;
        std::memset(&v, 0, sizeof v);
        // A restart of the adapter's firmware rewrites these fields.
        std::lock_guard<std::mutex> g(d->m);
        const DeviceSetup &s = d->desc;
        std::strncpy(v.FirmwareName, s.firmwareName.c_str(), sizeof v.FirmwareName - 1);
        std::strncpy(v.BuildDate, s.buildDate.c_str(), sizeof v.BuildDate - 1);
        v.HardwareVersion = s.hardware;
        v.FirmwareVersion = s.firmware;
        char product[8];
        std::memset(product, ' ', sizeof product);
        std::memcpy(product, s.product.data(), std::min<size_t>(8, s.product.size()));
        for (int w = 0; w < 2; ++w)
            v.SerialNumber[w] = (uint32_t(uint8_t(product[4 * w])) << 24) |
                                (uint32_t(uint8_t(product[4 * w + 1])) << 16) |
                                (uint32_t(uint8_t(product[4 * w + 2])) << 8) | uint32_t(uint8_t(product[4 * w + 3]));
        v.SerialNumber[2] = s.serial;
        v.Functions = s.functions;
        std::memcpy(info, &v, sizeof v);
        if (functionText) {
            size_t n = std::min<size_t>(s.functionText.size(), PODLINK_FUNC_TEXT_MAX - 1);
            std::memcpy(functionText, s.functionText.data(), n);
            functionText[n] = '\0';
        }
        c.bytes(&v, sizeof v);
        return 1;
    });
}

int DEV_ResetTimestamp(int handle)
{
    Call c("DEV_ResetTimestamp", hKey(handle), -1);
    return deviceCall(c, handle, 0, [&](const std::shared_ptr<Device> &d) -> int {
        std::lock_guard<std::mutex> g(d->m);
        d->timeBaseMs = c.sim().clock.nowMs();
        return d->resetTimestampResult;
    });
}

int DEV_CorrectTimestamp(int handle)
{
    Call c("DEV_CorrectTimestamp", hKey(handle), -1);
    return deviceCall(c, handle, 0, [&](const std::shared_ptr<Device> &d) -> int {
        std::lock_guard<std::mutex> g(d->m);
        ++d->correctCount;
        return 1;
    });
}

int DEV_SetDeviceMode(int handle, uint8_t mode)
{
    Call c("DEV_SetDeviceMode", hKey(handle), -1);
    c.args(std::to_string(mode));
    return deviceCall(c, handle, 0, [&](const std::shared_ptr<Device> &d) -> int {
        std::lock_guard<std::mutex> g(d->m);
        d->deviceMode = mode;
        return 1;
    });
}

int DEV_ReadIpConfig(int handle, DEV_IP_CONFIG *config)
{
    Call c("DEV_ReadIpConfig", hKey(handle), -1);
    return deviceCall(c, handle, 0, [&](const std::shared_ptr<Device> &d) -> int {
        if (!config || !d->network)
            return 0;
        std::lock_guard<std::mutex> g(d->m);
        std::memcpy(config, &d->ip, sizeof d->ip);
        c.bytes(&d->ip, sizeof d->ip);
        c.args(ipText(d->ip.IPAddr) + ", " + ipText(d->ip.NetMask) + ", " + ipText(d->ip.GWAddr) + ", " +
               std::to_string(d->ip.StaticIP));
        return 1;
    });
}

int DEV_WriteIpConfig(int handle, const DEV_IP_CONFIG *config)
{
    Call c("DEV_WriteIpConfig", hKey(handle), -1);
    if (config) {
        c.bytes(config, sizeof *config);
        c.args(ipText(config->IPAddr) + ", " + ipText(config->NetMask) + ", " + ipText(config->GWAddr) + ", " +
               std::to_string(config->StaticIP));
    }
    return deviceCall(c, handle, 0, [&](const std::shared_ptr<Device> &d) -> int {
        if (!config || !d->network || config->StaticIP > 1)
            return 0;
        std::lock_guard<std::mutex> g(d->m);
        std::memcpy(&d->ip, config, sizeof d->ip);
        return 1;
    });
}

int DEV_EraseDefaultUserData(int handle)
{
    Call c("DEV_EraseDefaultUserData", hKey(handle), -1);
    return deviceCall(c, handle, 0, [&](const std::shared_ptr<Device> &d) -> int {
        std::lock_guard<std::mutex> g(d->m);
        d->defaultFlash.assign(kDefaultSize, 0xFF);
        return 1;
    });
}

int DEV_EraseUserData(int handle, uint32_t address)
{
    Call c("DEV_EraseUserData", hKey(handle), -1);
    c.args(hex32(address));
    if (c.faulted())
        return c.injected<int>();
    auto d = usable(c.sim(), handle);
    // User area 1 (0x08010000..0x0801FFFF) erases too; no write call reaches it.
    if (d && address >= kUserArea1 && address < kUserArea1 + 0x10000)
        return c.ret(1);
    if (!d || address < kAreaBase || address >= kAreaEnd)
        return c.ret(0);
    std::lock_guard<std::mutex> g(d->m);
    uint32_t unit = kAreaBase + ((address - kAreaBase) / kEraseUnit) * kEraseUnit;
    uint8_t *p = flashAt(*d, unit, kEraseUnit);
    std::memset(p, 0xFF, kEraseUnit);
    return c.ret(1);
}

int DEV_WriteUserData(int handle, uint32_t address, const uint8_t *data, uint32_t length)
{
    Call c("DEV_WriteUserData", hKey(handle), -1);
    c.args(hex32(address) + ", " + std::to_string(length));
    if (data && length)
        c.bytes(data, std::min<uint32_t>(length, 256));
    return deviceCall(c, handle, 0, [&](const std::shared_ptr<Device> &d) {
        return userDataIo(*d, address, data, length, [&](uint8_t *p) {
            for (uint32_t i = 0; i < length; ++i)
                p[i] &= data[i]; // programming clears bits only
        });
    });
}

int DEV_ReadUserData(int handle, uint32_t address, uint8_t *buffer, uint32_t length)
{
    Call c("DEV_ReadUserData", hKey(handle), -1);
    c.args(hex32(address) + ", " + std::to_string(length));
    return deviceCall(c, handle, 0, [&](const std::shared_ptr<Device> &d) {
        const int r = userDataIo(*d, address, buffer, length, [&](uint8_t *p) { std::memcpy(buffer, p, length); });
        if (r)
            bridgesAfterUserDataRead(uint32_t(handle), buffer, length);
        return r;
    });
}

// The largest block a key takes: PODLINK_PARAM_BLOCK_MAX, but 1280 bytes
// (64 entries of 20 bytes) for the stand-alone LIN slave schedules of the
// first and the other LIN channel.
static uint32_t paramBlockMax(uint32_t key)
{
    return key == 0x55AA0004u || key == 0x55AA0007u ? 1280u : uint32_t(PODLINK_PARAM_BLOCK_MAX);
}

int DEV_OpenParamStore(int handle)
{
    Call c("DEV_OpenParamStore", hKey(handle), -1);
    return deviceCall(c, handle, PODLINK_ERR_HANDLE, [&](const std::shared_ptr<Device> &d) -> int {
        std::lock_guard<std::mutex> g(d->m);
        if (!d->desc.paramStore)
            return PODLINK_ERR_UNSUPPORTED;
        d->paramOpen = true;
        return PODLINK_OK;
    });
}

int DEV_ReadParam(int handle, uint32_t key, uint8_t *buffer)
{
    Call c("DEV_ReadParam", hKey(handle), -1);
    c.args(hex32(key));
    return deviceCall(c, handle, PODLINK_ERR_HANDLE, [&](const std::shared_ptr<Device> &d) -> int {
        if (!buffer)
            return PODLINK_ERR_PARAM;
        std::lock_guard<std::mutex> g(d->m);
        if (!d->paramOpen)
            return PODLINK_ERR_STATE;
        auto it = d->params.find(key);
        if (it == d->params.end())
            return 0;
        if (!it->second.empty())
            std::memcpy(buffer, it->second.data(), it->second.size());
        c.bytes(it->second.data(), it->second.size());
        return int(it->second.size());
    });
}

int DEV_WriteParam(int handle, uint32_t key, const uint8_t *data, uint32_t length)
{
    Call c("DEV_WriteParam", hKey(handle), -1);
    c.args(hex32(key) + ", " + std::to_string(length));
    if (data && length)
        c.bytes(data, std::min<uint32_t>(length, paramBlockMax(key)));
    return deviceCall(c, handle, PODLINK_ERR_HANDLE, [&](const std::shared_ptr<Device> &d) -> int {
        if ((!data && length) || length > paramBlockMax(key))
            return PODLINK_ERR_PARAM;
        std::lock_guard<std::mutex> g(d->m);
        if (!d->paramOpen)
            return PODLINK_ERR_STATE;
        auto &block = d->params[key];
        block.clear();
        if (length)
            block.assign(data, data + length);
        return PODLINK_OK;
    });
}

int DEV_EraseParam(int handle, uint32_t key)
{
    Call c("DEV_EraseParam", hKey(handle), -1);
    c.args(hex32(key));
    return deviceCall(c, handle, PODLINK_ERR_HANDLE, [&](const std::shared_ptr<Device> &d) -> int {
        std::lock_guard<std::mutex> g(d->m);
        if (!d->paramOpen)
            return PODLINK_ERR_STATE;
        d->params.erase(key);
        return PODLINK_OK;
    });
}

static int dio(const char *name, int handle, uint32_t mask, int op)
{
    Call c(name, hKey(handle), -1);
    c.args(hex32(mask));
    return deviceCall(c, handle, PODLINK_ERR_HANDLE, [&](const std::shared_ptr<Device> &d) -> int {
        std::lock_guard<std::mutex> g(d->m);
        noteDioActivity(*d, op, mask);
        switch (op) {
        case 0:
            d->dioEnabled |= mask;
            return PODLINK_OK;
        case 1:
            d->dioOut |= mask & d->dioEnabled;
            return PODLINK_OK;
        case 2:
            d->dioOut &= ~(mask & d->dioEnabled);
            return PODLINK_OK;
        default:
            // Inputs read without DIO_Init as well.
            return int(d->dioIn & mask & 0x7FFFFFFFu);
        }
    });
}

int DIO_Init(int handle, uint32_t pinMask) { return dio("DIO_Init", handle, pinMask, 0); }
int DIO_SetPins(int handle, uint32_t pinMask) { return dio("DIO_SetPins", handle, pinMask, 1); }
int DIO_ResetPins(int handle, uint32_t pinMask) { return dio("DIO_ResetPins", handle, pinMask, 2); }
int DIO_ReadPins(int handle, uint32_t pinMask) { return dio("DIO_ReadPins", handle, pinMask, 3); }

int DEV_LockChannel(int handle, uint8_t channel)
{
    Call c("DEV_LockChannel", hKey(handle), channel);
    return deviceCall(c, handle, 0, [&](const std::shared_ptr<Device> &d) -> int {
        const auto me = std::this_thread::get_id();
        std::unique_lock<std::mutex> lk(d->lockM);
        bool ok = d->lockCv.wait_for(lk, std::chrono::seconds(1), [&] {
            auto it = d->locks.find(channel);
            return it == d->locks.end() || it->second.depth == 0 || it->second.owner == me;
        });
        if (!ok)
            return 0;
        ChannelLock &l = d->locks[channel];
        l.owner = me;
        ++l.depth;
        return 1;
    });
}

int DEV_UnlockChannel(int handle, uint8_t channel)
{
    Call c("DEV_UnlockChannel", hKey(handle), channel);
    if (c.faulted())
        return c.injected<int>();
    auto d = c.sim().device(uint32_t(handle));
    if (!d)
        return c.ret(0);
    {
        std::lock_guard<std::mutex> g(d->lockM);
        auto it = d->locks.find(channel);
        if (it == d->locks.end() || it->second.depth == 0 || it->second.owner != std::this_thread::get_id())
            return c.ret(0);
        if (--it->second.depth == 0)
            d->locks.erase(it);
    }
    d->lockCv.notify_all();
    return c.ret(1);
}

void DEV_DelayMs(uint32_t ms)
{
    Call c("DEV_DelayMs", -1, -1);
    c.args(std::to_string(ms));
    c.ret(0);
    if (c.faulted())
        return;
    c.sim().delayMs(ms);
}

} // extern "C"
