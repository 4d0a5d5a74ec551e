// Bounded ring buffer of fixed-size records. Not locked: the owner holds its
// own mutex around every use. When a push finds the ring full, the oldest
// records make room and are counted as dropped.
//
// The memory follows the records that wait, not the capacity: it grows by
// doubling up to the capacity as a push needs room, so that a deep queue
// (a million records) costs a send call nothing until records pile up; a
// send must not stall on the receive queue of its partner.
#ifndef PODLINK_RING_H
#define PODLINK_RING_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace podsim {
namespace detail {

template <class T>
class Ring
{
public:
    explicit Ring(size_t capacity = 0) { setCapacity(capacity); }

    // Drops the contents and sets a new capacity (at least 1 record).
    void setCapacity(size_t capacity)
    {
        m_cap = std::max<size_t>(capacity, 1);
        m_buf.clear();
        m_buf.shrink_to_fit();
        m_head = 0;
        m_size = 0;
    }

    size_t capacity() const { return m_cap; }
    // Records the ring holds memory for (up to the capacity).
    size_t allocated() const { return m_buf.size(); }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    void clear()
    {
        m_head = 0;
        m_size = 0;
    }

    // Appends n records; returns how many old records were dropped for room.
    size_t push(const T *records, size_t n)
    {
        if (n == 0)
            return 0;
        if (m_size + n > m_buf.size() && m_buf.size() < m_cap)
            grow(m_size + n);
        const size_t room = m_buf.size();
        size_t dropped = 0;
        if (n >= room) {
            // Only the newest records that fit survive.
            dropped = m_size + (n - room);
            records += n - room;
            n = room;
            m_head = 0;
            m_size = 0;
        } else if (m_size + n > room) {
            dropped = m_size + n - room;
            m_head = (m_head + dropped) % room;
            m_size -= dropped;
        }
        size_t tail = (m_head + m_size) % room;
        size_t first = std::min(n, room - tail);
        std::memcpy(static_cast<void *>(&m_buf[tail]), records, first * sizeof(T));
        if (n > first)
            std::memcpy(static_cast<void *>(&m_buf[0]), records + first, (n - first) * sizeof(T));
        m_size += n;
        return dropped;
    }

    // Hands the oldest records, up to max, to fn(const T* run, size_t count)
    // in at most two contiguous runs, and removes them.
    template <class Fn>
    size_t take(size_t max, Fn fn)
    {
        size_t n = std::min(max, m_size);
        if (n == 0)
            return 0;
        const size_t room = m_buf.size();
        size_t first = std::min(n, room - m_head);
        fn(&m_buf[m_head], first, size_t(0));
        if (n > first)
            fn(&m_buf[0], n - first, first);
        m_head = (m_head + n) % room;
        m_size -= n;
        if (m_size == 0)
            m_head = 0;
        return n;
    }

private:
    // Room for at least `need` records (at most the capacity), the waiting
    // records moved to the front in their order.
    void grow(size_t need)
    {
        size_t size = std::max<size_t>(m_buf.size(), 64);
        while (size < need && size < m_cap)
            size *= 2;
        size = std::min(size, m_cap);
        std::vector<T> next(size);
        const size_t old = m_buf.size();
        for (size_t i = 0; i < m_size; ++i)
            next[i] = m_buf[(m_head + i) % old];
        m_buf.swap(next);
        m_head = 0;
    }

    std::vector<T> m_buf;
    size_t m_cap = 1;
    size_t m_head = 0; // index of the oldest record
    size_t m_size = 0;
};

} // namespace detail
} // namespace podsim

#endif
