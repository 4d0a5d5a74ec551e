// Error counters and status of the CAN channels (CAN_ReadStatus,
// CANFD_ReadStatus, CANFD_ReadErrorFlags, CANFD_ResetChannel) and the
// control calls that set node rates and inject bus errors.
#include "api.h"

#include <algorithm>
#include <cstring>

namespace podsim {
namespace detail {

namespace {

void saturatingInc(uint8_t &v)
{
    if (v < 255)
        ++v;
}

void enterBusOffIfDue(CanChannel &ch)
{
    if (ch.err.tec > 255 && !ch.err.busOff) {
        ch.err.busOff = true;
        ch.err.tec = 256;
        ch.err.flags = kFlagBusOff;
    }
}

} // namespace

void noteTxOkLocked(CanChannel &ch)
{
    if (ch.err.tec > 0 && !ch.err.busOff)
        --ch.err.tec;
    ++ch.err.errorFreeFrames;
}

void noteTxErrorLocked(CanChannel &ch, bool ackError)
{
    if (ch.err.busOff)
        return;
    ch.err.errorFreeFrames = 0;
    saturatingInc(ch.err.nominalTxErrors);
    if (ackError) {
        ch.err.lec = kLecAck;
        ch.err.flags = kFlagAckError;
        if (ch.err.tec >= 128)
            return; // an error-passive sender's acknowledgement errors do not count
    } else {
        ch.err.lec = kLecBit0;
        ch.err.flags = kFlagBit0Error;
    }
    ch.err.tec += 8;
    enterBusOffIfDue(ch);
}

void noteRxOkLocked(CanChannel &ch)
{
    if (ch.err.rec > 127)
        ch.err.rec = 120;
    else if (ch.err.rec > 0)
        --ch.err.rec;
    ++ch.err.errorFreeFrames;
}

void noteRxErrorLocked(CanChannel &ch, uint8_t lec, uint16_t flags)
{
    ch.err.errorFreeFrames = 0;
    saturatingInc(ch.err.nominalRxErrors);
    ch.err.lec = lec;
    ch.err.flags = flags;
    if (ch.err.rec < 255)
        ++ch.err.rec;
}

void resetErrorStateLocked(CanChannel &ch)
{
    ch.err = CanErrorState();
}

namespace {

bool warning(const CanErrorState &e) { return e.tec >= 96 || e.rec >= 96; }
bool passive(const CanErrorState &e) { return e.tec >= 128 || e.rec >= 128; }

// One status record of a channel: looked up, zero-filled, filled under the
// channel's lock, logged.
template <class Rec, class Fill>
int readRecord(const char *name, int handle, uint8_t channel, bool fd, Rec *out, Fill fill)
{
    Call c(name, hKey(handle), channel);
    if (c.faulted())
        return c.injected<int>();
    std::shared_ptr<CanChannel> ch;
    const int r = lookupCanChannel(c.sim(), handle, channel, fd, &ch);
    if (r != PODLINK_OK)
        return c.ret(r);
    if (!out)
        return c.ret(PODLINK_ERR_PARAM);
    Rec rec;
    std::memset(&rec, 0, sizeof rec);
    {
        std::lock_guard<std::mutex> g(ch->m);
        fill(*ch, rec);
    }
    *out = rec;
    c.bytes(out, sizeof *out);
    return c.ret(PODLINK_OK);
}

} // namespace

} // namespace detail

using namespace detail;

bool setCanBitrate(uint32_t handle, int channel, uint32_t bitrate, uint32_t dataBitrate)
{
    if (bitrate < 5000 || bitrate > 1000000)
        return false;
    auto d = simReady().device(handle);
    auto ch = d ? d->canAt(channel) : nullptr;
    if (!ch)
        return false;
    auto bus = busOf(*ch);
    if (!bus)
        return false;
    bool any = false;
    std::lock_guard<std::mutex> g(bus->m);
    for (auto &member : bus->members) {
        std::lock_guard<std::mutex> cg(member->m);
        for (auto &w : member->nodes)
            if (auto n = w.lock()) {
                n->canNbr.store(bitrate);
                if (dataBitrate)
                    n->canDbr.store(dataBitrate);
                any = true;
            }
    }
    return any;
}

CanErrorCounters canErrorCounters(uint32_t handle, int channel)
{
    CanErrorCounters out;
    auto d = simReady().device(handle);
    auto ch = d ? d->canAt(channel) : nullptr;
    if (!ch)
        return out;
    std::lock_guard<std::mutex> g(ch->m);
    out.exists = true;
    out.tec = ch->err.tec;
    out.rec = ch->err.rec;
    out.lastErrorCode = ch->err.lec;
    out.errorFlags = ch->err.flags;
    out.busOff = ch->err.busOff;
    return out;
}

bool injectCanBusErrors(uint32_t handle, int channel, int transmitErrors, int receiveErrors, uint8_t lastErrorCode,
                        uint16_t errorFlags)
{
    auto d = simReady().device(handle);
    auto ch = d ? d->canAt(channel) : nullptr;
    if (!ch)
        return false;
    std::lock_guard<std::mutex> g(ch->m);
    if (!ch->initialised)
        return false;
    for (int i = 0; i < transmitErrors; ++i)
        noteTxErrorLocked(*ch, false);
    for (int i = 0; i < receiveErrors; ++i)
        noteRxErrorLocked(*ch, lastErrorCode, errorFlags);
    if (!ch->err.busOff) {
        ch->err.lec = uint8_t(lastErrorCode & 7);
        ch->err.flags = errorFlags;
    }
    return true;
}

} // namespace podsim

using namespace podsim;
using namespace podsim::detail;

extern "C" {

int CAN_ReadStatus(int handle, uint8_t channel, CAN_STATUS *status)
{
    return readRecord("CAN_ReadStatus", handle, channel, false, status, [](const CanChannel &ch, CAN_STATUS &s) {
        const CanErrorState &e = ch.err;
        s.State = (ch.initialised ? 1u : 0u) | (ch.receiving ? 2u : 0u);
        s.ErrorStatus = (warning(e) ? 1u : 0u) | (passive(e) ? 2u : 0u) | (e.busOff ? 4u : 0u)
                      | (uint32_t(e.lec & 7) << 4) | (uint32_t(std::min(e.tec, 255)) << 16)
                      | (uint32_t(std::min(e.rec, 255)) << 24);
        s.BitRate = ch.nbr;
    });
}

int CANFD_ReadStatus(int handle, uint8_t channel, CANFD_STATUS *status)
{
    return readRecord("CANFD_ReadStatus", handle, channel, true, status, [](const CanChannel &ch, CANFD_STATUS &s) {
        const CanErrorState &e = ch.err;
        s.TEC = uint8_t(std::min(e.tec, 255));
        s.REC = uint8_t(std::min(e.rec, 255));
        s.Flags = uint8_t((warning(e) ? 0x01 : 0) | (e.rec >= 96 ? 0x02 : 0) | (e.tec >= 96 ? 0x04 : 0)
                          | (e.rec >= 128 ? 0x08 : 0) | (e.tec >= 128 && !e.busOff ? 0x10 : 0)
                          | (e.busOff ? 0x20 : 0));
        s.NominalRxErrors = e.nominalRxErrors;
        s.NominalTxErrors = e.nominalTxErrors;
        s.BitRate = ch.nbr;
    });
}

int CANFD_ReadErrorFlags(int handle, uint8_t channel, CANFD_ERROR_FLAGS *flags)
{
    return readRecord("CANFD_ReadErrorFlags", handle, channel, true, flags,
                      [](const CanChannel &ch, CANFD_ERROR_FLAGS &f) {
                          f.ErrorFreeFrames = ch.err.errorFreeFrames;
                          f.Flags = ch.err.flags;
                      });
}

int CANFD_ResetChannel(int handle, uint8_t channel)
{
    Call c("CANFD_ResetChannel", hKey(handle), channel);
    if (c.faulted())
        return c.injected<int>();
    std::shared_ptr<CanChannel> ch;
    int r = lookupCanChannel(c.sim(), handle, channel, true, &ch);
    if (r != PODLINK_OK)
        return c.ret(r);
    std::lock_guard<std::mutex> g(ch->m);
    resetErrorStateLocked(*ch);
    return c.ret(PODLINK_OK);
}

} // extern "C"
