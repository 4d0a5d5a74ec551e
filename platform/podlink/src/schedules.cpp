// Work the adapter does on its own after a call returns: CAN hardware
// schedules and timed sends (LIN master schedules: lin_master.cpp). Each runs
// as a chain of scheduler events and ends when its channel's generation
// number changes.
#include "core.h"

#include <algorithm>
#include <cstring>

namespace podsim {
namespace detail {

namespace {

// Send count of a schedule entry: CAN FD records carry it in Reserved (high
// byte) and TimeStampHigh (low byte); 0 counts as 1.
uint32_t sendCount(const CANFD_MSG &e)
{
    uint32_t n = (uint32_t(e.Reserved) << 8) | e.TimeStampHigh;
    return n ? n : 1;
}

CANFD_MSG onWire(const CANFD_MSG &e)
{
    CANFD_MSG f = e;
    f.Reserved = 0;
    f.TimeStamp = 0;
    f.TimeStampHigh = 0;
    return f;
}

struct SeqState
{
    size_t table, lastTable, msg;
    uint32_t sentOfMsg, pass;
};

void seqStep(std::shared_ptr<CanChannel> ch, uint64_t g, SeqState st, int64_t at)
{
    CANFD_MSG frame;
    uint32_t periodMs;
    uint32_t nbr, dbr;
    bool done = false;
    {
        std::lock_guard<std::mutex> lk(ch->m);
        if (ch->schGen != g)
            return;
        // Skip empty tables.
        while (st.table < st.lastTable && ch->tables[st.table].empty())
            ++st.table;
        if (st.table >= st.lastTable) {
            if (ch->schStreams > 0)
                --ch->schStreams;
            return;
        }
        const auto &tab = ch->tables[st.table];
        const CANFD_MSG &e = tab[st.msg];
        frame = onWire(e);
        periodMs = e.TimeStamp;
        uint32_t count = sendCount(e);
        uint16_t rep = ch->repeats[st.table];
        nbr = ch->nbr;
        dbr = ch->dbr;
        ++ch->sent;
        if (++st.sentOfMsg >= count) {
            st.sentOfMsg = 0;
            if (++st.msg >= tab.size()) {
                st.msg = 0;
                ++st.pass;
                if (rep != 0xFFFF && st.pass >= std::max<uint32_t>(rep, 1)) {
                    st.pass = 0;
                    ++st.table;
                    while (st.table < st.lastTable && ch->tables[st.table].empty())
                        ++st.table;
                    done = st.table >= st.lastTable;
                }
            }
        }
        if (done && ch->schStreams > 0)
            --ch->schStreams;
    }
    int64_t end = at + frameTimeUs(frame, nbr, dbr);
    if (auto bus = busOf(*ch))
        end = bus->transmit(ch.get(), &frame, 1, at, nbr, dbr);
    if (done)
        return;
    int64_t next = std::max(at + int64_t(periodMs) * 1000, end);
    sim().sched.post(next, [ch, g, st](int64_t t) { seqStep(ch, g, st, t); });
}

void parStep(std::shared_ptr<CanChannel> ch, uint64_t g, size_t table, size_t msg, uint64_t sentSoFar, int64_t at)
{
    CANFD_MSG frame;
    uint32_t periodMs, nbr, dbr;
    bool done;
    {
        std::lock_guard<std::mutex> lk(ch->m);
        if (ch->schGen != g || table >= ch->tables.size() || msg >= ch->tables[table].size())
            return;
        const CANFD_MSG &e = ch->tables[table][msg];
        frame = onWire(e);
        periodMs = e.TimeStamp;
        uint16_t rep = ch->repeats[table];
        ++sentSoFar;
        done = rep != 0xFFFF && sentSoFar >= uint64_t(sendCount(e)) * std::max<uint32_t>(rep, 1);
        nbr = ch->nbr;
        dbr = ch->dbr;
        ++ch->sent;
        if (done && ch->schStreams > 0)
            --ch->schStreams;
    }
    int64_t end = at + frameTimeUs(frame, nbr, dbr);
    if (auto bus = busOf(*ch))
        end = bus->transmit(ch.get(), &frame, 1, at, nbr, dbr);
    if (done)
        return;
    int64_t next = std::max(at + int64_t(periodMs) * 1000, end);
    sim().sched.post(next, [ch, g, table, msg, sentSoFar](int64_t t) { parStep(ch, g, table, msg, sentSoFar, t); });
}

void timedStep(std::shared_ptr<CanChannel> ch, uint64_t g, int64_t at)
{
    thread_local std::vector<std::pair<int64_t, CANFD_MSG>> due;
    due.clear();
    uint32_t nbr, dbr;
    {
        std::lock_guard<std::mutex> lk(ch->m);
        if (ch->timedGen != g)
            return;
        while (!ch->timed.empty() && ch->timed.front().first <= at) {
            due.push_back(ch->timed.front());
            ch->timed.pop_front();
        }
        ch->sent += due.size();
        nbr = ch->nbr;
        dbr = ch->dbr;
        if (!ch->timed.empty()) {
            int64_t next = ch->timed.front().first;
            sim().sched.post(next, [ch, g](int64_t t) { timedStep(ch, g, t); });
        } else {
            ch->timedEventPosted = false;
        }
    }
    auto bus = busOf(*ch);
    if (!bus)
        return;
    for (const auto &p : due)
        bus->transmit(ch.get(), &p.second, 1, p.first, nbr, dbr);
}

} // namespace

int startCanSchedule(const std::shared_ptr<CanChannel> &ch, int first, int count, bool sequential, int64_t nowUs)
{
    std::lock_guard<std::mutex> lk(ch->m);
    if (!ch->initialised)
        return PODLINK_ERR_STATE;
    if (count <= 0 || first < 0 || size_t(first) + size_t(count) > ch->tables.size())
        return PODLINK_ERR_PARAM;
    const uint64_t g = ++ch->schGen;
    ch->schStreams = 0;
    std::shared_ptr<CanChannel> c = ch;
    if (sequential) {
        SeqState st{size_t(first), size_t(first + count), 0, 0, 0};
        ch->schStreams = 1;
        sim().sched.post(nowUs, [c, g, st](int64_t t) { seqStep(c, g, st, t); });
    } else {
        for (size_t t = size_t(first); t < size_t(first + count); ++t)
            for (size_t i = 0; i < ch->tables[t].size(); ++i) {
                ++ch->schStreams;
                sim().sched.post(nowUs, [c, g, t, i](int64_t at) { parStep(c, g, t, i, 0, at); });
            }
    }
    return PODLINK_OK;
}

void postTimedSend(const std::shared_ptr<CanChannel> &ch)
{
    // Holds ch->m.
    if (ch->timedEventPosted || ch->timed.empty())
        return;
    ch->timedEventPosted = true;
    const uint64_t g = ch->timedGen;
    std::shared_ptr<CanChannel> c = ch;
    sim().sched.post(ch->timed.front().first, [c, g](int64_t t) { timedStep(c, g, t); });
}

} // namespace detail
} // namespace podsim
