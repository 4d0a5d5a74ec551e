// UDS request list files (.qcul): any bytes decode without crashing, and
// what was read survives writing and reading again unchanged.
#include "udslistfile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const UdsListFile::ReadResult r = UdsListFile::decode(bytes);
    if (r.status != UdsListFile::ReadStatus::Ok)
        return 0;
    const UdsListFile::ReadResult again = UdsListFile::decode(UdsListFile::encode(r.rows));
    if (again.rows.size() != r.rows.size())
        abort();
    for (int i = 0; i < r.rows.size(); ++i) {
        // Texts with line breaks or zero bytes cannot come from one line; all else round-trips.
        if (!(again.rows.at(i) == r.rows.at(i)))
            abort();
    }
    return 0;
}
