// Bounded ring buffer of fixed-size records. Not locked: the owner holds its
// own mutex around every use. When a push finds the ring full, the oldest
// records make room and are counted as dropped.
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
        if (m_buf.size() != m_cap)
            m_buf.resize(m_cap); // allocated on first use only
        size_t dropped = 0;
        if (n >= m_cap) {
            // Only the newest m_cap records survive.
            dropped = m_size + (n - m_cap);
            records += n - m_cap;
            n = m_cap;
            m_head = 0;
            m_size = 0;
        } else if (m_size + n > m_cap) {
            dropped = m_size + n - m_cap;
            m_head = (m_head + dropped) % m_cap;
            m_size -= dropped;
        }
        size_t tail = (m_head + m_size) % m_cap;
        size_t first = std::min(n, m_cap - tail);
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
        size_t first = std::min(n, m_cap - m_head);
        fn(&m_buf[m_head], first, size_t(0));
        if (n > first)
            fn(&m_buf[0], n - first, first);
        m_head = (m_head + n) % m_cap;
        m_size -= n;
        if (m_size == 0)
            m_head = 0;
        return n;
    }

private:
    std::vector<T> m_buf;
    size_t m_cap = 1;
    size_t m_head = 0; // index of the oldest record
    size_t m_size = 0;
};

} // namespace detail
} // namespace podsim

#endif
