// ".sifdat" files as a SIF view opens them: the header is checked, then the
// records are taken whole; a partial or damaged record is reported, never
// read past. The records read are formatted as the view would show them.
#include "devstate.h"
#include "sifformatter.h"
#include "siftracefiles.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QLoggingCategory>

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
    QList<SIF_MSG> records;
    ListSink<SIF_MSG> sink(records);
    TraceProgress progress;
    const TraceReadReport r = SifDatFile::read(in, sink, progress);
    QString model;
    (void)SifDatFile::checkHeader(bytes.left(256), &model);
    if (r.frames != records.size())
        __builtin_trap();
    DEV_STATE dev;
    SifFormatter f(dev, SIF_DISPLAY_SETTING());
    for (int i = 0; i < records.size() && i < 32; ++i) {
        if (records.at(i).DataLen > 20)
            __builtin_trap(); // damaged records are left out
        (void)f.convertMsgToStrList(records.at(i), 0xFF);
    }
    return 0;
}
