/*
 * Turns SIF records into the texts of a trace row and picks the row's colour class. The
 * constructor copies the device's start times and translates titles and fixed words once; the row
 * methods then only read that state. Raw trace records come in through traceCells(), which copies
 * them into a SIF_MSG and uses the same conversion as direct callers. Titles and cells both follow
 * the rising bit order of ShowMask, and the two must stay in step.
 */
#include "sifformatter.h"

#include "devstate.h"
#include "sifrecord.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstring>

namespace {

// Every text is marked QT_TRANSLATE_NOOP("SifFileData", ...) at its literal.
QString trText(const char *text)
{
    return QCoreApplication::translate("SifFileData", text);
}

int formatOf(int dataShowFormat)
{
    // Formats beyond the four wrap round; a negative one is hexadecimal.
    return dataShowFormat < 0 ? 0 : dataShowFormat % 4;
}

} // namespace

SifFormatter::SifFormatter(const DEV_STATE &dev, const SIF_DISPLAY_SETTING &setting, RecordTimeBases bases)
    : m_devHandle(dev.DevHandle)
    , m_setting(setting)
    , m_bases(bases)
{
    for (int i = 0; i < 8; ++i)
        m_startTime[i] = dev.LINStartTime[i];
    m_headers << trText(QT_TRANSLATE_NOOP("SifFileData", "序号"));
    for (int bit = 0; bit < ColumnCount; ++bit) {
        // Testing only the bits below ColumnCount keeps the unused high bits of the mask from
        // adding titles.
        if (m_setting.ShowMask & (1u << bit))
            m_headers << columnTitle(bit, m_setting.DataShowFormat);
    }
    m_txSent = trText(QT_TRANSLATE_NOOP("SifFileData", "发送"));
    m_txReceived = trText(QT_TRANSLATE_NOOP("SifFileData", "接收"));
    m_txCheckError = trText(QT_TRANSLATE_NOOP("SifFileData", "校验错误"));
}

QString SifFormatter::columnTitle(int column, int dataFormat)
{
    static const char *const suffix[] = {"(Hex)", "(Dec)", "(Bin)", "(Str)"};
    switch (column) {
    case ColLineNum: return trText(QT_TRANSLATE_NOOP("SifFileData", "序号"));
    case ColDataLen: return trText(QT_TRANSLATE_NOOP("SifFileData", "数据长度"));
    case ColData: return trText(QT_TRANSLATE_NOOP("SifFileData", "数据")) + QLatin1String(suffix[formatOf(dataFormat)]);
    case ColCheck: return trText(QT_TRANSLATE_NOOP("SifFileData", "校验(Hex)"));
    case ColTime: return trText(QT_TRANSLATE_NOOP("SifFileData", "时间标识"));
    case ColDirection: return trText(QT_TRANSLATE_NOOP("SifFileData", "方向"));
    case ColChannel: return trText(QT_TRANSLATE_NOOP("SifFileData", "通道"));
    case ColEvent: return trText(QT_TRANSLATE_NOOP("SifFileData", "事件"));
    default: return QString();
    }
}

// The running number is always at 0, so other columns start at 1 and move up by one for each
// visible column before them. With mask 0x0D (bits 0, 2 and 3), ColTime is at 3, ColCheck at 2 and
// ColData, being hidden, gives -1.
int SifFormatter::columnIndex(uint showMask, int column)
{
    if (column == ColLineNum)
        return 0;
    if (column < 0 || column >= ColumnCount || !(showMask & (1u << column)))
        return -1;
    int index = 1;
    for (int bit = 0; bit < column; ++bit) {
        if (showMask & (1u << bit))
            ++index;
    }
    return index;
}

// The text is built backwards from the end of the buffer with integer arithmetic, so no rounding
// occurs. For 12345 ms the fraction 345 is followed by three zeros and the whole part is 12,
// giving "12.345000". The longest qint64 value needs 24 characters with the terminator, which fits
// in 32.
QString SifFormatter::secondsText(qint64 ms)
{
    if (ms < 0)
        ms = 0;
    char buf[32];
    char *p = buf + sizeof buf;
    *--p = '\0';
    // Six decimals: three of the milliseconds, three zeros.
    *--p = '0';
    *--p = '0';
    *--p = '0';
    qint64 frac = ms % 1000;
    for (int i = 0; i < 3; ++i) {
        *--p = char('0' + frac % 10);
        frac /= 10;
    }
    *--p = '.';
    qint64 whole = ms / 1000;
    // The do loop runs at least once, so values below one second still get a leading 0.
    do {
        *--p = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    return QString::fromLatin1(p);
}

// Format 0 and 3 count from the first record and format 1 from the previous one. Format 2 adds the
// stamp, in ms, to the channel's start time and shows local time; any other value leaves the cell
// empty.
QString SifFormatter::timeText(quint64 stamp, int channel, RecordTimeBases bases) const
{
    switch (m_setting.TimeFormat) {
    case 0:
    case 3: return secondsText(qint64(stamp) - qint64(bases.first));
    case 1: return secondsText(qint64(stamp) - qint64(bases.prev));
    case 2:
        // The mask keeps the index within the eight stored start times.
        return QDateTime::fromMSecsSinceEpoch(m_startTime[channel & 7] + qint64(stamp))
            .toString(QStringLiteral("hh:mm.ss.zzz"));
    default: return QString();
    }
}

QString SifFormatter::dataText(const SIF_MSG &msg) const
{
    const int n = SifRecord::dataLength(msg);
    if (n == 0)
        return QString();
    switch (formatOf(m_setting.DataShowFormat)) {
    case 1: {
        QString s;
        // Three digits and a blank is the most a decimal byte takes; the blank after the last byte
        // stays in the text.
        s.reserve(n * 4);
        for (int i = 0; i < n; ++i) {
            s += QString::number(msg.Data[i]);
            s += QLatin1Char(' ');
        }
        return s;
    }
    case 2: {
        QString s;
        s.reserve(n * 9);
        for (int i = 0; i < n; ++i) {
            s += QStringLiteral("%1").arg(msg.Data[i], 4, 2, QLatin1Char('0'));
            s += QLatin1Char(' ');
        }
        return s;
    }
    case 3: {
        // Printable ASCII as it is, every other byte as a dot.
        QString s(n, QLatin1Char('.'));
        for (int i = 0; i < n; ++i) {
            if (msg.Data[i] >= 0x20 && msg.Data[i] < 0x7F)
                s[i] = QLatin1Char(char(msg.Data[i]));
        }
        return s;
    }
    default: return SifRecord::hexText(msg.Data, n);
    }
}

QStringList SifFormatter::convertMsgToStrList(const SIF_MSG &msg, uint showMask) const
{
    return convertMsgToStrList(msg, showMask, m_bases);
}

// Cells are added in the order of the column bits, without the running number, so a cell lies one
// place before its title in a header list built with the same mask. A column with nothing to show
// still adds an empty cell, because leaving it out would shift the ones after it.
QStringList SifFormatter::convertMsgToStrList(const SIF_MSG &msg, uint showMask, RecordTimeBases bases) const
{
    static const char digits[] = "0123456789ABCDEF";
    QStringList cells;
    cells.reserve(ColumnCount);
    if (showMask & (1u << ColDataLen))
        cells << QString::number(msg.DataLen);
    if (showMask & (1u << ColData))
        cells << dataText(msg);
    if (showMask & (1u << ColCheck)) {
        if (SifRecord::hasCheckByte(msg)) {
            // The check byte lies directly after the data bytes, so it is read only once
            // hasCheckByte() has confirmed it.
            const quint8 c = msg.Data[msg.DataLen];
            const QChar pair[2] = {QLatin1Char(digits[c >> 4]), QLatin1Char(digits[c & 0xF])};
            cells << QString(pair, 2);
        } else {
            cells << QString();
        }
    }
    if (showMask & (1u << ColTime))
        cells << timeText(SifRecord::timeStamp(msg), SifRecord::channelOf(msg), bases);
    if (showMask & (1u << ColDirection))
        cells << (SifRecord::isSent(msg) ? m_txSent : m_txReceived);
    if (showMask & (1u << ColChannel))
        cells << QStringLiteral("SIF%1").arg(SifRecord::channelOf(msg) + 1);
    // With ShowErrFrame off the event column stays but its cells are empty.
    if (showMask & (1u << ColEvent))
        cells << (m_setting.ShowErrFrame && SifRecord::isCheckError(msg) ? m_txCheckError : QString());
    return cells;
}

// An error takes precedence over the direction, so a faulty frame that was sent is coloured as an
// error.
RecordRowKind SifFormatter::rowKind(const SIF_MSG &msg) const
{
    if (m_setting.ShowErrFrame && SifRecord::isError(msg))
        return RecordRowKind::Error;
    return SifRecord::isSent(msg) ? RecordRowKind::Sent : RecordRowKind::Received;
}

QStringList SifFormatter::traceCells(const char *record, quint64 first, quint64 prev) const
{
    SIF_MSG m;
    // The record is copied because a plain byte pointer need not be aligned for a SIF_MSG.
    std::memcpy(&m, record, sizeof m);
    return convertMsgToStrList(m, m_setting.ShowMask, RecordTimeBases{first, prev});
}

quint64 SifFormatter::traceTime(const char *record) const
{
    SIF_MSG m;
    std::memcpy(&m, record, sizeof m);
    return SifRecord::timeStamp(m);
}

qint64 SifFormatter::traceAbsoluteMs(const char *record) const
{
    SIF_MSG m;
    std::memcpy(&m, record, sizeof m);
    return m_startTime[SifRecord::channelOf(m)] + qint64(SifRecord::timeStamp(m));
}

// Colour indexes are left out because they don't enter into any cell text.
bool SifFormatter::sameTexts(const SifFormatter &o) const
{
    const SIF_DISPLAY_SETTING &a = m_setting;
    const SIF_DISPLAY_SETTING &b = o.m_setting;
    if (a.ShowMask != b.ShowMask || a.TimeFormat != b.TimeFormat || a.ShowErrFrame != b.ShowErrFrame
        || a.DataShowFormat != b.DataShowFormat || m_devHandle != o.m_devHandle)
        return false;
    if (std::memcmp(m_startTime, o.m_startTime, sizeof m_startTime) != 0)
        return false;
    // The first time base matters only to formats 0 and 3, which measure from it; with the others,
    // two formatters may differ in it and still count as equal.
    return !(a.TimeFormat == 0 || a.TimeFormat == 3) || m_bases.first == o.m_bases.first;
}

// The copy takes the titles, words and start times along, and this object stays unchanged for
// other holders of the snapshot.
std::shared_ptr<const SifFormatter> SifFormatter::withTimeBases(RecordTimeBases bases) const
{
    auto copy = std::make_shared<SifFormatter>(*this);
    copy->m_bases = bases;
    return copy;
}
