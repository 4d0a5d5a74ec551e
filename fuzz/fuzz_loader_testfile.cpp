// The LINBAUDRATE scan of the chip loaders' ".lin" test files on arbitrary
// text: a rate it reports lies within what LIN_EX_Init accepts, and a line
// it names exists.
#include "chiptestfile.h"
#include "fuzzlines.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), int(size));
    const ChipTestFile::BaudLine line = ChipTestFile::scanBaudRate(text);
    if (line.rate != 0 && (line.rate < 1000 || line.rate > 200000 || !line.found))
        __builtin_trap();
    if (line.found && (line.line < 1 || line.line > fuzzLineCount(text)))
        __builtin_trap();
    if (!line.found && (line.rate != 0 || line.line != 0))
        __builtin_trap();
    return 0;
}
