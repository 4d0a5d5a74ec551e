/*
 * Moves records from the adapter to the receive thread's sink: install() registers readOnce for
 * three bus types, and each call reads through a per-thread buffer and publishes a batch.
 */
#include "ucanreader.h"

#include "logfile.h"
#include "podlink_ucan.h"

#include <QDebug>

#include <vector>

namespace UcanReader {

int readOnce(CanPortBatchSink &sink, const DEV_STATE &state, int ch)
{
    // One buffer per receive thread, made on its first UART read.
    thread_local std::vector<UCAN_RAW_MSG> buffer;
    if (buffer.size() != size_t(kReadRecords))
        buffer.resize(size_t(kReadRecords));
    const int n = UCAN_GetMsg(state.DevHandle, uint8_t(ch), buffer.data(), kReadRecords);
    if (n <= 0) {
        if (n < 0)
            qCDebug(logAdapter) << "UCAN_GetMsg failed:" << n;
        return n;
    }
    // Bounds the copy to the buffer even if the result exceeds 5000; the caller still gets n as
    // the adapter gave it.
    const int count = qMin(n, kReadRecords);
    QList<UCAN_RAW_MSG> batch;
    batch.reserve(count);
    for (int i = 0; i < count; ++i)
        batch.append(buffer[size_t(i)]);
    sink.publishUCAN(ch, batch);
    return n;
}

void install()
{
    for (int busType : {int(BUS_UARTCAN), int(BUS_EUCAN), int(BUS_NCAN)})
        CanPortReaders::setReader(busType, &readOnce);
}

} // namespace UcanReader
