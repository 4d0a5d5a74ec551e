// Acceptance filters of the CAN channels (CAN_ConfigFilter,
// CANFD_ConfigFilter) and the silent partner node that only acknowledges.
#include "api.h"

#include <cstring>

namespace podsim {
namespace detail {

uint32_t filterWordOf(const CANFD_MSG &wire)
{
    // The wire form already carries bit 31 (extended) and bit 30 (remote).
    return wire.ID & 0xDFFFFFFFu;
}

bool passesFiltersLocked(const CanChannel &ch, const CANFD_MSG &wire)
{
    bool any = false;
    const uint32_t word = filterWordOf(wire);
    for (const AcceptFilter &f : ch.filters) {
        if (!f.enabled)
            continue;
        any = true;
        if (((word ^ f.idWord) & f.maskWord) == 0)
            return true;
    }
    return !any;
}

namespace {

class CanPartner : public Node
{
public:
    void start(int64_t) override {}
};

AcceptFilter classicSlot(const CAN_HW_FILTER &r)
{
    AcceptFilter f;
    f.enabled = r.Enable != 0;
    if (r.Mode == 1) {
        // List mode: this identifier in this format, data or remote.
        f.idWord = (r.ID & 0x1FFFFFFFu) | (r.Format ? 0x80000000u : 0);
        f.maskWord = 0x9FFFFFFFu;
        return f;
    }
    f.idWord = (r.ID & 0x1FFFFFFFu) | (r.Remote ? 0x40000000u : 0) | (r.Format ? 0x80000000u : 0);
    f.maskWord = (r.IDMask & 0x1FFFFFFFu) | (r.RemoteMask ? 0x40000000u : 0) | (r.FormatMask ? 0x80000000u : 0);
    return f;
}

} // namespace

std::shared_ptr<Node> makeCanPartner(std::shared_ptr<CanChannel>)
{
    return std::make_shared<CanPartner>();
}

} // namespace detail

std::vector<CanFilterSlot> canFilters(uint32_t handle, int channel)
{
    std::vector<CanFilterSlot> out;
    auto d = detail::simReady().device(handle);
    auto ch = d ? d->canAt(channel) : nullptr;
    if (!ch)
        return out;
    std::lock_guard<std::mutex> g(ch->m);
    for (int i = 0; i < int(ch->filters.size()); ++i)
        if (ch->filters[size_t(i)].enabled)
            out.push_back(CanFilterSlot{i, ch->filters[size_t(i)].idWord, ch->filters[size_t(i)].maskWord});
    return out;
}

} // namespace podsim

using namespace podsim;
using namespace podsim::detail;

extern "C" {

int CAN_ConfigFilter(int handle, uint8_t channel, const CAN_HW_FILTER *filter)
{
    Call c("CAN_ConfigFilter", hKey(handle), channel);
    if (filter)
        c.bytes(filter, sizeof *filter);
    if (c.faulted())
        return c.injected<int>();
    std::shared_ptr<CanChannel> ch;
    int r = lookupCanChannel(c.sim(), handle, channel, false, &ch);
    if (r != PODLINK_OK)
        return c.ret(r);
    if (!filter || filter->Index >= kClassicFilterSlots || filter->Mode > 1)
        return c.ret(PODLINK_ERR_PARAM);
    std::lock_guard<std::mutex> g(ch->m);
    if (!ch->initialised)
        return c.ret(PODLINK_ERR_STATE);
    ch->filters[filter->Index] = classicSlot(*filter);
    return c.ret(PODLINK_OK);
}

int CANFD_ConfigFilter(int handle, uint8_t channel, const CANFD_HW_FILTER *filters, uint32_t count)
{
    Call c("CANFD_ConfigFilter", hKey(handle), channel);
    c.args(std::to_string(count));
    if (filters && count)
        c.bytes(filters, std::min<size_t>(count, 32) * sizeof *filters);
    if (c.faulted())
        return c.injected<int>();
    std::shared_ptr<CanChannel> ch;
    int r = lookupCanChannel(c.sim(), handle, channel, true, &ch);
    if (r != PODLINK_OK)
        return c.ret(r);
    if ((!filters && count) || count > uint32_t(kFdFilterSlots))
        return c.ret(PODLINK_ERR_PARAM);
    for (uint32_t i = 0; i < count; ++i)
        if (filters[i].Index >= kFdFilterSlots)
            return c.ret(PODLINK_ERR_PARAM);
    std::lock_guard<std::mutex> g(ch->m);
    if (!ch->initialised)
        return c.ret(PODLINK_ERR_STATE);
    for (uint32_t i = 0; i < count; ++i) {
        AcceptFilter f;
        f.enabled = filters[i].Enable != 0;
        f.idWord = filters[i].ID & 0xDFFFFFFFu;
        f.maskWord = filters[i].Mask & 0xDFFFFFFFu;
        ch->filters[filters[i].Index] = f;
    }
    return c.ret(PODLINK_OK);
}

} // extern "C"
