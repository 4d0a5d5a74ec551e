// SIF record files: the input is read as a SIF view's temporary record file
// (any length, any bytes, DataLen above 20 included) and shown through the
// reader and the formatter in every data and time format, with the colour
// classes and the counting rule; the first record's bytes also decode the
// signals of the demo decode file, as the view's decode panel does.
#include "dbcdecoder.h"
#include "devstate.h"
#include "siffiledata.h"
#include "sifformatter.h"
#include "sifrecord.h"
#include "sifsignals.h"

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
    static const DBCDecoder db(QStringLiteral(FERRO_EXAMPLES "/sif_demo.dbc"), QStringLiteral("GBK"));
    static QList<DBC_SIGNAL> sigs = SifSignals::ordered(db);
    Q_UNUSED(quiet)
    if (size < 4)
        return 0;

    SIF_DISPLAY_SETTING s;
    s.ShowMask = data[0];
    s.TimeFormat = data[1] % 6;
    s.DataShowFormat = data[2] % 6;
    s.ShowErrFrame = data[3] & 1;
    DEV_STATE dev;
    dev.DevHandle = 0x55020301;
    for (int ch = 0; ch < 8; ++ch)
        dev.LINStartTime[ch] = qint64(data[3]) << 32;
    {
        QFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    SifFileData file(path, dev, s);
    const qint64 n = file.getMsgNum();
    MSG_NUM num;
    for (qint64 i = 0; i < n && i < 16; ++i) {
        for (int c = 0; c < file.getColumnCount() + 1; ++c)
            (void)file.getData(i, c);
        SIF_MSG m;
        file.getMsg(i, &m);
        (void)file.isErrorMsg(i);
        (void)file.isSendMsg(i);
        (void)file.formatter().rowKind(m);
        (void)file.snapshot()->convertMsgToStrList(m, 0xFF);
        SifRecord::count(m, num);
        if (i == 0) {
            SifSignals::decode(sigs, m.Data, SifRecord::dataLength(m));
            for (const DBC_SIGNAL &sig : sigs)
                (void)SifSignals::physicalText(sig, sig.RawValue);
        }
    }
    (void)file.getRowData(n);
    file.resetTimeBase();
    (void)file.getRowData(n / 2);
    return 0;
}
