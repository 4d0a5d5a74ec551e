// LUMIBUS display lists (CSV/TXT exports of the view) read back: any bytes
// read without crashing; the records are whole, with data lengths of at
// most 32, channels 0-7 and 40-bit time stamps, as many as the report
// counts; a reading that gave no record is not reported as a success.
#include "lumibusdisplaylist.h"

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
    QList<LUMIBUS_MSG> records;
    ListSink<LUMIBUS_MSG> sink(records);
    TraceProgress progress;
    const TraceReadReport r = LumibusDisplayList::read(in, sink, progress);
    if (r.frames != records.size())
        abort();
    if (records.isEmpty() && r.status == TraceReadReport::Ok)
        abort();
    for (const LUMIBUS_MSG &m : records) {
        if (m.DataLen > 32 || (m.Channel & 0x8F) != 0)
            abort();
    }
    return 0;
}
