#ifndef LINLISTPLANNER_H
#define LINLISTPLANNER_H

// How one pass of a LIN list send turns the list into adapter schedules
// (ThreadSendLINListData). Free of threads and adapter calls: the engine
// hands in its list, flags and clock through Hooks and receives the batches
// to send; tests drive it with plain functions.
//
// Three ways exist:
//  - the plain planner (no E2E): one schedule item per entry and chunk of at
//    most 250 transmissions (the item's repeat count, byte 19), batches of at
//    most 64 items, each sent once;
//  - the E2E planner (the channel has an E2E library): one item per
//    transmission; an entry with E2EEnable is protected before every
//    transmission and the protected entry (data and state) is written back,
//    so the next transmission starts from it;
//  - the hardware schedule: the whole list (at most 64 entries, repeat counts
//    up to 255, no E2E, SendTimes 0 or less) as one schedule the adapter
//    repeats itself.
// The planners count repetitions of the list up to SendTimes (compared
// unsigned: a negative count never ends a pass) and, with a send-time limit,
// plan no transmission that would end after it (the time-reached flag then
// ends the job). Planned time uses the list frame-time model (linsendcore.h).
//
// A repetition that plans nothing (every entry's SendCount is 0 or less)
// would repeat without end at full speed; the planner calls Hooks::idle
// instead, which waits for a stop, a new list or the time limit.

#include "e2eplugin.h"
#include "linmsginfo.h"

#include <QVector>

#include <cstdint>
#include <functional>
#include <vector>

namespace LinListPlan {

constexpr int kBatchItems = 64;
constexpr int kChunk = 250;
constexpr int kHardwareItems = 64;
constexpr int kHardwareRepeat = 255;
constexpr uint64_t kNoLimit = ~uint64_t(0);

struct Hooks
{
    // A copy of the entry at pos (under the engine's lock); false past the end.
    std::function<bool(int pos, LIN_MSG_INFO *entry)> entryAt;
    // Stores the protected entry at pos (under the engine's lock).
    std::function<void(int pos, const LIN_MSG_INFO &entry)> writeBack;
    std::function<bool()> running;      // the run flag
    std::function<int32_t()> sendTimes; // repetitions; negative: endless
    std::function<uint64_t()> limitMs;  // send-time limit, kNoLimit = none
    std::function<uint64_t()> elapsedMs;
    // Sends a batch once (the engine's sendLinMsg).
    std::function<void(const LIN_EX_MSG *items, int n)> sendBatch;
    // A repetition planned nothing: wait for a stop, a new list or the limit.
    std::function<void()> idle;
};

struct PassResult
{
    bool stopped = false;     // the run flag was cleared
    bool timeReached = false; // the planned time reached the limit
};

class Planner
{
public:
    // baud: the channel's bit rate (not 0). e2e: the resolved plug-in or null;
    // cells: one E2E state cell per list position, grown as needed.
    Planner(Hooks hooks, uint32_t baud, E2EPlugin::CalculateFn e2e, std::vector<uint32_t> *cells);

    PassResult plain();
    PassResult withE2E();

private:
    bool overLimit() const;
    void add(const LIN_EX_MSG &item);
    void flush(bool send);
    // The passes over the list until the send times, the time limit or a
    // stop end them; planEntry(pos, entry, result, plannedAny) plans one
    // entry with a SendCount above 0 (false: stopped).
    template <class PlanEntry>
    PassResult passes(PlanEntry planEntry);

    Hooks h;
    const uint32_t baud;
    E2EPlugin::CalculateFn e2e;
    std::vector<uint32_t> *cells;
    LIN_EX_MSG batch[kBatchItems];
    int n = 0;
    uint64_t planned = 0;
};

// The hardware schedule takes the list: no E2E, SendTimes 0 or less, at most
// 64 entries, none with SendCount above 255 or E2EEnable set.
bool hardwareEligible(const QList<LIN_MSG_INFO> &list, int32_t sendTimes, bool e2eAvailable);
// The schedule items: the frames of the entries in list order with byte 19
// = SendCount. Entries with SendCount 0 or less send nothing and are left
// out (an adapter would run a repeat count of 0 once).
QVector<LIN_EX_MSG> hardwareItems(const QList<LIN_MSG_INFO> &list);
// The run count: -1 (all ones, without end) without a limit; with one, the
// limit divided by the items' getNeedSendTime, or -1 when that time or the
// quotient is 0. `computed` tells whether a count was computed (the job then
// ends after the schedule).
int32_t hardwareRunCount(const QVector<LIN_EX_MSG> &items, uint32_t baud, uint64_t limitMs, bool *computed);

} // namespace LinListPlan

#endif // LINLISTPLANNER_H
