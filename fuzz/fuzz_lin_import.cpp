// The LIN send list's import lines and images: Melexis-style ".lin" lines,
// raw LIN data (".ldat") in delay mode, and the offline image an adapter
// returns. Any bytes parse without crashing, and what is made of them stays
// within its bounds.
#include "linlistfile.h"
#include "linofflineimage.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const LIN_CONFIG channel{19200, 1, 1, 13};

    // Every line of the input as a Melexis line.
    for (const QByteArray &line : bytes.split('\n')) {
        QStringList row;
        if (!LinListFile::parseMlxLine(QString::fromUtf8(line), &row))
            continue;
        if (row.size() != LinListFile::FieldCount)
            abort();
        if (LinListFile::requestOf(row, channel, false).Msg.DataLen > 8)
            abort();
    }

    // The input as raw LIN data, imported as rows.
    LinListFile::Raw raw = LinListFile::parseRaw(bytes);
    if (raw.ok) {
        LinListFile::toDelays(raw.records);
        const QList<QStringList> rows = LinListFile::rowsOfRecords(raw.records);
        if (rows.size() != raw.records.size())
            abort();
        for (const QStringList &row : rows)
            if (LinListFile::requestOf(row, channel, false).Msg.DataLen > 8)
                abort();
    }

    // The input as an offline image read back from an adapter.
    QList<QStringList> rows;
    if (LinOffline::parseImage(bytes, &rows) && rows.size() > LinOffline::kMaxReadRecords)
        abort();
    return 0;
}
