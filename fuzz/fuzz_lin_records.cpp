// LIN record files and the LIN filter texts: the input is read as a LIN
// view's temporary record file (any length, any bytes) and shown through the
// reader, the formatter in every format, the counting rule and the software
// filter; its tail is parsed as a filter dialog's identifier list.
#include "devstate.h"
#include "filtertext.h"
#include "linfiledata.h"
#include "linformatter.h"
#include "linrecord.h"
#include "linsoftfilter.h"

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

    // Settings from the first bytes.
    LIN_DISPLAY_SETTING s;
    s.ShowMask = data[0] | (uint(data[1]) << 8);
    s.TimeFormat = data[2] % 5;
    s.DataShowFormat = data[3] % 5;
    s.ShowErrFrame = data[2] & 0x80;
    LIN_FILTER_SETTING f;
    f.FilterType = data[1] & 1;
    f.DLC = data[3];
    f.FrameType = data[0];
    f.IDType = data[1] & 2;
    f.MinID = data[2] & 0x3F;
    f.MaxID = data[3] & 0x7F;
    f.IDList = QByteArray(reinterpret_cast<const char *>(data), int(qMin<size_t>(size, 6)));
    f.DataPattern = QByteArray(reinterpret_cast<const char *>(data + 1), int(qMin<size_t>(size - 1, 8)));

    DEV_STATE dev;
    dev.DevHandle = 0x53010203;
    dev.LINConfig[data[0] & 7].MasterMode = 1;
    {
        QFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    LINFileData file(path, dev, s);
    const qint64 n = file.getMsgNum();
    MSG_NUM num;
    const auto filter = LINSoftFilter::recordFilter(f, 0x01, s.ShowErrFrame);
    for (qint64 i = 0; i < n && i < 64; ++i) {
        for (int c = 0; c < file.getColumnCount() + 1; ++c)
            (void)file.getCellData(i, c);
        LIN_EX_MSG m;
        file.getMsg(i, &m);
        (void)file.isErrorMsg(i);
        (void)file.isSendMsg(i);
        (void)file.getAscRowData(i);
        LinRecord::count(m, num, 0x01, s.ShowErrFrame);
        (void)LINSoftFilter::filterLINMsg(f, m);
        char out[sizeof(LIN_EX_MSG)];
        filter(reinterpret_cast<const char *>(&m), 1, out, num);
    }
    (void)file.getRowData(n);

    QVector<uint> ids;
    QString bad;
    FilterText::parseHexList(QString::fromLatin1(reinterpret_cast<const char *>(data), int(size)), 0x3F, 8, ids, bad);
    return 0;
}
