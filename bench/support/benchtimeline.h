#ifndef BENCHTIMELINE_H
#define BENCHTIMELINE_H

// The batches of a running channel for a record-path benchmark (header
// only): one batch of records, handed out again and again, each time later
// by the time the batch covers, so that the time line goes on as a
// channel's does. A view lists its records in time order: the same batch
// fed again at its first times would reach back into every batch before it,
// which no channel's batches do.
//
// More than a second of copies of the batch take turns; a copy's times move
// on when its turn comes again, long after the view has passed it on, so
// that moving them changes the copy in place (no allocation).
//
//     BenchTimeLine<CAN_MSG> line(batch, 50 * batch.size(), 1000000, BenchTimeLine<CAN_MSG>::stamp40);
//     for (auto _ : state)
//         view.on_gotNewData(handle, 0, line.next());

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <vector>

template <class Msg>
class BenchTimeLine
{
public:
    // Makes a record `by` stamp counts later.
    using Later = void (*)(Msg &, quint64 by);

    // `span`: the stamp counts the batch covers; `perSecond`: the stamp
    // counts of a second.
    BenchTimeLine(const QList<Msg> &batch, quint64 span, quint64 perSecond, Later later)
        : m_later(later)
    {
        span = std::max<quint64>(span, 1);
        const std::size_t copies = std::size_t(std::min<quint64>(perSecond / span, 4096)) + 2;
        for (std::size_t k = 0; k < copies; ++k) {
            QList<Msg> copy;
            copy.reserve(batch.size());
            for (Msg m : batch) {
                later(m, span * k);
                copy.append(m);
            }
            m_copies.push_back(copy);
        }
        m_step = span * copies;
    }

    // The next batch of the time line.
    const QList<Msg> &next()
    {
        QList<Msg> &copy = m_copies[m_at];
        if (m_turned) {
            for (Msg &m : copy)
                m_later(m, m_step);
        }
        if (++m_at == m_copies.size()) {
            m_at = 0;
            m_turned = true;
        }
        return copy;
    }

    // For records stamped in TimeStamp and TimeStampHigh (40 bits).
    static void stamp40(Msg &m, quint64 by)
    {
        const quint64 t = (quint64(m.TimeStampHigh) << 32 | m.TimeStamp) + by;
        m.TimeStamp = quint32(t);
        m.TimeStampHigh = quint8(t >> 32);
    }

    // For records stamped in Timestamp and TimestampHigh (LIN, 40 bits).
    static void linStamp40(Msg &m, quint64 by)
    {
        const quint64 t = (quint64(m.TimestampHigh) << 32 | m.Timestamp) + by;
        m.Timestamp = quint32(t);
        m.TimestampHigh = quint8(t >> 32);
    }

private:
    std::vector<QList<Msg>> m_copies;
    std::size_t m_at = 0;
    bool m_turned = false;
    quint64 m_step = 0;
    Later m_later;
};

#endif // BENCHTIMELINE_H
