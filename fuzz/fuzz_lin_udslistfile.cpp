// LIN UDS request list files (.lul, V1.0 and V2.0): any bytes decode without
// crashing, V1.0 rows convert, and the rows read survive writing and reading
// again unchanged.
#include "linudslistfile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const LinUdsListFile::Content c = LinUdsListFile::decode(bytes);
    for (const QStringList &row : c.rows) {
        LinUdsListFile::v1RowToV2(row);
        if (!row.isEmpty())
            LinUdsListFile::parseCNumber(row.first());
    }
    if (c.version == 0)
        return 0;
    const LinUdsListFile::Content again = LinUdsListFile::decode(LinUdsListFile::encode(c.version, c.rows));
    if (again.version != c.version || again.rows != c.rows)
        abort();
    return 0;
}
