// SENT records from anywhere (a view's temporary file, an opened ".sdat",
// the adapter): the input is read as a SENT view's record file and shown
// through the reader and the formatter in every display setting, counted,
// filtered, fed to the slow-channel table and decoded in every data format;
// its text is parsed as the filter dialog's status list.
#include "devstate.h"
#include "dialogsentmsgsoftfilter.h"
#include "sentdecode.h"
#include "sentfiledata.h"
#include "sentfilter.h"
#include "sentformatter.h"
#include "sentslowtable.h"
#include "sentsoftfilter.h"

#include "fuzzscratch.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static const bool offscreen = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }();
    Q_UNUSED(offscreen)
    static QApplication app(argc, argv);
    static const QString path = fuzzScratchFile(QStringLiteral("records.dat"));
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
        return true;
    }();
    Q_UNUSED(quiet)
    static SentSlowChannelTable slow;
    if (size < 4)
        return 0;

    // Settings from the first bytes, out-of-range values included.
    SENT_DISPLAY_SETTING s;
    s.ShowMask = data[0] | (uint(data[1]) << 8) | (uint(data[3] & 0xC0) << 8);
    s.TimeFormat = int(int8_t(data[2])) % 6;
    s.DataShowFormat = int(int8_t(data[3])) % 6;
    s.ShowErrFrame = data[2] & 0x80;
    s.GetMsgColorIndex = int(int8_t(data[1])) * 3;
    SENT_FILTER_SETTING f;
    f.FilterType = data[1] & 1;
    f.FrameType = data[0];
    for (size_t i = 0; i < size && i < 4; ++i)
        f.StatusList << quint8(data[i] & 0x0F);

    DEV_STATE dev;
    dev.DevHandle = 0x55020301;
    dev.SENTChannelNum = data[2] & 0x0F; // also beyond 8
    for (int ch = 0; ch < 8; ++ch) {
        dev.SentConfig[ch].DataFormat = quint8(data[(ch + 1) % size]); // also beyond 31
        dev.LINStartTime[ch] = 1700000000000 + ch; // no adapter call for the system time
    }
    {
        QFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    SentFileData file(path, dev, s);
    const qint64 n = file.getMsgNum();
    MSG_NUM num;
    QList<SENT_MSG> batch;
    const auto filter = SENTSoftFilter::recordFilter(f);
    for (qint64 i = 0; i < n && i < 64; ++i) {
        for (int c = 0; c < file.getColumnCount() + 1; ++c)
            (void)file.getData(i, c);
        SENT_MSG m;
        file.readMsg(i, &m);
        (void)file.isErrorMsg(i);
        (void)file.isSendMsg(i);
        SentFilter::count(m, num);
        (void)SentFilter::passes(f, m);
        char out[sizeof(SENT_MSG)];
        filter(reinterpret_cast<const char *>(&m), 1, out, num);
        for (int format = -1; format <= 33; ++format)
            (void)SentDecode::fastValues(m, format);
        (void)SentSlowChannelTable::idText(m);
        (void)SentSlowChannelTable::dataText(m);
        const SentFormatter other(dev, s, RecordTimeBases{quint64(i), quint64(n - i)});
        (void)other.convertMsgToStrList(m, 0xFFFFFFFFu);
        batch << m;
    }
    (void)file.getRowData(n);
    slow.addMsgs(batch);
    slow.mergePending();
    (void)slow.rowsWithTexts();
    // Kept small: the cap itself is the unit tests' (a full table makes every
    // run copy thousands of rows).
    if (slow.rowCount() >= 32)
        slow.clearAll();

    (void)DialogSENTMsgSoftFilter::parseStatusList(QString::fromLatin1(reinterpret_cast<const char *>(data), int(size)));
    return 0;
}
