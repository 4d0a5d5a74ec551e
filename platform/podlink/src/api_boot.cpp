// Firmware calls: firmware files, the adapter's own bootloader (jump,
// erase, write, digest check), the hardware information, the output pins and
// the UART links to the SENT modules.
#include "api.h"
#include "boot.h"

#include <algorithm>
#include <cstring>

using namespace podsim;
using namespace podsim::detail;

namespace podsim {
namespace detail {

std::shared_ptr<BootData> bootDataOf(Device &d)
{
    std::lock_guard<std::mutex> g(d.m);
    if (!d.boot) {
        d.boot = std::make_shared<BootData>();
        d.boot->modules.resize(size_t(sentModuleCount(d.handle)));
    }
    return d.boot;
}

int sentModuleCount(uint32_t handle)
{
    if (!(handle & 0x800000u))
        return 0;
    return (handle >> 24) == 0x53 ? 2 : 4;
}

uint32_t appStartOf(uint32_t handle)
{
    return (handle >> 24) == 0x54 ? 0x08040000u : 0x08020000u;
}

} // namespace detail
} // namespace podsim

namespace {

// The model code of the images an adapter runs: the KQV0401, 0402, 0403 and
// 0405 share one image (0x41); every other family has its own.
uint8_t familyOf(uint32_t handle)
{
    const uint8_t b = uint8_t(handle >> 24);
    return (b == 0x41 || b == 0x42 || b == 0x43 || b == 0x45) ? 0x41 : b;
}

bool inBootloader(Device &d)
{
    std::lock_guard<std::mutex> g(d.m);
    return d.desc.functions & 1u;
}

// Flash bytes [address, address + length) of the adapter, or null outside
// the flash. Holds bd.m.
uint8_t *flashRange(BootData &bd, uint32_t address, uint32_t length)
{
    if (address < PODLINK_BOOT_ADDRESS || uint64_t(address) + length > PODLINK_APP_FLASH_END)
        return nullptr;
    if (bd.flash.empty())
        bd.flash.assign(PODLINK_APP_FLASH_END - PODLINK_BOOT_ADDRESS, 0xFF);
    return bd.flash.data() + (address - PODLINK_BOOT_ADDRESS);
}

// The adapter restarts: it leaves the bus at once and comes back after ms
// (never when negative) running its bootloader or the given application.
void restart(Sim &s, const std::shared_ptr<Device> &d, int ms, bool toBoot, const APP_DESCRIPTOR *app)
{
    d->present.store(false);
    d->open.store(false);
    d->stopAllChannels();
    if (ms < 0)
        return;
    APP_DESCRIPTOR desc{};
    const bool haveApp = app != nullptr;
    if (app)
        desc = *app;
    std::weak_ptr<Device> w = d;
    s.sched.post(s.clock.nowUs() + int64_t(ms) * 1000, [w, toBoot, haveApp, desc](int64_t) {
        auto dev = w.lock();
        if (!dev)
            return;
        {
            std::lock_guard<std::mutex> g(dev->m);
            if (toBoot) {
                dev->desc.functions |= 1u;
            } else {
                dev->desc.functions &= ~1u;
                if (haveApp) {
                    dev->desc.firmware = desc.Version;
                    dev->desc.firmwareName = desc.FirmwareName;
                    dev->desc.buildDate = desc.BuildDate;
                }
            }
        }
        dev->present.store(true);
    });
}

std::string hexArgs(std::initializer_list<uint32_t> values)
{
    std::string s;
    for (uint32_t v : values) {
        if (!s.empty())
            s += ", ";
        s += hex32(v);
    }
    return s;
}

} // namespace

extern "C" {

int BOOT_CheckFirmwareFile(const char *path)
{
    Call c("BOOT_CheckFirmwareFile", -1, -1);
    c.args(path ? std::string("\"") + path + "\"" : std::string("null"));
    if (c.faulted())
        return c.injected<int>();
    std::vector<uint8_t> bytes;
    if (!readFileBytes(path, &bytes))
        return c.ret(0);
    return c.ret(inspectFirmwareFile(bytes).valid ? 1 : 0);
}

int BOOT_ReadFirmwareHeader(const char *path, FIRMWARE_HEADER *header)
{
    Call c("BOOT_ReadFirmwareHeader", -1, -1);
    c.args(path ? std::string("\"") + path + "\"" : std::string("null"));
    if (c.faulted())
        return c.injected<int>();
    std::vector<uint8_t> bytes;
    if (!header || !readFileBytes(path, &bytes))
        return c.ret(0);
    const FirmwareFile f = inspectFirmwareFile(bytes);
    if (!f.hasHeader)
        return c.ret(0);
    *header = f.header;
    c.bytes(header, sizeof *header);
    return c.ret(1);
}

int BOOT_JumpTo(int handle, uint32_t address)
{
    Call c("BOOT_JumpTo", hKey(handle), -1);
    c.args(hex32(address));
    return deviceCall(c, handle, 0, [&](const std::shared_ptr<Device> &d) -> int {
        auto bd = bootDataOf(*d);
        const uint32_t appStart = appStartOf(uint32_t(handle));
        if (address == PODLINK_BOOT_ADDRESS) {
            int ms;
            bool ignore;
            {
                std::lock_guard<std::mutex> g(bd->m);
                ++bd->jumps;
                ms = bd->toBootMs;
                ignore = bd->ignoreBootJump;
            }
            // An adapter that ignores the jump restarts into the application it ran.
            const bool wasBoot = inBootloader(*d);
            restart(c.sim(), d, ms, ignore ? wasBoot : true, nullptr);
            return 1;
        }
        if (address != appStart)
            return 0;
        APP_DESCRIPTOR app{};
        bool runs;
        int ms;
        {
            std::lock_guard<std::mutex> g(bd->m);
            ++bd->jumps;
            ms = bd->toAppMs;
            const uint8_t *image = flashRange(*bd, appStart, sizeof app);
            runs = bd->checked && bd->checkedLength >= sizeof app && descriptorOf(image, sizeof app, &app)
                && app.Model == familyOf(uint32_t(handle));
        }
        if (!inBootloader(*d)) {
            restart(c.sim(), d, ms, false, nullptr); // the application restarts itself
            return 1;
        }
        restart(c.sim(), d, ms, !runs, runs ? &app : nullptr);
        return 1;
    });
}

int BOOT_EraseFirmware(int handle, uint32_t start, uint32_t end)
{
    Call c("BOOT_EraseFirmware", hKey(handle), -1);
    c.args(hexArgs({start, end}));
    return deviceCall(c, handle, 0, [&](const std::shared_ptr<Device> &d) -> int {
        if (!inBootloader(*d) || start >= end || start < appStartOf(uint32_t(handle)))
            return 0;
        auto bd = bootDataOf(*d);
        std::lock_guard<std::mutex> g(bd->m);
        uint8_t *p = flashRange(*bd, start, end - start);
        if (!p)
            return 0;
        std::memset(p, 0xFF, end - start);
        bd->written = 0;
        bd->digestWritten = false;
        bd->checked = false;
        return 1;
    });
}

int BOOT_WriteFirmware(int handle, uint32_t address, const uint8_t *data, uint32_t length, uint8_t flag)
{
    Call c("BOOT_WriteFirmware", hKey(handle), -1);
    c.args(hex32(address) + ", " + std::to_string(length) + ", " + std::to_string(flag));
    if (data && length)
        c.bytes(data, std::min<uint32_t>(length, 16));
    return deviceCall(c, handle, 0, [&](const std::shared_ptr<Device> &d) -> int {
        if (!data || length == 0 || !inBootloader(*d) || address < appStartOf(uint32_t(handle)))
            return 0;
        if (flag == 0 && length != 16)
            return 0;
        auto bd = bootDataOf(*d);
        std::lock_guard<std::mutex> g(bd->m);
        uint8_t *p = flashRange(*bd, address, length);
        if (!p)
            return 0;
        // Flash programs erased bytes only.
        for (uint32_t i = 0; i < length; ++i)
            if ((p[i] & data[i]) != data[i])
                return 0;
        for (uint32_t i = 0; i < length; ++i)
            p[i] &= data[i];
        if (flag == 0) {
            std::memcpy(bd->digest.data(), data, 16);
            bd->digestWritten = true;
        } else {
            bd->written += length;
        }
        bd->checked = false;
        return 1;
    });
}

int BOOT_CheckMD5(int handle, uint32_t start, uint32_t length)
{
    Call c("BOOT_CheckMD5", hKey(handle), -1);
    c.args(hex32(start) + ", " + std::to_string(length));
    return deviceCall(c, handle, 0, [&](const std::shared_ptr<Device> &d) -> int {
        if (!inBootloader(*d))
            return 0;
        auto bd = bootDataOf(*d);
        std::lock_guard<std::mutex> g(bd->m);
        const uint8_t *p = flashRange(*bd, start, length);
        if (!p || !bd->digestWritten || start != appStartOf(uint32_t(handle)))
            return 0;
        const auto digest = md5Of(p, length);
        bd->checked = digest == bd->digest;
        bd->checkedLength = bd->checked ? length : 0;
        return bd->checked ? 1 : 0;
    });
}

int DEV_GetHardwareInfo(int handle, HARDWARE_INFO *info)
{
    Call c("DEV_GetHardwareInfo", hKey(handle), -1);
    return deviceCall(c, handle, 0, [&](const std::shared_ptr<Device> &d) -> int {
        if (!info)
            return 0;
        HARDWARE_INFO v;
        std::memset(&v, 0, sizeof v);
        {
            std::lock_guard<std::mutex> g(d->m);
            const bool h7 = d->desc.firmwareName.find("H7") != std::string::npos || (d->handle & 0x800000u);
            std::strncpy(v.ChipModel, h7 ? "GD32H759IMK6" : "GD32F407VGT6", sizeof v.ChipModel - 1);
            std::strncpy(v.ProductModel, d->model.c_str(), sizeof v.ProductModel - 1);
            v.HardwareVersion = d->desc.hardware;
            std::strncpy(v.ProductionDate, "2024-03-18", sizeof v.ProductionDate - 1);
        }
        v.CANChannels = uint8_t(d->canCount);
        v.LINChannels = uint8_t(d->linCount);
        v.EEPROMSizeKB = 32;
        v.FlashSizeMB = 16;
        v.EthernetControl = d->network ? 1 : 0;
        v.VbatOutChannels = uint8_t(d->linCount);
        std::memcpy(info, &v, sizeof v);
        c.bytes(&v, sizeof v);
        return 1;
    });
}

int IO_ConfigOutputs(int handle, uint32_t pinMask, uint8_t mode)
{
    Call c("IO_ConfigOutputs", hKey(handle), -1);
    c.args(hex32(pinMask) + ", " + std::to_string(mode));
    return deviceCall(c, handle, PODLINK_ERR_HANDLE, [&](const std::shared_ptr<Device> &d) -> int {
        {
            std::lock_guard<std::mutex> g(d->m);
            d->dioEnabled |= pinMask;
        }
        auto bd = bootDataOf(*d);
        std::lock_guard<std::mutex> g(bd->m);
        bd->pinMode = mode;
        return PODLINK_OK;
    });
}

int IO_WritePins(int handle, uint32_t pinMask, uint32_t level)
{
    Call c("IO_WritePins", hKey(handle), -1);
    c.args(hexArgs({pinMask, level}));
    return deviceCall(c, handle, PODLINK_ERR_HANDLE, [&](const std::shared_ptr<Device> &d) -> int {
        std::lock_guard<std::mutex> g(d->m);
        const uint32_t mask = pinMask & d->dioEnabled;
        d->dioOut = (d->dioOut & ~mask) | (level & mask);
        return PODLINK_OK;
    });
}

int UART_FlushRx(int handle, uint8_t channel)
{
    Call c("UART_FlushRx", hKey(handle), channel);
    return deviceCall(c, handle, PODLINK_ERR_HANDLE, [&](const std::shared_ptr<Device> &d) -> int {
        if (sentLinkFlush(*d, channel))
            return PODLINK_OK;
        auto ch = d->linAt(channel);
        if (!ch)
            return PODLINK_ERR_PARAM;
        std::lock_guard<std::mutex> g(ch->m);
        if (!ch->uart)
            return PODLINK_ERR_STATE;
        ch->uartRx.clear();
        return PODLINK_OK;
    });
}

int UART_Write(int handle, uint8_t channel, const uint8_t *data, int length)
{
    Call c("UART_Write", hKey(handle), channel);
    c.args(std::to_string(length));
    if (data && length > 0)
        c.bytes(data, size_t(std::min(length, 16)));
    return deviceCall(c, handle, PODLINK_ERR_HANDLE, [&](const std::shared_ptr<Device> &d) -> int {
        if (!data || length < 0)
            return PODLINK_ERR_PARAM;
        const int r = sentLinkWrite(*d, channel, data, length, c.sim().clock.nowUs());
        if (r != PODLINK_ERR_STATE)
            return r;
        auto ch = d->linAt(channel);
        if (!ch)
            return PODLINK_ERR_PARAM;
        std::lock_guard<std::mutex> g(ch->m);
        return ch->uart ? PODLINK_ERR_UNSUPPORTED : PODLINK_ERR_STATE;
    });
}

} // extern "C"

// ------------------------------------------------------------ control

namespace podsim {

AdapterBootState adapterBootState(uint32_t handle)
{
    AdapterBootState st;
    auto d = simReady().device(handle);
    if (!d)
        return st;
    st.exists = true;
    st.present = d->present.load();
    {
        std::lock_guard<std::mutex> g(d->m);
        st.inBootloader = d->desc.functions & 1u;
        st.firmwareVersion = d->desc.firmware;
        st.firmwareName = d->desc.firmwareName;
    }
    st.appStart = appStartOf(handle);
    auto bd = bootDataOf(*d);
    std::lock_guard<std::mutex> g(bd->m);
    st.written = bd->written;
    st.digestChecked = bd->checked;
    st.jumps = bd->jumps;
    return st;
}

std::vector<uint8_t> adapterFlash(uint32_t handle, uint32_t address, uint32_t length)
{
    auto d = simReady().device(handle);
    if (!d)
        return {};
    auto bd = bootDataOf(*d);
    std::lock_guard<std::mutex> g(bd->m);
    const uint8_t *p = flashRange(*bd, address, length);
    return p ? std::vector<uint8_t>(p, p + length) : std::vector<uint8_t>();
}

bool setAdapterBootAbsence(uint32_t handle, int toBootMs, int toAppMs)
{
    auto d = simReady().device(handle);
    if (!d)
        return false;
    auto bd = bootDataOf(*d);
    std::lock_guard<std::mutex> g(bd->m);
    bd->toBootMs = toBootMs;
    bd->toAppMs = toAppMs;
    return true;
}

bool setAdapterIgnoresBootJump(uint32_t handle, bool ignore)
{
    auto d = simReady().device(handle);
    if (!d)
        return false;
    auto bd = bootDataOf(*d);
    std::lock_guard<std::mutex> g(bd->m);
    bd->ignoreBootJump = ignore;
    return true;
}

} // namespace podsim
