#include "linlistplanner.h"

#include "linsendcore.h"

#include <algorithm>
#include <climits>

namespace LinListPlan {

Planner::Planner(Hooks hooks, uint32_t baud, E2EPlugin::CalculateFn e2e, std::vector<uint32_t> *cells)
    : h(std::move(hooks))
    , baud(baud)
    , e2e(e2e)
    , cells(cells)
{
}

bool Planner::overLimit() const
{
    const uint64_t limit = h.limitMs();
    return limit != kNoLimit && h.elapsedMs() > limit;
}

void Planner::add(const LIN_EX_MSG &item)
{
    batch[n++] = item;
    if (n == kBatchItems)
        flush(true);
}

void Planner::flush(bool send)
{
    if (send && n > 0)
        h.sendBatch(batch, n);
    n = 0;
}

template <class PlanEntry>
PassResult Planner::passes(PlanEntry planEntry)
{
    PassResult res;
    planned = 0;
    n = 0;
    uint32_t reps = 0;
    while (!overLimit() && !res.timeReached) {
        bool plannedAny = false;
        for (int pos = 0;; ++pos) {
            if (overLimit())
                break;
            LIN_MSG_INFO e;
            if (!h.entryAt(pos, &e))
                break;
            if (e.SendCount <= 0)
                continue;
            if (!planEntry(pos, e, &res, &plannedAny)) {
                flush(false);
                res.stopped = true;
                return res;
            }
            if (res.timeReached)
                break;
        }
        ++reps;
        if (!h.running()) {
            flush(false);
            res.stopped = true;
            return res;
        }
        if (res.timeReached || reps >= uint32_t(h.sendTimes()))
            break;
        if (!plannedAny) {
            // Nothing in the list can be sent: wait instead of spinning.
            h.idle();
            break;
        }
    }
    // What is left goes out, unless the limit passed meanwhile (without the
    // planned time having reached it).
    flush(h.running() && !(overLimit() && !res.timeReached));
    res.stopped = !h.running();
    return res;
}

PassResult Planner::plain()
{
    if (!h.running()) {
        PassResult res;
        res.stopped = true;
        return res;
    }
    return passes([this](int, LIN_MSG_INFO &e, PassResult *res, bool *plannedAny) {
        const uint64_t t = LinSend::getFrameTime(e.Msg, baud);
        int32_t left = e.SendCount;
        while (left > 0) {
            if (!h.running())
                return false;
            uint64_t chunk = uint64_t(std::min(left, kChunk));
            const uint64_t limit = h.limitMs();
            if (limit != kNoLimit) {
                const uint64_t fit = t > 0 && limit > planned ? (limit - planned) / t : 0;
                chunk = std::min(chunk, fit);
                if (chunk == 0) {
                    res->timeReached = true;
                    break;
                }
            }
            LIN_EX_MSG item = e.Msg;
            item.ChannelKind = uint8_t(chunk);
            planned += chunk * t;
            *plannedAny = true;
            left -= int32_t(chunk);
            add(item);
        }
        return true;
    });
}

PassResult Planner::withE2E()
{
    if (!h.running() || h.sendTimes() == 0) {
        PassResult res;
        res.stopped = !h.running();
        return res;
    }
    return passes([this](int pos, LIN_MSG_INFO &e, PassResult *res, bool *plannedAny) {
        if (size_t(pos) >= cells->size()) {
            // Positions a longer list brings start from their entries.
            const size_t from = cells->size();
            cells->resize(size_t(pos) + 1);
            for (size_t i = from; i <= size_t(pos); ++i) {
                LIN_MSG_INFO other;
                (*cells)[i] = h.entryAt(int(i), &other) ? uint32_t(other.E2EState) : 0u;
            }
        }
        const uint64_t t = LinSend::getFrameTime(e.Msg, baud);
        for (int32_t k = 0; k < e.SendCount; ++k) {
            if (!h.running())
                return false;
            planned += t;
            const uint64_t limit = h.limitMs();
            if (limit != kNoLimit && planned > limit) {
                res->timeReached = true;
                break;
            }
            if (e.E2EEnable && e2e) {
                uint32_t &cell = (*cells)[size_t(pos)];
                const uint32_t len = std::min<uint32_t>(e.Msg.DataLen, 8);
                e2e(e.Msg.PID, e.E2EDID, &cell, e.Msg.Data, len, e.Msg.Data, 8);
                e.E2EState = int32_t(cell);
                h.writeBack(pos, e);
            }
            LIN_EX_MSG item = e.Msg;
            item.ChannelKind = 1;
            *plannedAny = true;
            add(item);
        }
        return true;
    });
}

bool hardwareEligible(const QList<LIN_MSG_INFO> &list, int32_t sendTimes, bool e2eAvailable)
{
    if (e2eAvailable || sendTimes > 0 || list.size() > kHardwareItems)
        return false;
    for (const LIN_MSG_INFO &e : list)
        if (e.SendCount > kHardwareRepeat || e.E2EEnable)
            return false;
    return true;
}

QVector<LIN_EX_MSG> hardwareItems(const QList<LIN_MSG_INFO> &list)
{
    QVector<LIN_EX_MSG> items;
    items.reserve(list.size());
    for (const LIN_MSG_INFO &e : list) {
        if (e.SendCount <= 0)
            continue;
        LIN_EX_MSG item = e.Msg;
        item.ChannelKind = uint8_t(e.SendCount);
        items.append(item);
    }
    return items;
}

int32_t hardwareRunCount(const QVector<LIN_EX_MSG> &items, uint32_t baud, uint64_t limitMs, bool *computed)
{
    *computed = false;
    if (limitMs == kNoLimit)
        return -1;
    const uint64_t need = LinSend::getNeedSendTime(items.constData(), items.size(), baud);
    if (need == 0)
        return -1;
    const uint64_t q = limitMs / need;
    if (q == 0)
        return -1;
    *computed = true;
    return int32_t(std::min<uint64_t>(q & 0xFFFFFFFFu, uint64_t(INT_MAX)));
}

} // namespace LinListPlan
