// The Melexis station's colour file: any text gives at most 8 entries, a
// valid table only with all 8, and never reads past the text.
#include "mlxcolorfile.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return true;
    }();
    (void)quiet;
    // An exact-size copy, so a read past the end is caught.
    const QByteArray text(reinterpret_cast<const char *>(data), int(size));
    MlxColorTable table;
    MlxColorFile::parse(text, &table);
    if (table.entries < 0 || table.entries > 8 || (table.valid && table.entries != 8))
        __builtin_trap();
    const int comma = text.indexOf(',');
    MlxColorFile::number(comma < 0 ? text : text.left(comma));
    return 0;
}
