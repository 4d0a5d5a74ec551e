// The program's one CSV writer and its readers: any line reads without a
// crash; cells written as a line read back as the same cells (a quoted cell
// with a line break reads back over the line break, as a line-by-line
// reader joins it), also by the reader of files whose older versions never
// quoted (CsvWrittenRow), fed the line's pieces between its line feeds as a
// line reader gives them.
#include "csvtext.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The pieces of `text` between its line feeds read as one row of a file
// whose older writers never quoted; the state at the end.
CsvWrittenRow::State readWritten(const QString &text, CsvWrittenRow &row)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    CsvWrittenRow::State state = row.start(lines.first());
    for (int i = 1; i < lines.size() && state == CsvWrittenRow::Open; ++i)
        state = row.more(lines.at(i));
    return state;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    bool open = false;
    const QStringList read = csvFields(text, &open);
    if (read.isEmpty())
        abort();
    CsvWrittenRow any;
    if (readWritten(text, any) == CsvWrittenRow::Cells && any.cells().isEmpty())
        abort();
    csvWrittenCells(text);
    // The input's pieces between 0x1F bytes as cells.
    const QStringList cells = text.split(QChar(0x1F));
    const QString line = csvLine(cells);
    bool stillOpen = true;
    const QStringList back = csvFields(line, &stillOpen);
    if (stillOpen || back != cells)
        abort();
    CsvWrittenRow written;
    if (readWritten(line, written) != CsvWrittenRow::Cells || written.cells() != cells)
        abort();
    // Every cell alone, as bytes too.
    for (const QString &cell : cells) {
        if (csvCell(cell.toUtf8()) != csvCell(cell).toUtf8())
            abort();
    }
    return 0;
}
