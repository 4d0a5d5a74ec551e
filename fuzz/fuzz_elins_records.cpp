// ELINS record files: the input is read as a ELINS view's temporary record
// file (any length, any bytes, DataLen up to 255) and shown through the
// reader and the formatter in every display setting, with the counting rule
// and the colour classes; no cell reads past Data.
#include "devstate.h"
#include "elinscodec.h"
#include "elinsusermodel.h"

#include "fuzzscratch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const QString path = fuzzScratchFile(QStringLiteral("records.dat"));
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
        return true;
    }();
    Q_UNUSED(quiet)
    if (size < 4)
        return 0;
    BUS_DISPLAY_SETTING s;
    s.ShowMask = data[0] | (uint(data[1]) << 8);
    s.TimeFormat = data[2] % 5;
    s.DataShowFormat = int(data[3] % 6) - 1;
    s.ShowErrFrame = data[2] & 0x80;
    DEV_STATE dev;
    dev.CANStartTime[data[0] & 3] = qint64(data[1]) << 33;
    {
        QFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    ElinsFileData file(path, dev, s);
    const qint64 n = file.getMsgNum();
    if (n != qint64(size / sizeof(ELINS_MSG)))
        abort();
    MSG_NUM counts;
    for (qint64 i = 0; i < n + 1; ++i) {
        const QStringList row = file.getRowData(i);
        if (i < n && row.size() != file.formatter().headerList().size())
            abort();
        file.kindOf(qulonglong(i));
        if (i < n) {
            ELINS_MSG m;
            std::memcpy(&m, data + i * qint64(sizeof m), sizeof m);
            ElinsCodec::count(m, counts);
            if (file.formatter().dataText(m).size() > 64 * 9)
                abort();
        }
    }
    return 0;
}
