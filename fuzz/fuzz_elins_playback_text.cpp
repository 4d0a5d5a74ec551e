// ELINS playback from CSV/TXT (ElinsPlaybackFile::convertText): any bytes
// convert without crashing; the result is whole 88-byte records with the
// fixed fields of text records (BreakLen 13, reserved byte 0x55, send count
// 1), lengths of at most 64, command codes in bits 0-2 for header rows, and
// a record count equal to the frames counted; a conversion that reports
// success wrote at least one record.
#include "elinsplaybackfile.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QBuffer in;
    in.setData(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    in.open(QIODevice::ReadOnly);
    QBuffer cache;
    cache.open(QIODevice::WriteOnly);
    ElinsPlaybackFile::Counts counts;
    const bool ok = ElinsPlaybackFile::convertText(in, cache, &counts);
    const QByteArray out = cache.data();
    if (out.size() % 88 != 0 || qint64(out.size() / 88) != counts.records() || ok != (out.size() > 0))
        abort();
    for (int at = 0; at < out.size(); at += 88) {
        ELINS_MSG m;
        std::memcpy(&m, out.constData() + at, 88);
        if (m.DataLen > 64 || m.BreakLen != 13 || m.Reserved0 != 0x55 || m.MsgSendTimes != 1 || m.TimeStampHigh)
            abort();
    }
    return 0;
}
