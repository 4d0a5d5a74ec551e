/*
 * Reads one batch of ELINS records from the adapter into a per-thread buffer and publishes a copy
 * to the sink, once install() has registered readOnce() for the bus.
 */
#include "elinsreader.h"

#include "logfile.h"
#include "podlink_elins.h"

#include <QDebug>

#include <vector>

namespace ElinsReader {

int readOnce(CanPortBatchSink &sink, const DEV_STATE &state, int ch)
{
    // One buffer per receive thread, made on its first ELINS read.
    thread_local std::vector<ELINS_MSG> buffer;
    if (buffer.size() != size_t(kReadRecords))
        buffer.resize(size_t(kReadRecords));
    const int n = ELINS_GetMsg(state.DevHandle, uint8_t(ch), buffer.data(), kReadRecords);
    if (n <= 0) {
        if (n < 0)
            qCDebug(logAdapter) << "ELINS_GetMsg failed:" << n;
        return n;
    }
    // The copy stays within the buffer even if the adapter reports more than 5000; the caller
    // still gets the unclamped n.
    const int count = qMin(n, kReadRecords);
    QList<ELINS_MSG> batch;
    batch.reserve(count);
    for (int i = 0; i < count; ++i)
        batch.append(buffer[size_t(i)]);
    sink.publishELINS(ch, batch);
    return n;
}

void install()
{
    CanPortReaders::setReader(BUS_ELINS, &readOnce);
}

} // namespace ElinsReader
