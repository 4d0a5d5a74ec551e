#include "relayrules.h"

#include <algorithm>
#include <cstring>

namespace RelayRules {

bool passesFilter(uint32_t key, const QList<uint32_t> &ids, uint8_t rejectMode)
{
    if (ids.isEmpty())
        return true;
    const bool listed = ids.contains(key);
    return rejectMode ? !listed : listed;
}

void tick(std::atomic_int *countdown, int count, int stepMs)
{
    for (int i = 0; i < count; ++i) {
        int v = countdown[i].load(std::memory_order_relaxed);
        while (v > 0 && !countdown[i].compare_exchange_weak(v, v - stepMs, std::memory_order_relaxed)) {
        }
    }
}

namespace {

// The field values of a frame, the same for both records.
struct View {
    uint32_t id;
    bool ext, rtr, fd, brs;
    int len;
    const uint8_t *data;
};

View viewOf(const CAN_MSG &m)
{
    return {m.ID & 0x1FFFFFFFu, bool(m.Extended & 1), bool(m.Flags & 1), false, false, std::min<int>(m.DataLen, 8),
            m.Data};
}

View viewOf(const CANFD_MSG &m)
{
    return {m.ID & 0x1FFFFFFFu, bool(m.ID & 0x80000000u), bool(m.ID & 0x40000000u), bool(m.Flags & 4),
            bool(m.Flags & 1), std::min<int>(m.DLC, 64), m.Data};
}

bool sideMatches(const CAN_RELAY_MSG &side, const View &f, bool compareFd)
{
    if ((side.ID & 0x1FFFFFFFu) != f.id || bool(side.ID & 0x80000000u) != f.ext || bool(side.ID & 0x40000000u) != f.rtr)
        return false;
    if (compareFd && (bool(side.Flags & 4) != f.fd || bool(side.Flags & 1) != f.brs))
        return false;
    const int len = std::min<int>(side.DataLen, 64);
    if (len == 0)
        return true;
    return f.len >= len && std::memcmp(side.Data, f.data, size_t(len)) == 0;
}

void build(CAN_MSG *o, const CAN_RELAY_MSG &dst, const uint8_t *data, int len)
{
    std::memset(o, 0, sizeof *o);
    o->ID = dst.ID & 0x1FFFFFFFu;
    o->Flags = (dst.ID & 0x40000000u) ? 1 : 0;
    o->Extended = (dst.ID & 0x80000000u) ? 1 : 0;
    o->DataLen = uint8_t(std::clamp(len, 0, 8));
    std::memcpy(o->Data, data, o->DataLen);
}

void build(CANFD_MSG *o, const CAN_RELAY_MSG &dst, const uint8_t *data, int len)
{
    std::memset(o, 0, sizeof *o);
    o->ID = dst.ID & 0xDFFFFFFFu;
    o->Flags = dst.Flags & 5;
    o->DLC = uint8_t(std::clamp(len, 0, 64));
    std::memcpy(o->Data, data, o->DLC);
}

void across(CAN_MSG *o, const CAN_MSG &in)
{
    *o = in;
    o->Flags &= 1;
}

void across(CANFD_MSG *o, const CANFD_MSG &in)
{
    *o = in;
    o->Flags &= 7;
}

bool sentByAdapter(const CAN_MSG &m)
{
    return m.Flags & 0x80;
}
bool sentByAdapter(const CANFD_MSG &m)
{
    return m.Flags & 0x80;
}

template <class Msg>
int relayT(const QList<CAN_RELAY_DATA> &rules, std::atomic_int *countdown, bool filterOut, int source,
           const Msg *in, int n, Msg *out, bool compareFd)
{
    int count = 0;
    const int ruleCount = std::min<int>(rules.size(), kMaxRules);
    for (int i = 0; i < n; ++i) {
        const Msg &m = in[i];
        if (sentByAdapter(m))
            continue;
        const View f = viewOf(m);
        int hit = -1;
        for (int r = 0; r < ruleCount; ++r) {
            const CAN_RELAY_DATA &rule = rules.at(r);
            const bool fromCan1 = source == 0 && (rule.ConvertType == 0 || rule.ConvertType == 2);
            const bool fromCan2 = source == 1 && (rule.ConvertType == 1 || rule.ConvertType == 2);
            if (!fromCan1 && !fromCan2)
                continue;
            if (sideMatches(fromCan1 ? rule.CAN1 : rule.CAN2, f, compareFd)) {
                hit = r;
                break;
            }
        }
        if (hit < 0) {
            if (!filterOut)
                across(&out[count++], m);
            continue;
        }
        if (countdown[hit].load(std::memory_order_relaxed) > 0)
            continue;
        const CAN_RELAY_DATA &rule = rules.at(hit);
        countdown[hit].store(int(std::min<uint32_t>(rule.PeriodMs, 0x7FFFFFFF)), std::memory_order_relaxed);
        const CAN_RELAY_MSG &dst = source == 0 ? rule.CAN2 : rule.CAN1;
        if (rule.DataType == 0)
            build(&out[count++], dst, f.data, f.len);
        else if (rule.DataType == 1)
            build(&out[count++], dst, dst.Data, std::min<int>(dst.DataLen, 64));
    }
    return count;
}

} // namespace

int relay(const QList<CAN_RELAY_DATA> &rules, std::atomic_int *countdown, bool filterOut, int source,
          const CAN_MSG *in, int n, CAN_MSG *out)
{
    return relayT(rules, countdown, filterOut, source, in, n, out, false);
}

int relay(const QList<CAN_RELAY_DATA> &rules, std::atomic_int *countdown, bool filterOut, int source,
          const CANFD_MSG *in, int n, CANFD_MSG *out)
{
    return relayT(rules, countdown, filterOut, source, in, n, out, true);
}

} // namespace RelayRules
