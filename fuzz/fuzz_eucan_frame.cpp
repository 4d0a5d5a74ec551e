// EUCAN frames in received records: any bytes and any DataLen decode without
// reading past the record; the data part lies inside the frame's DataLen
// bytes, a failed header check has no data part, and every display setting
// formats the record with as many cells as titles.
#include "eucancodec.h"
#include "eucanformatter.h"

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
    UCAN_RAW_MSG m;
    std::memset(&m, 0, sizeof m);
    m.DataLen = data[0];
    const size_t n = std::min<size_t>(size - 2, sizeof m.Data);
    std::memcpy(m.Data, data + 2, n);
    const EucanCodec::Frame f = EucanCodec::decode(m);
    const int len = UcanRecord::dataLength(m);
    if (f.dataCount < 0 || f.dataAt + f.dataCount > len || f.length < 1 || f.length > 16)
        abort();
    if (f.header == EucanCodec::Header::Bad && (f.dataCount || f.hasHeaderAck || f.hasDataAck))
        abort();
    if (f.event == EucanCodec::Event::DataCheck && !f.hasDataCheck)
        abort();
    BUS_DISPLAY_SETTING s;
    s.ShowMask = 0xFFFFFFFFu ^ (quint32(data[1]) << 4);
    s.DataShowFormat = data[1] % 5;
    const EucanFormatter fmt(s);
    if (fmt.cells(m, 0).size() + 1 != fmt.headerList().size())
        abort();
    return 0;
}
