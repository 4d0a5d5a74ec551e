// Saved ELINS traces (.elinsdat): any bytes read without crashing or reading
// past a record; a file without the "_ELINS_DATA" header delivers nothing;
// the records delivered are the whole records after the header, byte for
// byte, and each formats in every display setting.
#include "devstate.h"
#include "elinsformatter.h"
#include "elinstracefiles.h"
#include "rawrecordreader.h"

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
    s.TimeFormat = size ? data[0] % 5 : 3;
    s.DataShowFormat = size > 1 ? data[1] % 5 : 0;
    DEV_STATE dev;
    const ElinsFormatter fmt(s, dev);
    const qint64 rs = qint64(sizeof(ELINS_MSG));
    qint64 delivered = 0;
    const TraceReadReport r = ElinsTraceFiles::readRaw(in, [&](const char *records, int count) {
        for (int i = 0; i < count; ++i) {
            const char *rec = records + qint64(i) * rs;
            if (std::memcmp(rec, bytes.constData() + 256 + (delivered + i) * rs, size_t(rs)))
                abort();
            fmt.traceCells(rec, 0, 0);
        }
        delivered += count;
        return true;
    });
    if (!RawRecordFile::isHeaderOf(bytes.left(256), ElinsTraceFiles::kRawKind) && delivered)
        abort();
    if (delivered != r.frames || (delivered && 256 + delivered * rs > bytes.size()))
        abort();
    return 0;
}
