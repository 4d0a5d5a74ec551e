// The one reader of typed hex byte fields: any text is read or refused by
// its first bad part, never half read; what it reads, written back as
// two-digit bytes, reads back the same; the lenient callers' reader gives
// the same bytes.
#include "helpers.h"
#include "hexfield.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int maxBytes = data[0] % 80; // 0 .. 79: the windows' limits and none
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), int(size - 1));
    const HexField::Result r = HexField::parse(text, maxBytes);
    if (r.ok()) {
        if (r.bytes.size() != std::min(r.parts, maxBytes) || !HexField::problem(r).isEmpty())
            abort();
        const QString written = bytesToHexText(r.bytes.constData(), r.bytes.size());
        const HexField::Result again = HexField::parse(written, maxBytes);
        if (!again.ok() || again.bytes != r.bytes)
            abort();
    } else {
        if (!r.bytes.isEmpty() || r.badPart < 1 || r.badPart > r.parts || r.badText.isEmpty()
            || HexField::isByte(r.badText) || !text.contains(r.badText) || HexField::problem(r).isEmpty()
            || HexField::refusal(text, 0).isEmpty())
            abort();
    }
    if (hexTextToBytes(text, maxBytes) != r.bytes)
        abort();
    return 0;
}
