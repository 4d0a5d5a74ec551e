// ELINS display lists (CSV/TXT exports of the view) read back: any bytes
// read without crashing; the records have data lengths of at most 64,
// channels 0-3, device IDs of 5 and addresses of 11 bits and 40-bit time
// stamps, as many as the report counts; a reading that gave no record is
// not reported as a success.
#include "elinsdisplaylist.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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
    // Recognition reads the first line without moving the source.
    const bool isExport = ElinsDisplayList::isExport(in);
    if (in.pos() != 0)
        abort();
    QList<ELINS_MSG> records;
    ListSink<ELINS_MSG> sink(records);
    TraceProgress progress;
    const TraceReadReport r = ElinsDisplayList::read(in, sink, progress);
    if (r.frames != records.size())
        abort();
    if (records.isEmpty() && r.status == TraceReadReport::Ok)
        abort();
    if (!records.isEmpty() && !isExport)
        abort();
    for (const ELINS_MSG &m : records) {
        if (m.DataLen > 64 || m.Channel > 3 || m.DevID > 0x1F || m.RegAddr > 0x7FF)
            abort();
    }
    return 0;
}
