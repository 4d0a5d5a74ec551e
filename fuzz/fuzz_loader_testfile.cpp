// The LINBAUDRATE scan of the chip loaders' ".lin" test files, as the
// loaders run it: on the file at a path (scanBaudRateFile), read through
// the shared line reader. The input is written to a scratch file first. A
// rate it reports lies within what LIN_EX_Init accepts, a line it names
// exists, and the file gives what the same bytes in memory give.
#include "chiptestfile.h"
#include "fuzzlines.h"
#include "fuzzscratch.h"

#include <QByteArray>
#include <QFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = fuzzScratchFile(QStringLiteral("test.lin"));
    const QByteArray text(reinterpret_cast<const char *>(data), int(size));
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text) != text.size())
            __builtin_trap();
    }
    const ChipTestFile::BaudLine line = ChipTestFile::scanBaudRateFile(path);
    if (line.rate != 0 && (line.rate < 1000 || line.rate > 200000 || !line.found))
        __builtin_trap();
    if (line.found && (line.line < 1 || line.line > fuzzLineCount(text)))
        __builtin_trap();
    if (!line.found && (line.rate != 0 || line.line != 0))
        __builtin_trap();
    const ChipTestFile::BaudLine inMemory = ChipTestFile::scanBaudRate(text);
    if (inMemory.found != line.found || inMemory.rate != line.rate || inMemory.line != line.line)
        __builtin_trap();
    return 0;
}
