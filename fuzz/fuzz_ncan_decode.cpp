// The NCAN decoder of the adapter library and the NCAN cells: any record
// decodes without reading past it, DataNum never exceeds 96 or the bytes
// there are, the acknowledge flag only on writes, and every display setting
// formats the record with as many cells as titles.
#include "ncanformatter.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    if (size < 2)
        return 0;
    UCAN_RAW_MSG raw;
    std::memset(&raw, 0, sizeof raw);
    raw.DataLen = data[0];
    const size_t n = std::min<size_t>(size - 2, sizeof raw.Data);
    std::memcpy(raw.Data, data + 2, n);
    NCAN_MSG m;
    if (NCAN_DecodeRawMsg(&m, &raw, 1, 1) != 0)
        abort();
    const int len = std::min<int>(raw.DataLen, 128);
    if (m.DataNum > 96 || m.DataNum > std::max(0, len - 4))
        abort();
    if ((m.MsgFlags & 0x04) && m.ReadFlag)
        abort();
    if (m.ErrFlags & 0xE0)
        abort();
    BUS_DISPLAY_SETTING s;
    s.ShowMask = 0xFFFFFFFFu ^ (quint32(data[1]) << 3);
    s.DataShowFormat = data[1] % 5;
    const NcanFormatter fmt(s);
    if (fmt.cells(raw, 0).size() + 1 != fmt.headerList().size())
        abort();
    fmt.kindOf(raw);
    return 0;
}
