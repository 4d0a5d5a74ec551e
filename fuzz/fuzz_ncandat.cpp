// Saved NCAN traces (.ncandat): any bytes read without crashing or
// reading past a record; a file without the "_NCAN_DATA" header, or whose
// size is not the header and whole 136-byte records, delivers nothing; the
// records delivered are the records after the header, byte for byte, and
// each formats in every display setting.
#include "rawrecordreader.h"
#include "ucandat.h"
#include "ncanformatter.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QLoggingCategory>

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
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
        return true;
    }();
    Q_UNUSED(quiet)
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    BUS_DISPLAY_SETTING s;
    s.DataShowFormat = size > 1 ? data[1] % 5 : 0;
    s.ShowMask = size > 2 ? 0xFFFFFFFFu ^ (quint32(data[2]) << 8) : 0xFFFFFFFFu;
    const NcanFormatter fmt(s);
    const qint64 rs = UcanDat::kRecordSize;
    qint64 delivered = 0;
    const TraceReadReport r = UcanDat::readRaw(
        in,
        [&](const char *records, int count) {
        for (int i = 0; i < count; ++i) {
            const char *rec = records + qint64(i) * rs;
            if (std::memcmp(rec, bytes.constData() + 256 + (delivered + i) * rs, size_t(rs)))
                abort();
            fmt.traceCells(rec, 0, 0);
        }
        delivered += count;
        return true;
        },
        nullptr, UcanDat::Kind::Ncan);
    const bool whole = size >= 256 + 136 && (size - 256) % 136 == 0;
    if (delivered && (!whole || !RawRecordFile::isHeaderOf(bytes.left(256), UcanDat::kNcanRawKind)))
        abort();
    if (delivered != r.frames || (delivered && 256 + delivered * rs != bytes.size()))
        abort();
    return 0;
}
