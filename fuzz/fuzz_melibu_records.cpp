// MeLiBu record files: the input is read as a MeLiBu view's temporary record
// file (any length, any bytes, DataLen up to 255) and shown through the
// reader and the formatter in every display setting and bus version, with
// the counting rule and the colour classes.
#include "devstate.h"
#include "melibucodec.h"
#include "melibuusermodel.h"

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
    s.DataShowFormat = data[3] % 5;
    s.ShowErrFrame = data[2] & 0x80;
    DEV_STATE dev;
    for (int ch = 0; ch < CAN_PORT_CHANNELS; ++ch)
        dev.ELINSConfig[ch].ELINSVer = (data[3] >> ch) & 1;
    dev.CANStartTime[data[0] & 3] = qint64(data[1]) << 33;
    {
        QFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    MeLiBuFileData file(path, dev, s);
    const qint64 n = file.getMsgNum();
    if (n != qint64(size / sizeof(MELIBU2_MSG)))
        abort();
    MSG_NUM counts;
    for (qint64 i = 0; i < n + 1; ++i) {
        const QStringList row = file.getRowData(i);
        if (i < n && row.size() != file.formatter().headerList().size())
            abort();
        file.kindOf(qulonglong(i));
        if (i < n) {
            MELIBU2_MSG m;
            std::memcpy(&m, data + i * qint64(sizeof m), sizeof m);
            MelibuCodec::count(m, file.formatter().versionOf(m), counts);
            if (file.formatter().dataText(m).size() > 128 * 9)
                abort();
        }
    }
    return 0;
}
