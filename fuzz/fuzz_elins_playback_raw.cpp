// ELINS playback from ".elinsdat" and ".elinsplayback" files: any bytes
// convert without crashing; a file without the ELINS header gives nothing;
// the result is whole records, one per whole source record, with the delay
// rule (the first 0, never a 40-bit stamp left, send count 1, BreakLen never
// 0), and the scan of the result agrees with it.
#include "elinsplaybackfile.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const bool playback = data[0] & 1; // the first byte picks the reader
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    QBuffer cache;
    cache.open(QIODevice::ReadWrite);
    ElinsPlaybackFile::Counts counts;
    const bool ok = playback ? ElinsPlaybackFile::copyPlayback(in, cache, &counts)
                             : ElinsPlaybackFile::convertElinsDat(in, cache, &counts);
    const QByteArray out = cache.data();
    if (out.size() % 88 != 0 || ok != (out.size() > 0) || qint64(out.size() / 88) != counts.records())
        abort();
    if (!playback) {
        const bool header = bytes.left(256).contains("_ELINS_DATA") && bytes.size() >= 256;
        if (!header && !out.isEmpty())
            abort();
        if (header && out.size() / 88 != (bytes.size() - 256) / 88)
            abort();
        for (int at = 0; at < out.size(); at += 88) {
            ELINS_MSG m;
            std::memcpy(&m, out.constData() + at, 88);
            if (m.TimeStampHigh || m.MsgSendTimes != 1 || m.BreakLen == 0 || (at == 0 && m.TimeStamp != 0))
                abort();
        }
    } else if (out != bytes.left(bytes.size() / 88 * 88)) {
        abort();
    }
    if (ok) {
        cache.seek(0);
        ELINS_PLAYBACK_INFO info;
        if (!ElinsPlaybackFile::scan(cache, &info) || info.DataFrameSize != out.size() / 88
            || info.AllDevIDList.size() > 256)
            abort();
    }
    return 0;
}
