/*
 * Reads one batch of MeLiBu records from a channel and publishes it to the sink. install()
 * registers the read function for this bus type.
 */
#include "melibureader.h"

#include "logfile.h"
#include "podlink_melibu.h"

#include <QDebug>

#include <vector>

namespace MelibuReader {

int readOnce(CanPortBatchSink &sink, const DEV_STATE &state, int ch)
{
    // One buffer per receive thread, made on its first MeLiBu read.
    thread_local std::vector<MELIBU2_MSG> buffer;
    if (buffer.size() != size_t(kReadRecords))
        buffer.resize(size_t(kReadRecords));
    const int n = MELIBU_GetMsg(state.DevHandle, uint8_t(ch), buffer.data(), kReadRecords);
    // Nothing is published for an empty read or a failure, and the caller gets the 0 or negative
    // code.
    if (n <= 0) {
        if (n < 0)
            qCDebug(logAdapter) << "MELIBU_GetMsg failed:" << n;
        return n;
    }
    // Copying is limited to the buffer size even if the driver reports more, while the reported
    // number is what the caller gets.
    const int count = qMin(n, kReadRecords);
    QList<MELIBU2_MSG> batch;
    batch.reserve(count);
    for (int i = 0; i < count; ++i)
        batch.append(buffer[size_t(i)]);
    sink.publishMeLiBu(ch, batch);
    return n;
}

void install()
{
    CanPortReaders::setReader(BUS_MELIBU, &readOnce);
}

} // namespace MelibuReader
