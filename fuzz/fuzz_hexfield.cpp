// The one reader of typed hex byte fields: any text is read or refused by
// its first bad part, never half read; what it reads, written back as
// two-digit bytes, reads back the same; the lenient callers' reader gives
// the same bytes. The ranged number fields keep to their ranges.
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
    // A number field with a range: read within it, or refused with a reason;
    // what it reads, written back, reads back the same.
    const quint64 max = data[0] % 2 ? 0x7FFu : 0xFFFFFFFFFFFFFFFFull >> (data[0] % 64);
    const HexField::Number n = HexField::parseNumberUpTo(text, max);
    if (n.ok() ? n.value > max || !HexField::problem(n).isEmpty() : HexField::problem(n).isEmpty())
        abort();
    if (n.ok() && HexField::parseNumberUpTo(QString::number(n.value, 16), max).value != n.value)
        abort();
    const NumberField::Integer i = NumberField::parseInteger(text, -5, qint64(max >> 1));
    if (i.ok() ? i.value < -5 || i.value > qint64(max >> 1) : NumberField::problem(i, text).isEmpty())
        abort();
    const NumberField::Real d = NumberField::parseReal(text, -1.5, 1e6);
    if (d.ok() ? !(d.value >= -1.5 && d.value <= 1e6) : NumberField::problem(d, text).isEmpty())
        abort();
    return 0;
}
