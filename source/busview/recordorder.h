#ifndef RECORDORDER_H
#define RECORDORDER_H

// The time order of a view's records. A view gets its records in batches
// from several places, one after another: the receive thread's passes over
// the channels, the send windows' reports of what they sent, a LIN
// master's own frames. Each batch is in time order (OneTimeBase::inTimeOrder
// sorts one the adapter reported out of order), but a later batch may hold
// records older than the end of an earlier one: a send window reports its
// frames up to 50 ms after it sent them, while the receive thread has read
// newer ones meanwhile; a channel read later in a receive pass. RecordOrder
// holds the records back for a short horizon and hands them on in one time
// order, so that the view's table, its record file and its auto-save list
// them in time order whatever the way they came:
//
//  - a record goes on once the newest record seen lies kHoldBackMs after it
//    (no source delivers later than a receive pass and its pause);
//  - and at the latest kHoldBackMs after it came (the view's tick asks,
//    releaseWaited()): the records no newer than the newest one seen
//    kHoldBackMs ago go on, so that the last records before the sources
//    fall quiet, and those of a source whose time stands still, wait no
//    longer than that;
//  - everything goes when the shown channel stops, when the view shows
//    another entry, saves its records, switches its auto-save or ends
//    (release(true));
//  - no more than kMostHeld records wait: beyond that the oldest go on.
//
// Records of one moment keep the order they came in. The records wait in one
// buffer that keeps its room, and a batch that reaches the buffer after every
// record waiting there (the usual case) is only appended; one that reaches
// back is merged in place from the first record it precedes. A batch that
// is still as it came when it is due goes on whole, as the list it came in
// (RecordSpan::list() is that list): a source alone in time costs no copy
// of a list and no allocation, and its batches reach the record path as
// they came, only later.

#include "onetimebase.h"

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <iterator>
#include <vector>

// Records in time order, back to back, for the call that gets them.
template <class Msg>
class RecordSpan
{
public:
    using value_type = Msg;
    using const_iterator = const Msg *;

    // `count` records from `first`; `whole`: the list they came in, when
    // they are exactly that list.
    RecordSpan(const Msg *first, int count, const QList<Msg> *whole = nullptr)
        : m_first(first)
        , m_count(count)
        , m_whole(whole)
    {
    }
    RecordSpan(const RecordSpan &) = delete;
    RecordSpan &operator=(const RecordSpan &) = delete;

    const Msg *data() const { return m_first; }
    const Msg *begin() const { return m_first; }
    const Msg *end() const { return m_first + m_count; }
    int size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    const Msg &at(int i) const { return m_first[i]; }
    const Msg &first() const { return m_first[0]; }
    const Msg &last() const { return m_first[m_count - 1]; }

    // The records as a list, for a receiver that keeps them (an auto-save
    // thread, a latest-frame table): the list they came in when they are
    // one whole batch, else a list made on the first call.
    const QList<Msg> &list() const
    {
        if (m_whole)
            return *m_whole;
        if (!m_listed) {
            m_list.reserve(m_count);
            for (int i = 0; i < m_count; ++i)
                m_list.append(m_first[i]);
            m_listed = true;
        }
        return m_list;
    }

private:
    const Msg *m_first;
    int m_count;
    const QList<Msg> *m_whole;
    mutable QList<Msg> m_list;
    mutable bool m_listed = false;
};

class RecordOrderBase
{
public:
    static constexpr qint64 kHoldBackMs = 400;
    static constexpr std::size_t kMostHeld = 65536;

    virtual ~RecordOrderBase() = default;
    // Hands on the records that are due; all of them with `all`.
    virtual void release(bool all) = 0;
    // Hands on the records that have waited long enough at `nowMs` (a
    // steady clock's ms, the one add() was given).
    virtual void releaseWaited(qint64 nowMs) = 0;
    // Forgets what waits (the view was emptied).
    virtual void drop() = 0;
    // Whether records wait.
    virtual bool holds() const = 0;
    // Whether records are being handed on just now (a call made meanwhile,
    // from a message box's event loop, waits for that to end).
    virtual bool handing() const = 0;
};

template <class Msg>
class RecordOrder : public RecordOrderBase
{
public:
    // Takes records handed on, in time order.
    using Sink = std::function<void(const RecordSpan<Msg> &)>;

    // A batch in time order, come at `nowMs` (a steady clock's ms); its
    // records go to `sink` in time order with those of the other batches,
    // later or now (those of earlier batches that are due).
    void add(const QList<Msg> &batch, Sink sink, qint64 nowMs)
    {
        if (m_handing) {
            if (!batch.isEmpty())
                m_later.push_back({batch, nowMs});
            return;
        }
        m_sink = std::move(sink);
        if (batch.isEmpty())
            return;
        put(batch, nowMs);
        release(false);
    }

    void releaseWaited(qint64 nowMs) override
    {
        if (m_handing || !m_sink)
            return;
        bool waited = false;
        quint64 newest = 0;
        while (!m_came.empty() && nowMs - m_came.front().atMs >= kHoldBackMs) {
            newest = std::max(newest, m_came.front().newest);
            waited = true;
            m_came.pop_front();
        }
        if (!waited)
            return;
        const auto begin = m_held.begin();
        const std::size_t due = std::size_t(std::upper_bound(begin + std::ptrdiff_t(m_head), m_held.end(), newest,
                                                             [](quint64 t, const Msg &m) { return t < stampOf(m); })
                                            - begin);
        m_handing = true;
        handOn(due);
        m_handing = false;
        settle(false);
    }

    void release(bool all) override
    {
        if (m_handing || !m_sink)
            return;
        m_handing = true;
        handOn(dueEnd(all));
        m_handing = false;
        settle(all);
    }

    void drop() override
    {
        if (m_handing) {
            m_dropAfter = true;
            return;
        }
        m_held.clear();
        m_head = 0;
        m_sources.clear();
        m_later.clear();
        m_came.clear();
        m_newest = 0;
    }

    bool holds() const override { return m_head < m_held.size() || !m_later.empty(); }
    bool handing() const override { return m_handing; }

private:
    using Stamp = OneTimeBase::Stamp<Msg>;
    static quint64 stampOf(const Msg &m) { return Stamp::get(m); }
    static bool before(const Msg &a, const Msg &b) { return stampOf(a) < stampOf(b); }

    // A batch whose records lie in the buffer as they came, from `at`.
    struct Source
    {
        QList<Msg> list;
        std::size_t at;
        std::size_t end() const { return at + std::size_t(list.size()); }
    };

    void put(const QList<Msg> &batch, qint64 nowMs)
    {
        compact();
        const std::size_t old = m_held.size();
        m_held.insert(m_held.end(), batch.cbegin(), batch.cend());
        m_newest = std::max(m_newest, stampOf(m_held.back()));
        m_came.push_back({nowMs, m_newest});
        const auto begin = m_held.begin();
        if (old > m_head && before(m_held[old], m_held[old - 1])) {
            // The batch reaches back: from the first waiting record it
            // precedes (after those of its first record's moment), the two
            // merge through the scratch buffer.
            const auto from = std::upper_bound(begin + std::ptrdiff_t(m_head), begin + std::ptrdiff_t(old),
                                               stampOf(m_held[old]),
                                               [](quint64 t, const Msg &m) { return t < stampOf(m); });
            m_scratch.clear();
            std::merge(from, begin + std::ptrdiff_t(old), begin + std::ptrdiff_t(old), m_held.end(),
                       std::back_inserter(m_scratch), before);
            std::copy(m_scratch.begin(), m_scratch.end(), from);
            const std::size_t at = std::size_t(from - begin);
            while (!m_sources.empty() && m_sources.back().end() > at)
                m_sources.pop_back();
        } else {
            m_sources.push_back({batch, old});
        }
    }

    // Where the records due end.
    std::size_t dueEnd(bool all) const
    {
        const std::size_t end = m_held.size();
        if (all)
            return end;
        std::size_t due = m_head;
        const quint64 hold = quint64(kHoldBackMs) * Stamp::perMs;
        if (m_newest >= hold) {
            const auto begin = m_held.begin();
            due = std::size_t(std::upper_bound(begin + std::ptrdiff_t(m_head), m_held.end(), m_newest - hold,
                                               [](quint64 t, const Msg &m) { return t < stampOf(m); })
                              - begin);
            // A batch still as it came goes on whole: one whose end is not
            // due yet waits for it.
            const auto straddling = std::upper_bound(m_sources.begin(), m_sources.end(), due,
                                                     [](std::size_t at, const Source &s) { return at < s.at; });
            if (straddling != m_sources.begin() && std::prev(straddling)->end() > due)
                due = std::prev(straddling)->at;
        }
        if (end - due > kMostHeld)
            due = end - kMostHeld;
        return due;
    }

    void handOn(std::size_t due)
    {
        // A batch cut at the end of what goes on is no longer whole.
        for (auto it = m_sources.begin(); it != m_sources.end() && it->at < due; ++it) {
            if (it->end() > due) {
                m_sources.erase(it);
                break;
            }
        }
        while (m_head < due && !m_dropAfter) {
            const std::size_t at = m_head;
            if (!m_sources.empty() && m_sources.front().at == at) {
                const Source source = std::move(m_sources.front());
                m_sources.pop_front();
                m_head = source.end();
                m_sink(RecordSpan<Msg>(&m_held[at], source.list.size(), &source.list));
            } else {
                std::size_t next = due;
                if (!m_sources.empty())
                    next = std::min(next, m_sources.front().at);
                m_head = next;
                m_sink(RecordSpan<Msg>(&m_held[at], int(next - at)));
            }
        }
    }

    // After a hand-on: what was asked meanwhile.
    void settle(bool all)
    {
        if (m_dropAfter) {
            m_dropAfter = false;
            drop();
            return;
        }
        if (m_head == m_held.size()) {
            m_held.clear();
            m_head = 0;
            m_came.clear();
            m_newest = 0;
        }
        if (m_later.empty())
            return;
        while (!m_later.empty()) {
            const Later later = m_later.front();
            m_later.pop_front();
            put(later.batch, later.atMs);
        }
        release(all);
    }

    // Gives the room of the records handed on back, once they are half the
    // buffer (no record moves more than once on the average).
    void compact()
    {
        if (m_head == 0 || m_head < m_held.size() / 2)
            return;
        m_held.erase(m_held.begin(), m_held.begin() + std::ptrdiff_t(m_head));
        for (Source &s : m_sources)
            s.at -= m_head;
        m_head = 0;
    }

    std::vector<Msg> m_held;   // the records handed on (before m_head) and waiting, in time order
    std::size_t m_head = 0;
    std::vector<Msg> m_scratch;
    std::deque<Source> m_sources; // by their place in m_held
    // When each batch came, and the newest record seen then.
    struct Came
    {
        qint64 atMs;
        quint64 newest;
    };
    std::deque<Came> m_came;
    // Batches that came while records were handed on.
    struct Later
    {
        QList<Msg> batch;
        qint64 atMs;
    };
    std::deque<Later> m_later;
    quint64 m_newest = 0;
    Sink m_sink;
    bool m_handing = false;
    bool m_dropAfter = false;
};

#endif // RECORDORDER_H
