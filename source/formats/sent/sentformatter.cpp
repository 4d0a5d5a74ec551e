/*
 * Renders SENT records as rows of text cells for both the views and the trace exports. The
 * constructor does the slow or stateful work once: it corrects the settings, copies the channel
 * formats and start times, and builds the headers and translated words. After that the const
 * methods work from these members alone. Raw trace bytes go through load() into the same
 * convertMsgToStrList() that takes SENT_MSG records, so both routes give the same cells. Headers
 * and cells both walk the ShowMask bits upwards from 0, and that shared order is what keeps them
 * aligned.
 */
#include "sentformatter.h"

#include "devstate.h"
#include "podlink.h"
#include "sentdecode.h"
#include "senttables.h"
#include "tracecelltext.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstring>

namespace {

QString trText(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// Copies the bytes instead of casting the pointer, so a record may start at any address in a byte
// buffer without alignment or aliasing trouble. The caller must supply at least sizeof(SENT_MSG)
// bytes.
SENT_MSG load(const char *record)
{
    SENT_MSG m;
    std::memcpy(&m, record, sizeof m);
    return m;
}

const QChar kHexDigits[16] = {QLatin1Char('0'), QLatin1Char('1'), QLatin1Char('2'), QLatin1Char('3'),
                              QLatin1Char('4'), QLatin1Char('5'), QLatin1Char('6'), QLatin1Char('7'),
                              QLatin1Char('8'), QLatin1Char('9'), QLatin1Char('A'), QLatin1Char('B'),
                              QLatin1Char('C'), QLatin1Char('D'), QLatin1Char('E'), QLatin1Char('F')};

// Upper-case hexadecimal, at least `width` digits.
QString hex(quint32 v, int width)
{
    return QStringLiteral("%1").arg(v, width, 16, QLatin1Char('0')).toUpper();
}

// Binary, at least `width` digits.
QString bin(quint32 v, int width)
{
    return QStringLiteral("%1").arg(v, width, 2, QLatin1Char('0'));
}

} // namespace

// Stores the corrected setting, not the one passed in, so the switches on TimeFormat and
// DataShowFormat see values in 0..3. The body reads m_setting for the same reason.
SentFormatter::SentFormatter(const DEV_STATE &dev, const SENT_DISPLAY_SETTING &setting, RecordTimeBases bases)
    : m_devHandle(dev.DevHandle)
    , m_setting(checkedSENTDisplaySetting(setting))
    , m_bases(bases)
{
    // Bounds the channels that may be asked for a start time. The loop still fills all eight array
    // entries, so a lookup by channel finds a defined format and start time even on a device with
    // fewer SENT channels.
    const int sentChannels = qBound(0, int(dev.SENTChannelNum), int(LIN_PORT_CHANNELS));
    for (int ch = 0; ch < 8; ++ch) {
        const quint8 f = dev.SentConfig[ch].DataFormat;
        m_format[ch] = f < kSentDataFormatCount ? f : quint8(SENT_FORMAT_H0); // a stored value out of range decodes nothing
        m_startTime[ch] = dev.LINStartTime[ch];
        // System time needs the channel's start: read once here, never per cell.
        if (m_setting.TimeFormat == 2 && m_startTime[ch] <= 0 && ch < sentChannels && !dev.VirtualDevice)
            m_startTime[ch] = SENT_ReadStartTime(dev.DevHandle, uint8_t(ch));
    }
    // The running number heads the list but is no ShowMask bit and gets no cell from
    // convertMsgToStrList(), so the cell at position i belongs under header i + 1.
    m_headers << columnTitle(ColLineNum, m_setting.DataShowFormat);
    for (int bit = 0; bit < ColumnCount; ++bit) {
        if (m_setting.ShowMask & (1u << bit))
            m_headers << columnTitle(bit, m_setting.DataShowFormat);
    }
    // Indexed by the frame type of the record, 0..4. Both enhanced serial types, 3 and 4, share
    // one text.
    m_txType[0] = trText(QT_TRANSLATE_NOOP("QObject", "错误帧"));
    m_txType[1] = trText(QT_TRANSLATE_NOOP("QObject", "快速通道帧"));
    m_txType[2] = trText(QT_TRANSLATE_NOOP("QObject", "简短串行帧"));
    m_txType[3] = trText(QT_TRANSLATE_NOOP("QObject", "增强串行帧"));
    m_txType[4] = m_txType[3];
    m_txSend = trText(QT_TRANSLATE_NOOP("QObject", "发送"));
    m_txReceive = trText(QT_TRANSLATE_NOOP("QObject", "接收"));
    m_txCrcError = trText(QT_TRANSLATE_NOOP("QObject", "校验错误"));
}

QString SentFormatter::columnTitle(int column, int dataShowFormat)
{
    static const char *const titles[ColumnCount] = {
        QT_TRANSLATE_NOOP("QObject", "状态"),       QT_TRANSLATE_NOOP("QObject", "数据类型"),
        "ID",                                         QT_TRANSLATE_NOOP("QObject", "数据"),
        QT_TRANSLATE_NOOP("QObject", "校验(Hex)"),  QT_TRANSLATE_NOOP("QObject", "触发总时间"),
        QT_TRANSLATE_NOOP("QObject", "触发低时间"), QT_TRANSLATE_NOOP("QObject", "快速通道1"),
        QT_TRANSLATE_NOOP("QObject", "快速通道2"),  "FC",
        QT_TRANSLATE_NOOP("QObject", "时间标识"),   QT_TRANSLATE_NOOP("QObject", "方向"),
        QT_TRANSLATE_NOOP("QObject", "通道"),       QT_TRANSLATE_NOOP("QObject", "事件"),
    };
    // Tested before the range check, because ColLineNum is -1 and would otherwise come back as an
    // empty title.
    if (column == ColLineNum)
        return trText(QT_TRANSLATE_NOOP("QObject", "序号"));
    if (column < 0 || column >= ColumnCount)
        return QString();
    // These two titles are plain Latin-1 abbreviations without a translation entry, so they skip
    // trText().
    if (column == ColId || column == ColFc)
        return QString::fromLatin1(titles[column]);
    QString t = trText(titles[column]);
    // Callers may pass an uncorrected format to this static method, hence the double modulo: -1 %
    // 4 is -1 in C++, plus 4 gives 3, and 5 gives 1.
    if (column == ColData)
        t += TraceText::dataFormatSuffix(((dataShowFormat % 4) + 4) % 4); // never a negative index
    return t;
}

int SentFormatter::columnIndex(uint showMask, int column)
{
    return TraceText::columnIndex(showMask, column, ColumnCount);
}

// Works in integers, so no digit is lost to floating point: -1500000 gives 1 whole second and the
// remainder 500000, hence "-1.500000".
QString SentFormatter::secondsText(qint64 us)
{
    const bool negative = us < 0;
    // Adding 1 before negating keeps the most negative qint64 from overflowing; the 1 is added
    // back once the value is unsigned.
    const quint64 a = negative ? quint64(-(us + 1)) + 1 : quint64(us);
    QString text = QString::number(a / 1000000u) + QLatin1Char('.')
        + QStringLiteral("%1").arg(a % 1000000u, 6, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + text : text;
}

// Takes the bases as an argument, not from m_bases, because the previous record's time changes
// from row to row.
QString SentFormatter::timeText(quint64 t, int channel, RecordTimeBases bases) const
{
    switch (m_setting.TimeFormat) {
    case 0:
        // A record older than the first one shows 0.000000, since the unsigned difference would
        // otherwise wrap to a huge number.
        return secondsText(t >= bases.first ? qint64(t - bases.first) : 0);
    case 1:
        // A record older than the one before it (another channel's batch
        // in an all-channels view) shows how much older it is.
        return secondsText(qint64(t) - qint64(bases.prev));
    case 2: {
        // The start is in ms and t in µs, so t is divided by 1000 before the sum. The mask keeps
        // the index inside the eight entries.
        const qint64 start = m_startTime[channel & 7];
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(start + qint64(t / 1000u)).toLocalTime();
        return at.toString(QStringLiteral("hh:mm:ss.zzz"));
    }
    case 3:
        return secondsText(qint64(t));
    default:
        return QString();
    }
}

// Hexadecimal widths follow the size of the value: four digits for channel 1; for channel 2 two
// digits under H4 and H7, three otherwise. Binary takes its width from the decoder, and format 3
// leaves the cell empty.
QString SentFormatter::fastText(quint32 value, int channel, int format) const
{
    switch (m_setting.DataShowFormat) {
    case 0:
        if (channel == 1)
            return hex(value, 4);
        return hex(value, (format == SENT_FORMAT_H4 || format == SENT_FORMAT_H7) ? 2 : 3);
    case 1:
        return QString::number(value);
    case 2:
        return bin(value, SentDecode::channelWidth(format, channel));
    default:
        return QString();
    }
}

QStringList SentFormatter::convertMsgToStrList(const SENT_MSG &msg, uint showMask) const
{
    return convertMsgToStrList(msg, showMask, m_bases);
}

QStringList SentFormatter::convertMsgToStrList(const SENT_MSG &m, uint showMask, RecordTimeBases bases) const
{
    using namespace SentRecord;
    const quint8 type = frameType(m);
    const int ch = channelOf(m);
    const int format = m_format[ch];
    const bool fast = type == FastFrame;
    SentFastValues values;
    // Decoding is skipped unless one of the two fast channel columns is visible, as nothing else
    // in the row uses the values.
    if (fast && (showMask & ((1u << ColFast1) | (1u << ColFast2))))
        values = SentDecode::fastValues(m, format);
    QStringList out;
    out.reserve(ColumnCount);
    // Exactly one cell must be appended for each set bit, even an empty one; leaving one out would
    // shift the cells after it under the wrong headers.
    for (int bit = 0; bit < ColumnCount; ++bit) {
        if (!(showMask & (1u << bit)))
            continue;
        switch (bit) {
        case ColStatus:
            out << (fast ? bin(statusNibble(m), 4) : QString());
            break;
        case ColType:
            // A CRC error turns the type cell into the error text whatever the frame type, and
            // does so even with ShowErrFrame off. That option governs only the event cell and the
            // row colour.
            if (type == ErrorFrame || crcError(m))
                out << m_txType[0];
            else
                out << (type <= EnhancedSerial16 ? m_txType[type] : QString());
            break;
        case ColId:
            // The types with a 4-bit ID print it unpadded, so ID 5 shows "5"; the 8-bit ID of type
            // 3 is padded to "05".
            if (type == ShortSerial || type == EnhancedSerial16)
                out << QString::number(m.Data[0], 16).toUpper();
            else if (type == EnhancedSerial)
                out << hex(m.Data[0], 2);
            else
                out << QString();
            break;
        case ColData: {
            QString text;
            if (fast) {
                const int n = nibbleCount(m);
                // Only fast frames follow DataShowFormat. Hexadecimal puts blanks between nibbles,
                // while decimal and binary also end with one. Serial data below is hexadecimal in
                // each format, padded to its width of 8, 12 or 16 bits.
                switch (m_setting.DataShowFormat) {
                case 0:
                    for (int i = 0; i < n; ++i) {
                        if (i)
                            text += QLatin1Char(' ');
                        text += kHexDigits[nibble(m, i)];
                    }
                    break;
                case 1:
                    for (int i = 0; i < n; ++i)
                        text += QString::number(m.Data[i]) + QLatin1Char(' ');
                    break;
                case 2:
                    for (int i = 0; i < n; ++i)
                        text += bin(m.Data[i], 4) + QLatin1Char(' ');
                    break;
                default:
                    break;
                }
            } else if (type == ShortSerial) {
                text = hex(m.Data[1], 2);
            } else if (type == EnhancedSerial) {
                text = hex(serialData(m), 3);
            } else if (type == EnhancedSerial16) {
                text = hex(serialData(m), 4);
            }
            out << text;
            break;
        }
        case ColCrc:
            out << (type >= FastFrame && type <= EnhancedSerial16 ? hex(crcValue(m), 2) : QString());
            break;
        case ColTrigTotal:
            out << (hasTriggerTimes(m) ? QString::number(m.TrigTotalTime) : QString());
            break;
        case ColTrigLow:
            out << (hasTriggerTimes(m) ? QString::number(m.TrigLowTime) : QString());
            break;
        case ColFast1:
            out << (values.hasCh1 ? fastText(values.ch1, 1, format) : QString());
            break;
        case ColFast2:
            out << (values.hasCh2 ? fastText(values.ch2, 2, format) : QString());
            break;
        case ColFc:
            // The first nibble counts as FC only under data formats numbered 8 and above.
            out << (fast && format >= 8 ? QString::number(nibble(m, 0)) : QString());
            break;
        case ColTime:
            out << timeText(timeUs(m), ch, bases);
            break;
        case ColDirection:
            out << (isSent(m) ? m_txSend : m_txReceive);
            break;
        case ColChannel:
            out << QStringLiteral("SENT%1").arg(ch + 1);
            break;
        case ColEvent:
            out << (m_setting.ShowErrFrame && crcError(m) ? m_txCrcError : QString());
            break;
        default:
            break;
        }
    }
    return out;
}

// The error test comes first, so a sent frame with a CRC error is coloured as an error and not as
// sent.
RecordRowKind SentFormatter::rowKind(const SENT_MSG &msg) const
{
    if (m_setting.ShowErrFrame && SentRecord::crcError(msg))
        return RecordRowKind::Error;
    return SentRecord::isSent(msg) ? RecordRowKind::Sent : RecordRowKind::Received;
}

// The writer supplies both time bases per record; the m_bases of this snapshot plays no part here.
QStringList SentFormatter::traceCells(const char *record, quint64 first, quint64 prev) const
{
    RecordTimeBases bases;
    bases.first = first;
    bases.prev = prev;
    return convertMsgToStrList(load(record), m_setting.ShowMask, bases);
}

quint64 SentFormatter::traceTime(const char *record) const
{
    return SentRecord::timeUs(load(record));
}

// Gives ms since the epoch if the channel's start time is known. The adapter is asked for a
// missing start only under TimeFormat 2; with the other formats this relies on the stored
// LINStartTime.
qint64 SentFormatter::traceAbsoluteMs(const char *record) const
{
    const SENT_MSG m = load(record);
    return m_startTime[SentRecord::channelOf(m)] + qint64(SentRecord::timeUs(m) / 1000u);
}

bool SentFormatter::sameTexts(const SentFormatter &o) const
{
    const SENT_DISPLAY_SETTING &a = m_setting;
    const SENT_DISPLAY_SETTING &b = o.m_setting;
    if (a.ShowMask != b.ShowMask || a.TimeFormat != b.TimeFormat || a.DataShowFormat != b.DataShowFormat
        || a.ShowErrFrame != b.ShowErrFrame || m_devHandle != o.m_devHandle)
        return false;
    for (int i = 0; i < 8; ++i) {
        if (m_startTime[i] != o.m_startTime[i] || m_format[i] != o.m_format[i])
            return false;
    }
    // The first time stamp enters the text only with relative times, so a different one matters
    // just for TimeFormat 0.
    return a.TimeFormat != 0 || m_bases.first == o.m_bases.first;
}

// Changes a copy and leaves this object as it is, since other threads may be reading it. Copying
// also keeps the start times already fetched, so the adapter is not asked again.
std::shared_ptr<const SentFormatter> SentFormatter::withTimeBases(RecordTimeBases bases) const
{
    auto copy = std::make_shared<SentFormatter>(*this);
    copy->m_bases = bases;
    return copy;
}
