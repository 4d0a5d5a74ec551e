#ifndef FUZZADAPTER_H
#define FUZZADAPTER_H

// The adapter's answers taken from the fuzzer's input, for the targets that
// run an engine against it: the target defines the adapter calls its engine
// makes (a definition in the program takes the place of the adapter
// library's), and each of them reads what it answers from one Script over
// the input. An input that has run out answers "nothing" for ever; the
// virtual clock then moves on by the time-out of every call, so that every
// wait ends.

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

class FuzzScript
{
public:
    void start(const uint8_t *data, size_t size)
    {
        m_data = data;
        m_size = size;
        m_pos = 0;
        m_nowMs = 0;
    }
    bool exhausted() const { return m_pos >= m_size; }
    uint8_t next() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // Up to n bytes into `out` (the rest zero); the number taken.
    size_t take(uint8_t *out, size_t n)
    {
        const size_t k = std::min(n, m_size - std::min(m_pos, m_size));
        if (k)
            std::memcpy(out, m_data + m_pos, k);
        if (k < n)
            std::memset(out + k, 0, n - k);
        m_pos += k;
        return k;
    }

    // The virtual clock of the engines' waits.
    qint64 nowMs() const { return m_nowMs; }
    void sleepMs(int ms) { m_nowMs += std::max(ms, 1); }

private:
    const uint8_t *m_data = nullptr;
    size_t m_size = 0;
    size_t m_pos = 0;
    qint64 m_nowMs = 0;
};

#endif // FUZZADAPTER_H
