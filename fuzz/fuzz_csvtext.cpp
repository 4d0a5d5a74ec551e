// The program's one CSV writer and its reader: any line reads without a
// crash; cells written as a line read back as the same cells (a quoted cell
// with a line break reads back over the line break, as a line-by-line
// reader joins it).
#include "csvtext.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    bool open = false;
    const QStringList read = csvFields(text, &open);
    if (read.isEmpty())
        abort();
    // The input's pieces between 0x1F bytes as cells.
    const QStringList cells = text.split(QChar(0x1F));
    const QString line = csvLine(cells);
    bool stillOpen = true;
    const QStringList back = csvFields(line, &stillOpen);
    if (stillOpen || back != cells)
        abort();
    // Every cell alone, as bytes too.
    for (const QString &cell : cells) {
        if (csvCell(cell.toUtf8()) != csvCell(cell).toUtf8())
            abort();
    }
    return 0;
}
