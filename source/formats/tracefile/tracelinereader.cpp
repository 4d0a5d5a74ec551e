#include "tracelinereader.h"

#include <QIODevice>

#include <cstring>

namespace {
const size_t kBlock = 1 << 20;
}

TraceLineReader::TraceLineReader(QIODevice &device, int maxLine)
    : m_device(device)
    , m_max(qMax(16, maxLine))
{
    // A small file gets a buffer of its own size, not the full block.
    size_t room = size_t(m_max) + kBlock;
    if (!device.isSequential() && device.size() >= 0)
        room = qMin(room, size_t(device.size() - device.pos()) + 1);
    m_buf.resize(qMax<size_t>(room, 64));
}

bool TraceLineReader::fill()
{
    if (m_eof)
        return false;
    if (m_begin > 0) {
        std::memmove(m_buf.data(), m_buf.data() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    if (m_end == m_buf.size()) {
        // A buffer sized for a small source grows when the source does.
        const size_t full = size_t(m_max) + kBlock;
        if (m_buf.size() >= full)
            return false;
        m_buf.resize(qMin(full, m_buf.size() * 2));
    }
    const qint64 got = m_device.read(m_buf.data() + m_end, qint64(m_buf.size() - m_end));
    if (got <= 0) {
        m_eof = true;
        m_error = got < 0;
        return false;
    }
    m_end += size_t(got);
    return true;
}

bool TraceLineReader::next(const char *&data, int &length, bool *overlong)
{
    if (overlong)
        *overlong = false;
    for (;;) {
        if (m_skipLf) {
            if (m_end == m_begin && !fill())
                m_skipLf = false;
            if (m_skipLf) {
                m_skipLf = false;
                if (m_buf[m_begin] == '\n') {
                    ++m_begin;
                    ++m_consumed;
                }
            }
        }
        if (!m_skipPending)
            break;
        // The rest of an overlong line handed out last time.
        const char *start = m_buf.data() + m_begin;
        const int avail = int(m_end - m_begin);
        const int end = TextLines::findEnd(start, avail);
        if (end < avail) {
            int len = 0;
            const bool lone = TextLines::endAt(start, avail, end, &len) == TextLines::Cr;
            m_begin += size_t(end + len);
            m_consumed += qint64(end + len);
            m_skipPending = false;
            // A CR at the end of the buffer may have its LF still to come.
            m_skipLf = lone && end + 1 == avail;
        } else {
            m_consumed += qint64(avail);
            m_begin = m_end;
            if (!fill())
                return false;
        }
    }
    size_t scanned = 0;
    for (;;) {
        const char *start = m_buf.data() + m_begin;
        const size_t avail = m_end - m_begin;
        const size_t limit = qMin(avail, size_t(m_max));
        const size_t end = scanned < limit ? scanned + size_t(TextLines::findEnd(start + scanned, int(limit - scanned)))
                                           : limit;
        if (end < limit) {
            if (start[end] == '\r' && end + 1 == avail && !m_eof && fill()) {
                // The byte after the CR decides between CR LF and a lone CR.
                scanned = end;
                continue;
            }
            int len = 0;
            m_lastEnd = TextLines::endAt(start, int(avail), int(end), &len);
            data = start;
            length = int(end);
            m_begin += end + size_t(len);
            m_consumed += qint64(end + size_t(len));
            m_skipLf = m_lastEnd == TextLines::Cr && end + 1 == avail;
            ++m_lines;
            m_lastEnded = true;
            return true;
        }
        scanned = limit;
        if (avail >= size_t(m_max)) {
            // Overlong: hand out the first m_max bytes, drop the rest of the line.
            data = start;
            length = m_max;
            if (overlong)
                *overlong = true;
            m_begin += size_t(m_max);
            m_consumed += m_max;
            // The cut-off part is passed over on the next call, once the
            // caller is done with `data`.
            m_skipPending = true;
            ++m_lines;
            m_lastEnded = false;
            m_lastEnd = TextLines::NoEnd;
            return true;
        }
        if (!fill()) {
            if (m_end > m_begin) {
                data = m_buf.data() + m_begin;
                length = int(m_end - m_begin);
                m_consumed += qint64(m_end - m_begin);
                m_begin = m_end;
                ++m_lines;
                m_lastEnded = false;
                m_lastEnd = TextLines::NoEnd;
                return true;
            }
            return false;
        }
    }
}
