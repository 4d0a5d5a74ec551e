// The other protocols of the LIN-port (SENT, SIF, KWP; PWM in pwm.cpp) and CAN-port
// (ELINS, MeLiBu, LUMIBUS, UART-CAN, NCAN) channels. They keep their settings
// and start time per channel; a protocol started on a channel takes it over
// from CAN or LIN. SENT traffic is api_sent.cpp's.
#include "api.h"
#include "sent.h"

#include <cstring>

using namespace podsim;
using namespace podsim::detail;

namespace {

enum Proto {
    SENT = 1, SIF = 2, KWP = 3, PWM = 4,                             // LIN-port
    ELINS = 100, MELIBU = 101, LUMIBUS = 102, UCAN = 103, NCAN = 104, // CAN-port
};

int channelsOf(const Device &d, int p)
{
    switch (p) {
    case SENT: return d.sentCount;
    case SIF: return d.sifCount;
    case KWP: return d.linCount;
    case PWM: return d.pwmCount;
    default: return d.canCount;
    }
}

int initProto(const char *name, int handle, uint8_t channel, int p, const void *config, size_t size,
              const std::string &args = std::string())
{
    Call c(name, hKey(handle), channel);
    if (config && size)
        c.bytes(config, size);
    c.args(args);
    if (c.faulted())
        return c.injected<int>();
    auto d = usable(c.sim(), handle);
    if (!d)
        return c.ret(PODLINK_ERR_HANDLE);
    if (channel >= channelsOf(*d, p))
        return c.ret(PODLINK_ERR_PARAM);
    if (size && !config)
        return c.ret(PODLINK_ERR_PARAM);
    const int64_t now = c.sim().clock.nowMs();
    if (p >= 100) {
        if (auto ch = d->canAt(channel)) {
            std::lock_guard<std::mutex> g(ch->m);
            ch->stopLocked();
        }
    } else if (p != PWM) {
        // The port channel's start time is the protocol's: it is what
        // LIN_EX_ReadStartTime reports for a SENT, SIF or K-line channel.
        if (auto ch = d->linAt(channel)) {
            std::lock_guard<std::mutex> g(ch->m);
            ch->stopLocked();
            ch->startMs = now;
        }
    }
    std::lock_guard<std::mutex> g(d->m);
    // Another protocol on the same port channel gives way.
    for (auto it = d->proto.begin(); it != d->proto.end();) {
        bool samePort = (it->first.first >= 100) == (p >= 100);
        if (samePort && it->first.second == channel && it->first.first != p)
            it = d->proto.erase(it);
        else
            ++it;
    }
    ProtoChannel &pc = d->proto[{p, channel}];
    pc.config.assign(static_cast<const uint8_t *>(config), static_cast<const uint8_t *>(config) + (config ? size : 0));
    pc.startMs = now;
    pc.running = true;
    return c.ret(PODLINK_OK);
}

// A setting of an existing channel (time-out, voltage, tick time).
int setProto(const char *name, int handle, uint8_t channel, int p, const std::string &args, bool valid = true)
{
    Call c(name, hKey(handle), channel);
    c.args(args);
    if (c.faulted())
        return c.injected<int>();
    auto d = usable(c.sim(), handle);
    if (!d)
        return c.ret(PODLINK_ERR_HANDLE);
    if (channel >= channelsOf(*d, p) || !valid)
        return c.ret(PODLINK_ERR_PARAM);
    return c.ret(PODLINK_OK);
}

int64_t startOf(const char *name, int handle, uint8_t channel, int p)
{
    Call c(name, hKey(handle), channel);
    if (c.faulted())
        return c.injected<int64_t>();
    auto d = usable(c.sim(), handle);
    if (!d || channel >= channelsOf(*d, p))
        return c.ret(int64_t(0));
    std::lock_guard<std::mutex> g(d->m);
    auto it = d->proto.find({p, channel});
    return c.ret(it == d->proto.end() ? int64_t(0) : it->second.startMs);
}

int stopProto(const char *name, int handle, uint8_t channel, int p, bool allowAll)
{
    Call c(name, hKey(handle), channel);
    if (c.faulted())
        return c.injected<int>();
    auto d = usable(c.sim(), handle);
    if (!d)
        return c.ret(PODLINK_ERR_HANDLE);
    const bool all = allowAll && channel == 255;
    if (!all && channel >= channelsOf(*d, p))
        return c.ret(PODLINK_ERR_PARAM);
    std::lock_guard<std::mutex> g(d->m);
    for (auto &kv : d->proto)
        if (kv.first.first == p && (all || kv.first.second == channel))
            kv.second.running = false;
    return c.ret(PODLINK_OK);
}

} // namespace

extern "C" {

int SENT_InitChannel(int handle, uint8_t channel, const SENT_CONFIG *config)
{
    const int r = initProto("SENT_InitChannel", handle, channel, SENT, config, sizeof(SENT_CONFIG));
    if (r == PODLINK_OK) {
        if (auto d = simReady().device(uint32_t(handle)))
            sentChannelInit(*d, channel, *config);
    }
    return r;
}

int SENT_SetIoVoltage(int handle, uint8_t channel, uint8_t selector)
{
    return setProto("SENT_SetIoVoltage", handle, channel, SENT, std::to_string(selector));
}

int SENT_SetTickTime(int handle, uint8_t channel, double tickUs)
{
    const int r =
        setProto("SENT_SetTickTime", handle, channel, SENT, std::to_string(tickUs), tickUs > 0 && tickUs < 1000);
    if (r == PODLINK_OK) {
        if (auto d = simReady().device(uint32_t(handle)))
            sentChannelTick(*d, channel, tickUs);
    }
    return r;
}

int SENT_EnableModule(int handle, uint8_t enable)
{
    Call c("SENT_EnableModule", hKey(handle), -1);
    c.args(std::to_string(enable));
    if (c.faulted())
        return c.injected<int>();
    auto d = usable(c.sim(), handle);
    if (!d)
        return c.ret(PODLINK_ERR_HANDLE);
    if (d->sentCount == 0)
        return c.ret(PODLINK_ERR_UNSUPPORTED);
    std::lock_guard<std::mutex> g(d->m);
    d->sentModule = enable != 0;
    return c.ret(PODLINK_OK);
}

int64_t SENT_ReadStartTime(int handle, uint8_t channel) { return startOf("SENT_ReadStartTime", handle, channel, SENT); }
int SENT_StopChannel(int handle, uint8_t channel)
{
    const int r = stopProto("SENT_StopChannel", handle, channel, SENT, false);
    if (r == PODLINK_OK) {
        if (auto d = simReady().device(uint32_t(handle)))
            sentChannelStop(*d, channel);
    }
    return r;
}

int SIF_InitChannel(int handle, uint8_t channel, const SIF_CONFIG *config)
{
    const int r = initProto("SIF_InitChannel", handle, channel, SIF, config, sizeof(SIF_CONFIG));
    if (r == PODLINK_OK && config)
        sifChannelStarted(handle, channel, *config); // its traffic: api_sif.cpp
    return r;
}

int64_t SIF_ReadStartTime(int handle, uint8_t channel) { return startOf("SIF_ReadStartTime", handle, channel, SIF); }
int SIF_StopChannel(int handle, uint8_t channel)
{
    const int r = stopProto("SIF_StopChannel", handle, channel, SIF, false);
    if (r == PODLINK_OK)
        sifChannelStopped(handle, channel);
    return r;
}

int KWP_InitChannel(int handle, uint8_t channel, uint32_t bitrate, uint8_t vbatOut)
{
    uint8_t cfg[5];
    std::memcpy(cfg, &bitrate, 4);
    cfg[4] = vbatOut;
    return initProto("KWP_InitChannel", handle, channel, KWP, cfg, sizeof cfg, joinArgs({bitrate, vbatOut}));
}

// The start time a protocol's init stored for a channel.
static int64_t protoStart(int handle, uint8_t channel, int p)
{
    if (auto d = sim().device(uint32_t(handle))) {
        std::lock_guard<std::mutex> g(d->m);
        auto it = d->proto.find({p, channel});
        if (it != d->proto.end())
            return it->second.startMs;
    }
    return 0;
}

int ELINS_InitChannel(int handle, uint8_t channel, uint32_t bitrate, uint8_t masterMode, uint8_t resEnable,
                      uint8_t version)
{
    uint8_t cfg[7];
    std::memcpy(cfg, &bitrate, 4);
    cfg[4] = masterMode;
    cfg[5] = resEnable;
    cfg[6] = version;
    const int r = initProto("ELINS_InitChannel", handle, channel, ELINS, cfg, sizeof cfg,
                            joinArgs({bitrate, masterMode, resEnable, version}));
    if (r == PODLINK_OK)
        regBusChannelStarted(0, handle, channel, bitrate, (masterMode & 1) != 0, protoStart(handle, channel, ELINS));
    return r;
}

int ELINS_SetTimeout(int handle, uint8_t channel, uint32_t timeoutUs)
{
    return setProto("ELINS_SetTimeout", handle, channel, ELINS, std::to_string(timeoutUs));
}

int64_t ELINS_ReadStartTime(int handle, uint8_t channel) { return startOf("ELINS_ReadStartTime", handle, channel, ELINS); }
int ELINS_StopChannel(int handle, uint8_t channel)
{
    const int r = stopProto("ELINS_StopChannel", handle, channel, ELINS, false);
    if (r == PODLINK_OK)
        regBusChannelStopped(0, handle, channel);
    return r;
}

static int melibuInit(const char *name, int handle, uint8_t channel, uint32_t bitrate, uint8_t masterMode,
                      uint8_t resEnable)
{
    uint8_t cfg[6];
    std::memcpy(cfg, &bitrate, 4);
    cfg[4] = masterMode;
    cfg[5] = resEnable;
    const int r = initProto(name, handle, channel, MELIBU, cfg, sizeof cfg, joinArgs({bitrate, masterMode, resEnable}));
    if (r == PODLINK_OK) {
        // Its traffic: api_melibu.cpp.
        int64_t start = 0;
        if (auto d = sim().device(uint32_t(handle))) {
            std::lock_guard<std::mutex> g(d->m);
            auto it = d->proto.find({MELIBU, channel});
            if (it != d->proto.end())
                start = it->second.startMs;
        }
        melibuChannelStarted(handle, channel, std::strcmp(name, "MELIBU_InitChannelEx") == 0 ? 1 : 0, bitrate,
                             (masterMode & 1) != 0, start);
    }
    return r;
}

int MELIBU_InitChannel(int handle, uint8_t channel, uint32_t bitrate, uint8_t masterMode, uint8_t resEnable)
{
    return melibuInit("MELIBU_InitChannel", handle, channel, bitrate, masterMode, resEnable);
}

int MELIBU_InitChannelEx(int handle, uint8_t channel, uint32_t bitrate, uint8_t masterMode, uint8_t resEnable)
{
    return melibuInit("MELIBU_InitChannelEx", handle, channel, bitrate, masterMode, resEnable);
}

int MELIBU_SetTimeout(int handle, uint8_t channel, uint32_t timeoutUs)
{
    return setProto("MELIBU_SetTimeout", handle, channel, MELIBU, std::to_string(timeoutUs));
}

int64_t MELIBU_ReadStartTime(int handle, uint8_t channel) { return startOf("MELIBU_ReadStartTime", handle, channel, MELIBU); }
int MELIBU_StopChannel(int handle, uint8_t channel)
{
    const int r = stopProto("MELIBU_StopChannel", handle, channel, MELIBU, false);
    if (r == PODLINK_OK)
        melibuChannelStopped(handle, channel);
    return r;
}

int LUMIBUS_InitChannel(int handle, uint8_t channel, uint32_t bitrate, uint8_t masterMode, uint8_t resEnable)
{
    uint8_t cfg[6];
    std::memcpy(cfg, &bitrate, 4);
    cfg[4] = masterMode;
    cfg[5] = resEnable;
    const int r = initProto("LUMIBUS_InitChannel", handle, channel, LUMIBUS, cfg, sizeof cfg,
                            joinArgs({bitrate, masterMode, resEnable}));
    if (r == PODLINK_OK)
        regBusChannelStarted(1, handle, channel, bitrate, (masterMode & 1) != 0, protoStart(handle, channel, LUMIBUS));
    return r;
}

int LUMIBUS_SetTimeout(int handle, uint8_t channel, uint32_t timeoutUs)
{
    return setProto("LUMIBUS_SetTimeout", handle, channel, LUMIBUS, std::to_string(timeoutUs));
}

int64_t LUMIBUS_ReadStartTime(int handle, uint8_t channel) { return startOf("LUMIBUS_ReadStartTime", handle, channel, LUMIBUS); }
int LUMIBUS_StopChannel(int handle, uint8_t channel)
{
    const int r = stopProto("LUMIBUS_StopChannel", handle, channel, LUMIBUS, false);
    if (r == PODLINK_OK)
        regBusChannelStopped(1, handle, channel);
    return r;
}

// The start time the protocol's channel got from initProto.
static int64_t protoStartMs(int handle, int p, uint8_t channel)
{
    if (auto d = sim().device(uint32_t(handle))) {
        std::lock_guard<std::mutex> g(d->m);
        auto it = d->proto.find({p, channel});
        if (it != d->proto.end())
            return it->second.startMs;
    }
    return 0;
}

int UCAN_InitChannel(int handle, uint8_t channel, const UCAN_CONFIG *config)
{
    const int r = initProto("UCAN_InitChannel", handle, channel, UCAN, config, sizeof(UCAN_CONFIG));
    if (r == PODLINK_OK) // its traffic: api_ucan.cpp
        uartChannelStarted(handle, channel, false, config->BaudRate, (config->MasterMode & 1) != 0,
                           config->BreakBits, config->Parity != 0, protoStartMs(handle, UCAN, channel));
    if (r == PODLINK_OK) // BusProtocol 1 (ELMOS): the channel speaks EUCAN (api_uartbus.cpp)
        uartChannelDialect(handle, channel, config->BusProtocol == 1);
    return r;
}

int64_t UCAN_ReadStartTime(int handle, uint8_t channel) { return startOf("UCAN_ReadStartTime", handle, channel, UCAN); }
int UCAN_StopChannel(int handle, uint8_t channel)
{
    const int r = stopProto("UCAN_StopChannel", handle, channel, UCAN, true);
    if (r == PODLINK_OK)
        uartChannelStopped(handle, channel);
    return r;
}

int NCAN_InitChannel(int handle, uint8_t channel, const NCAN_CONFIG *config)
{
    const int r = initProto("NCAN_InitChannel", handle, channel, NCAN, config, sizeof(NCAN_CONFIG));
    if (r == PODLINK_OK)
        uartChannelStarted(handle, channel, true, config->BaudRate, (config->MasterMode & 1) != 0,
                           config->BreakBits, false, protoStartMs(handle, NCAN, channel));
    return r;
}

int64_t NCAN_ReadStartTime(int handle, uint8_t channel) { return startOf("NCAN_ReadStartTime", handle, channel, NCAN); }
int NCAN_StopChannel(int handle, uint8_t channel)
{
    const int r = stopProto("NCAN_StopChannel", handle, channel, NCAN, true);
    if (r == PODLINK_OK)
        uartChannelStopped(handle, channel);
    return r;
}

} // extern "C"
