/*
 * Renders LIN_EX_MSG records as translated table cells and as ASC log lines, and classifies rows
 * as error, sent or received. The constructor copies the display options, channel start times and
 * master flags and looks up the words, so the const methods work from that snapshot.
 * convertMsgToStrList builds the cells with LinRecord's verdicts on the record; traceCells,
 * traceTime and traceAbsoluteMs first copy a record out of raw bytes and then use the same logic.
 * Time bases come from the caller or from m_bases, which withTimeBases replaces in a copy.
 */
#include "linformatter.h"

#include "devstate.h"
#include "linrecord.h"
#include "tracecelltext.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstring>

namespace {
// Every text is marked QT_TRANSLATE_NOOP("LINFileData", ...) at its literal
// and looked up here, in that context.
QString trText(const char *text)
{
    return QCoreApplication::translate("LINFileData", text);
}

// t / 1000 with six decimals, right-aligned in 11 characters (ASC times).
QString ascSeconds(double seconds)
{
    return QString::asprintf("%11.6f", seconds);
}
} // namespace

// Takes a snapshot: a later change of device state, options or language shows up only in a newly
// built formatter.
LINFormatter::LINFormatter(const DEV_STATE &dev, const LIN_DISPLAY_SETTING &setting, RecordTimeBases bases)
    : m_devHandle(dev.DevHandle)
    , m_setting(setting)
    , m_bases(bases)
{
    for (int ch = 0; ch < 8; ++ch) {
        // One bit per channel: masters on channels 0 and 2 give 0x05. isSendRow needs this to
        // attribute breaks.
        if (dev.LINConfig[ch].MasterMode)
            m_masters |= quint8(1u << ch);
        m_startTime[ch] = dev.LINStartTime[ch];
    }
    // The line number has no bit in ShowMask and is put first regardless. convertMsgToStrList
    // makes no cell for it, so the headers are one longer than the cells for the same mask.
    m_headers << columnTitle(ColLineNum, m_setting.DataShowFormat);
    for (int bit = 0; bit < ColumnCount; ++bit) {
        if (m_setting.ShowMask & (1u << bit))
            m_headers << columnTitle(bit, m_setting.DataShowFormat);
    }
    // Indexed by the kind from LinRecord::kindOf, 1 to 4; entry 0 stays empty and is left out of
    // dataTypeWords.
    m_txType[1] = trText(QT_TRANSLATE_NOOP("LINFileData", "主机写"));
    m_txType[2] = trText(QT_TRANSLATE_NOOP("LINFileData", "主机读"));
    m_txType[3] = trText(QT_TRANSLATE_NOOP("LINFileData", "从机写"));
    m_txType[4] = trText(QT_TRANSLATE_NOOP("LINFileData", "从机读"));
    m_txBreak = trText(QT_TRANSLATE_NOOP("LINFileData", "同步间隔"));
    m_txErrFrame = trText(QT_TRANSLATE_NOOP("LINFileData", "错误帧"));
    m_txCheckType[0] = trText(QT_TRANSLATE_NOOP("LINFileData", "标准"));
    m_txCheckType[1] = trText(QT_TRANSLATE_NOOP("LINFileData", "增强"));
    m_txCheckType[2] = trText(QT_TRANSLATE_NOOP("LINFileData", "自定义"));
    m_txCheckType[3] = trText(QT_TRANSLATE_NOOP("LINFileData", "无"));
    m_txEvent[0] = trText(QT_TRANSLATE_NOOP("LINFileData", "帧类型错误"));
    m_txEvent[1] = trText(QT_TRANSLATE_NOOP("LINFileData", "PID错误"));
    m_txEvent[2] = trText(QT_TRANSLATE_NOOP("LINFileData", "从机未响应"));
    m_txEvent[3] = QStringLiteral("CHECK ERROR");
}

QStringList LINFormatter::dataTypeWords() const
{
    return {m_txType[1], m_txType[2], m_txType[3], m_txType[4], m_txBreak, m_txErrFrame};
}

QStringList LINFormatter::checkTypeWords() const
{
    return {m_txCheckType[0], m_txCheckType[1], m_txCheckType[2], m_txCheckType[3]};
}

QStringList LINFormatter::eventWords() const
{
    return {m_txEvent[0], m_txEvent[1], m_txEvent[2], m_txEvent[3]};
}

// The line number and ID columns are dealt with before the table lookup: the ID entry is null and
// must not reach trText. Other columns outside the table give an empty title.
QString LINFormatter::columnTitle(int column, int dataFormat)
{
    static const char *const titles[ColumnCount] = {
        nullptr, // "ID[PID]", not translated
        QT_TRANSLATE_NOOP("LINFileData", "数据"),     QT_TRANSLATE_NOOP("LINFileData", "校验(Hex)"),
        QT_TRANSLATE_NOOP("LINFileData", "校验模式"), QT_TRANSLATE_NOOP("LINFileData", "数据类型"),
        QT_TRANSLATE_NOOP("LINFileData", "时间标识"), QT_TRANSLATE_NOOP("LINFileData", "通道号"),
        QT_TRANSLATE_NOOP("LINFileData", "事件"),
    };
    if (column == ColLineNum)
        return trText(QT_TRANSLATE_NOOP("LINFileData", "序号"));
    if (column == ColId)
        return QStringLiteral("ID[PID]");
    if (column < 0 || column >= ColumnCount)
        return QString();
    QString t = trText(titles[column]);
    if (column == ColData)
        t += TraceText::dataFormatSuffix(dataFormat & 3);
    return t;
}

int LINFormatter::columnIndex(uint showMask, int column)
{
    return TraceText::columnIndex(showMask, column, ColumnCount);
}

QString LINFormatter::secondsText(quint64 ms)
{
    // The remainder is padded to three digits: 12045 ms reads 12.045, where plain digits would
    // give 12.45.
    return QString::number(ms / 1000u) + QLatin1Char('.') + QStringLiteral("%1").arg(ms % 1000u, 3, 10, QLatin1Char('0'));
}

QString LINFormatter::timeText(quint64 t, int channel, RecordTimeBases bases) const
{
    switch (m_setting.TimeFormat) {
    case 0:
        // The times are unsigned, so a record earlier than its base would wrap to a huge value; it
        // reads 0.000 instead. With t = 500 and a base of 800 the result is 0.000.
        return secondsText(t >= bases.first ? t - bases.first : 0);
    case 1:
        return secondsText(t >= bases.prev ? t - bases.prev : 0);
    case 2: {
        // The start time was read when the channel started and is kept in
        // the device record: no adapter call per cell.
        const qint64 start = m_startTime[channel & 7];
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(start + qint64(t)).toLocalTime();
        return at.toString(QStringLiteral("hh:mm.ss.zzz"));
    }
    case 3:
        return secondsText(t);
    default:
        return QString();
    }
}

QStringList LINFormatter::convertMsgToStrList(const LIN_EX_MSG &msg, uint showMask) const
{
    return convertMsgToStrList(msg, showMask, m_bases);
}

// Cells follow in ascending bit order, the order of the headers. Each known column whose bit is
// set must add exactly one cell, blank if need be, or the cells after it slide under the wrong
// title.
QStringList LINFormatter::convertMsgToStrList(const LIN_EX_MSG &m, uint showMask, RecordTimeBases bases) const
{
    const quint8 type = m.MsgType;
    const quint8 kind = LinRecord::kindOf(m);
    const int channel = LinRecord::channelOf(m);
    QStringList out;
    out.reserve(8);
    for (int bit = 0; bit < ColumnCount; ++bit) {
        if (!(showMask & (1u << bit)))
            continue;
        switch (bit) {
        case ColId:
            // These types show no identifier. Otherwise the low six bits come first and the full
            // byte with parity follows in brackets: PID 0x7D gives 3D, then 7D.
            if (type == 0 || type == 5 || type == 6)
                out << QString();
            else
                out << TraceText::hexByte(m.PID & 0x3F) + QStringLiteral(" [") + TraceText::hexByte(m.PID)
                        + QLatin1Char(']');
            break;
        case ColData:
            // A DataLen above 8 is capped, so no more than eight bytes are read from the record.
            out << TraceText::dataText(m.Data, qMin<int>(m.DataLen, 8), m_setting.DataShowFormat);
            break;
        case ColCheck:
            out << (m.CheckType == 3 || m.DataLen == 0 ? QString() : TraceText::hexByte(m.Check));
            break;
        case ColCheckType: {
            // The mode is left blank when it would mean nothing: a break, no data, a type above 6
            // with bad parity, or an inconsistent record. The test for CheckType above 3 also
            // guards the index, as there are four words.
            const bool none = type == 5 || m.DataLen == 0 || (type > 6 && !LinRecord::parityOk(m.PID))
                || m.CheckType == 4 || !LinRecord::isConsistent(m);
            out << (none || m.CheckType > 3 ? QString() : m_txCheckType[m.CheckType]);
            break;
        }
        case ColDataType:
            // A type above 6 still takes its word from kind. A type up to 6 must equal kind; if it
            // does not and is not a break, it counts as an error frame, which is named only while
            // ShowErrFrame is on.
            if (kind >= 1 && kind <= 4 && (type == kind || type > 6))
                out << m_txType[kind];
            else if (type == 5)
                out << m_txBreak;
            else if (m_setting.ShowErrFrame)
                out << m_txErrFrame;
            else
                out << QString();
            break;
        case ColTime:
            out << timeText(LinRecord::timeOf(m), channel, bases);
            break;
        case ColChannel:
            out << QStringLiteral("LIN%1").arg(channel + 1);
            break;
        case ColEvent: {
            QString text;
            // With error checking off the text stays empty, but the cell is still added.
            if (m_setting.ShowErrFrame) {
                switch (LinRecord::faultOf(m)) {
                case LinRecord::Fault::FrameType:
                    // A break is not a frame of the wrong type.
                    if (type != 5)
                        text = m_txEvent[0];
                    break;
                case LinRecord::Fault::Pid: text = m_txEvent[1]; break;
                case LinRecord::Fault::NoResponse: text = m_txEvent[2]; break;
                case LinRecord::Fault::CheckType:
                case LinRecord::Fault::Checksum: text = m_txEvent[3]; break;
                case LinRecord::Fault::None: break;
                }
            }
            out << text;
            break;
        }
        default:
            break;
        }
    }
    return out;
}

bool LINFormatter::isErrorRow(const LIN_EX_MSG &msg) const
{
    return m_setting.ShowErrFrame && LinRecord::isError(msg);
}

bool LINFormatter::isSendRow(const LIN_EX_MSG &msg) const
{
    const quint8 h = msg.ChannelKind >> 4;
    // Looks at two bits of the high nibble: ChannelKind 0x10 gives h = 1 and is sent, while 0x50
    // gives h = 5 and is not sent by this test.
    if ((h & 5) == 1)
        return true;
    // With h = 5, a break counts as sent if its channel is a master here; on other channels it is
    // a received row.
    return (h & 7) == 5 && msg.MsgType == 5 && (m_masters & (1u << LinRecord::channelOf(msg)));
}

RecordRowKind LINFormatter::rowKind(const LIN_EX_MSG &msg) const
{
    // Errors are tested first, so a faulty frame that was sent is reported as Error, not Sent.
    if (isErrorRow(msg))
        return RecordRowKind::Error;
    return isSendRow(msg) ? RecordRowKind::Sent : RecordRowKind::Received;
}

QStringList LINFormatter::convertMsgToAscStrList(const LIN_EX_MSG &m) const
{
    const quint64 t = LinRecord::timeOf(m);
    const quint8 type = m.MsgType;
    const quint8 kind = LinRecord::kindOf(m);
    QStringList out;
    out << ascSeconds(double(t) / 1000.0);
    out << QStringLiteral("L%1").arg(LinRecord::channelOf(m) + 1);
    if (type == 5 && kind == 5) {
        out << QStringLiteral("WakeupFrame") << QStringLiteral("Rx") << QStringLiteral("00");
        return out;
    }
    out << QString::number(m.PID & 0x3F, 16).toUpper();
    // Without data there is no direction, length or checksum to write, so the line ends early as a
    // transmission error.
    if (m.DataLen == 0) {
        out << QStringLiteral("TransmErr") << QStringLiteral("header time = 34,")
            << QStringLiteral("full time = %1,").arg(45);
        return out;
    }
    // Kinds 1 and 3 are the master and slave writes, hence Tx; the reads, and a type up to 6 that
    // disagrees with kind, become Rx.
    const bool tx = (kind == 1 && (type == 1 || type > 6)) || (kind == 3 && (type == 3 || type > 6));
    out << (tx ? QStringLiteral("Tx") : QStringLiteral("Rx"));
    out << QString::number(m.DataLen);
    QString bytes;
    for (int i = 0; i < qMin<int>(m.DataLen, 8); ++i)
        bytes += TraceText::hexByte(m.Data[i]) + QLatin1Char(' ');
    out << bytes;
    out << QStringLiteral("checksum = %1").arg(QString::number(m.Check, 16));
    out << QStringLiteral("header time = 34,");
    // Eight data bytes give 34 + 11 * 9 = 133, the extra one being for the checksum. The start of
    // frame then lies 133 * 100 / 1000000 = 0.0133 s before the record's time: 2.000000 becomes
    // 1.986700.
    const int full = 34 + 11 * (m.DataLen + 1);
    out << QStringLiteral("full time = %1,").arg(full);
    out << QStringLiteral("start of frame = %1,").arg(ascSeconds(double(t) / 1000.0 - full * 100 / 1000000.0));
    // The break and delimiter figures are constants, not measurements from the record.
    out << QStringLiteral("sync break = %1 us (%2 bits),").arg(1300).arg(13);
    out << QStringLiteral("sync delimiter = %1 us (%2 bits)").arg(100).arg(1);
    return out;
}

QString LINFormatter::ascLine(const LIN_EX_MSG &msg) const
{
    return convertMsgToAscStrList(msg).join(QLatin1Char(' '));
}

QStringList LINFormatter::traceCells(const char *record, quint64 first, quint64 prev) const
{
    LIN_EX_MSG m;
    // The record is copied because the char pointer need not be aligned for LIN_EX_MSG. The caller
    // must provide at least sizeof(LIN_EX_MSG) readable bytes.
    std::memcpy(&m, record, sizeof m);
    RecordTimeBases bases;
    bases.first = first;
    bases.prev = prev;
    return convertMsgToStrList(m, m_setting.ShowMask, bases);
}

quint64 LINFormatter::traceTime(const char *record) const
{
    LIN_EX_MSG m;
    std::memcpy(&m, record, sizeof m);
    return LinRecord::timeOf(m);
}

qint64 LINFormatter::traceAbsoluteMs(const char *record) const
{
    LIN_EX_MSG m;
    std::memcpy(&m, record, sizeof m);
    // Each channel counts from its own start time, so adding it makes records of different
    // channels comparable. The mask keeps the index within the eight entries.
    return m_startTime[LinRecord::channelOf(m) & 7] + qint64(LinRecord::timeOf(m));
}

bool LINFormatter::sameTexts(const LINFormatter &o) const
{
    const LIN_DISPLAY_SETTING &a = m_setting;
    const LIN_DISPLAY_SETTING &b = o.m_setting;
    // Colour indexes are not compared because they change no text.
    if (a.ShowMask != b.ShowMask || a.TimeFormat != b.TimeFormat || a.DataShowFormat != b.DataShowFormat
        || a.ShowErrFrame != b.ShowErrFrame || m_devHandle != o.m_devHandle || m_masters != o.m_masters)
        return false;
    for (int i = 0; i < 8; ++i) {
        if (m_startTime[i] != o.m_startTime[i])
            return false;
    }
    // The first time base affects the texts in relative format (0) alone, so in other formats a
    // different one does not matter.
    return a.TimeFormat != 0 || m_bases.first == o.m_bases.first;
}

std::shared_ptr<const LINFormatter> LINFormatter::withTimeBases(RecordTimeBases bases) const
{
    // Copying keeps the words and headers already built, and leaves holders of this formatter with
    // their old bases.
    auto copy = std::make_shared<LINFormatter>(*this);
    copy->m_bases = bases;
    return copy;
}
