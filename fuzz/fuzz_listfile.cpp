// Send-list file images of any bus: any bytes parse without crashing, and
// the record count taken from the bytes (which refuses an overlong list
// before a parse) is the number of records the parse yields.
#include "listfile.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const int newline = bytes.indexOf('\n');
    const QString magic = QString::fromUtf8(bytes.left(newline < 0 ? bytes.size() : newline)).remove(QLatin1Char('\r'));
    const ListFile::Content content = ListFile::parse(bytes, magic);
    if (content.status == ListFile::Status::Ok && ListFile::countRecords(bytes) != content.records.size())
        abort();
    return 0;
}
