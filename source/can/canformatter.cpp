/*
 * Turns CAN and CAN FD records into the cell texts of the trace table and into the fields of ASC
 * lines. For the table, both record types are first reduced to a common Frame, from which cells()
 * builds the row; the ASC lines are built directly from the record. Column numbers are at once bit
 * positions in the show mask, indexes into the title table and case labels in cells(), so the
 * three must change together. Device data, settings and fixed words are captured at construction,
 * and conversions leave the formatter unchanged.
 */
#include "canformatter.h"

#include "devstate.h"
#include "tracetext.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QObject>

#include <cstring>

namespace {
// Every text of the formatter is marked QT_TRANSLATE_NOOP("QObject", ...) at
// its literal and looked up here, in the same context, so the catalogues hold
// exactly the entries that are looked up.
QString trText(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

const char kHex[] = "0123456789ABCDEF";
} // namespace

CANFormatter::CANFormatter(const DEV_STATE &dev, const CAN_DISPLAY_SETTING &setting, CANTimeBases bases)
    : m_devHandle(dev.DevHandle)
    , m_canFD(dev.CANFDSupport != 0)
    , m_setting(setting)
    , m_bases(bases)
{
    // The start times are copied so that time format 2 can be computed later without the device
    // record.
    for (int i = 0; i < 4; ++i)
        m_startTime[i] = dev.CANStartTime[i];
    // The line number heads the list whatever the mask says, and cells() does not produce it. With
    // ShowMask 0x205 the headers are line number, ID, data and device, while a row from cells()
    // has three texts.
    m_headers << columnTitle(ColLineNum, m_setting.DataShowFormat);
    for (int bit = 0; bit < ColumnCount; ++bit) {
        if (m_setting.ShowMask & (1u << bit))
            m_headers << columnTitle(bit, m_setting.DataShowFormat);
    }
    m_devText = QStringLiteral("0x") + QString::number(quint32(m_devHandle), 16).toUpper().rightJustified(8, QLatin1Char('0'));
    // These words are translated once here, so a formatter keeps its language for life; titles and
    // error texts are looked up at each call.
    m_txSend = trText(QT_TRANSLATE_NOOP("QObject", "发送"));
    m_txRecv = trText(QT_TRANSLATE_NOOP("QObject", "接收"));
    m_txExt = trText(QT_TRANSLATE_NOOP("QObject", "扩展帧"));
    m_txStd = trText(QT_TRANSLATE_NOOP("QObject", "标准帧"));
    m_txRemote = trText(QT_TRANSLATE_NOOP("QObject", "远程帧"));
    m_txData = trText(QT_TRANSLATE_NOOP("QObject", "数据帧"));
    m_txFDBrs = trText(QT_TRANSLATE_NOOP("QObject", "CANFD加速"));
    m_txErrFrame = trText(QT_TRANSLATE_NOOP("QObject", "错误帧"));
}

QString CANFormatter::columnTitle(int column, int dataFormat)
{
    // Indexed by column number, in the order of the mask bits.
    static const char *const titles[ColumnCount] = {
        QT_TRANSLATE_NOOP("QObject", "帧ID(Hex)"), QT_TRANSLATE_NOOP("QObject", "长度"),
        QT_TRANSLATE_NOOP("QObject", "数据"),      QT_TRANSLATE_NOOP("QObject", "时间标识"),
        QT_TRANSLATE_NOOP("QObject", "方向"),      QT_TRANSLATE_NOOP("QObject", "帧类型"),
        QT_TRANSLATE_NOOP("QObject", "帧格式"),    QT_TRANSLATE_NOOP("QObject", "CAN类型"),
        QT_TRANSLATE_NOOP("QObject", "通道号"),    QT_TRANSLATE_NOOP("QObject", "设备号"),
    };
    if (column == ColLineNum)
        return trText(QT_TRANSLATE_NOOP("QObject", "序号"));
    if (column < 0 || column >= ColumnCount)
        return QString();
    QString t = trText(titles[column]);
    // A format outside 0..3 (hand-edited settings) gets no suffix; its
    // data cells are empty.
    if (column == ColData)
        t += TraceText::dataFormatSuffix(dataFormat);
    return t;
}

int CANFormatter::columnIndex(uint showMask, int column)
{
    return TraceText::columnIndex(showMask, column, ColumnCount);
}

bool CANFormatter::sameTexts(const CANFormatter &o) const
{
    const CAN_DISPLAY_SETTING &a = m_setting;
    const CAN_DISPLAY_SETTING &b = o.m_setting;
    // The settings are compared member by member, colours included, so a change of colour alone
    // also makes two formatters differ.
    const bool settings = a.ShowMask == b.ShowMask && a.GetMsgColorIndex == b.GetMsgColorIndex
        && a.SendMsgColorIndex == b.SendMsgColorIndex && a.GetMsgBackColorIndex == b.GetMsgBackColorIndex
        && a.SendMsgBackColorIndex == b.SendMsgBackColorIndex && a.ErrorMsgColorIndex == b.ErrorMsgColorIndex
        && a.ErrorMsgBackColorIndex == b.ErrorMsgBackColorIndex && a.TimeFormat == b.TimeFormat
        && a.DataShowFormat == b.DataShowFormat;
    if (!settings || m_devHandle != o.m_devHandle || m_canFD != o.m_canFD)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (m_startTime[i] != o.m_startTime[i])
            return false;
    }
    // The first time base enters only the cells of time format 0, so it counts only there; the
    // previous-record base is not compared.
    return a.TimeFormat != 0 || m_bases.first == o.m_bases.first;
}

// Returns a changed copy and leaves this object as it is, so whoever shares the const formatter
// sees no change while converting rows.
std::shared_ptr<const CANFormatter> CANFormatter::withTimeBases(CANTimeBases bases) const
{
    auto copy = std::make_shared<CANFormatter>(*this);
    copy->m_bases = bases;
    return copy;
}

quint64 CANFormatter::timeStamp(const CAN_MSG &msg)
{
    return (quint64(msg.TimeStampHigh) << 32) | msg.TimeStamp;
}

quint64 CANFormatter::timeStamp(const CANFD_MSG &msg)
{
    return (quint64(msg.TimeStampHigh) << 32) | msg.TimeStamp;
}

// Fills the digits from the lowest nibble upwards, which keeps leading zeros: standard 0x1A
// becomes 0x01A. The mask strips flag bits above the identifier, so extended 0x98DAF110 reads
// 0x18DAF110. Ten characters hold the prefix and the longest form of eight digits.
QString CANFormatter::idText(quint32 id, bool extended)
{
    QChar buf[10];
    buf[0] = QLatin1Char('0');
    buf[1] = QLatin1Char('x');
    const int digits = extended ? 8 : 3;
    quint32 v = extended ? (id & 0x1FFFFFFFu) : (id & 0x7FFu);
    for (int i = digits - 1; i >= 0; --i) {
        buf[2 + i] = QLatin1Char(kHex[v & 0xF]);
        v >>= 4;
    }
    return QString(buf, 2 + digits);
}

QString CANFormatter::dataText(const quint8 *data, int len, int format)
{
    return TraceText::dataText(data, len, format);
}

// Works in integers, so no digit is lost to rounding, and pads the fraction: 1000005 gives
// 1.000005.
QString CANFormatter::secondsText(quint64 micros)
{
    // Exact decimal form of micros / 1,000,000 with six decimals.
    return QString::number(micros / 1000000u) + QLatin1Char('.')
        + QStringLiteral("%1").arg(micros % 1000000u, 6, 10, QLatin1Char('0'));
}

QString CANFormatter::timeText(quint64 t, int channel, CANTimeBases bases) const
{
    switch (m_setting.TimeFormat) {
    case 0:
        // A record older than the base shows 0.000000, since the unsigned difference would wrap to
        // a huge number.
        return secondsText(t >= bases.first ? t - bases.first : 0);
    case 1:
        // Shows the distance in either direction: 300 after 500 gives 0.000200, without a sign.
        return secondsText(t >= bases.prev ? t - bases.prev : bases.prev - t);
    case 2: {
        // The channel's start time was read when the channel started and is
        // held in the device record: no adapter call per cell.
        const qint64 start = m_startTime[channel & 3];
        // The start time is in milliseconds since the epoch and the stamp in microseconds, hence
        // the division by 1000.
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(start + qint64(t / 1000)).toLocalTime();
        return at.toString(QStringLiteral("hh:mm.ss.zzz"));
    }
    case 3:
        return secondsText(t);
    default:
        return QString();
    }
}

// Emits one text per set bit among 0..9, in bit order; higher bits are ignored.
QStringList CANFormatter::cells(const Frame &f, uint mask, CANTimeBases bases) const
{
    QStringList out;
    out.reserve(10);
    for (int bit = 0; bit < 10; ++bit) {
        if (!(mask & (1u << bit)))
            continue;
        // An error frame still yields a text for each shown column, empty where it has nothing to
        // show, so that later cells do not slide under the wrong header.
        if (f.error) {
            switch (bit) {
            case 2: out << f.errorText; break;
            case 3: out << timeText(f.time, f.channel, bases); break;
            case 6: out << m_txErrFrame; break;
            case 8: out << QStringLiteral("CAN%1").arg(f.channel + 1); break;
            case 9: out << m_devText; break;
            default: out << QString(); break;
            }
            continue;
        }
        switch (bit) {
        case 0: out << idText(f.id, f.extended); break;
        case 1: out << QString::number(f.len); break;
        case 2:
            // The length is clipped to the record's data array, so a larger length field cannot
            // cause a read past its end; the length column still shows the field as received.
            out << (f.remote ? QString() : dataText(f.data, qMin(f.len, f.dataCap), m_setting.DataShowFormat));
            break;
        case 3: out << timeText(f.time, f.channel, bases); break;
        case 4: out << (f.sent ? m_txSend : m_txRecv); break;
        case 5: out << (f.extended ? m_txExt : m_txStd); break;
        case 6: out << (f.remote ? m_txRemote : m_txData); break;
        case 7: out << f.canType; break;
        case 8: out << QStringLiteral("CAN%1").arg(f.channel + 1); break;
        case 9: out << m_devText; break;
        }
    }
    return out;
}

// Uses the formatter's own time bases; the overloads with a bases argument let a caller format a
// single row against others without copying the formatter.
QStringList CANFormatter::convertMsgToStrList(const CAN_MSG &msg, uint showMask) const
{
    return convertMsgToStrList(msg, showMask, m_bases);
}

QStringList CANFormatter::convertMsgToStrList(const CANFD_MSG &msg, uint showMask) const
{
    return convertMsgToStrList(msg, showMask, m_bases);
}

QStringList CANFormatter::convertMsgToStrList(const CAN_MSG &msg, uint showMask, CANTimeBases bases) const
{
    Frame f;
    // An ID of all ones marks an error record.
    f.error = msg.ID == 0xFFFFFFFFu;
    f.id = msg.ID;
    f.extended = msg.Extended & 1;
    f.remote = msg.Flags & 1;
    f.sent = msg.Flags & 0x80;
    // Bits 5 and 6 hold the 0-based channel and bit 7 the direction: Flags 0xA0 is a sent frame on
    // channel 1, shown as CAN2.
    f.channel = (msg.Flags >> 5) & 3;
    f.len = msg.DataLen;
    f.data = msg.Data;
    f.dataCap = 8;
    f.time = timeStamp(msg);
    f.canType = QStringLiteral("CAN");
    // Mask bit 2 is the data column, the only place the error text appears, so the lookup is
    // skipped when that column is hidden.
    if (f.error && (showMask & 4))
        f.errorText = getCANErrorText(msg);
    return cells(f, showMask, bases);
}

QStringList CANFormatter::convertMsgToStrList(const CANFD_MSG &msg, uint showMask, CANTimeBases bases) const
{
    Frame f;
    f.error = msg.ID == 0xFFFFFFFFu;
    f.id = msg.ID;
    // This record type carries the extended and remote flags in the top two bits of the ID. The
    // all-ones ID of an error record sets both, which does no harm because cells() tests the error
    // flag first.
    f.extended = msg.ID & 0x80000000u;
    f.remote = msg.ID & 0x40000000u;
    f.sent = msg.Flags & 0x80;
    f.channel = (msg.Flags >> 5) & 3;
    f.len = msg.DLC;
    f.data = msg.Data;
    f.dataCap = 64;
    f.time = timeStamp(msg);
    // Bit 2 decides between classic and FD before bit 0 is considered: Flags 0x05 is accelerated
    // CANFD, 0x04 plain CANFD and 0x01 still CAN.
    if (!(msg.Flags & 4))
        f.canType = QStringLiteral("CAN");
    else if (msg.Flags & 1)
        f.canType = m_txFDBrs;
    else
        f.canType = QStringLiteral("CANFD");
    if (f.error && (showMask & 4))
        f.errorText = getCANFDErrorText(msg);
    return cells(f, showMask, bases);
}

namespace {
QString ascTime(quint64 t)
{
    // Pads to eleven characters: 1500000 becomes three spaces and 1.500000. Longer times are not
    // cut.
    return CANFormatter::secondsText(t).rightJustified(11, QLatin1Char(' '));
}

QString ascId(quint32 id, bool extended)
{
    // The digits are lower case and padded with blanks, not zeros; extended 0x18DAF110 gives
    // 18daf110x.
    QString s = QString::number(id & 0x1FFFFFFFu, 16).rightJustified(8, QLatin1Char(' '));
    if (extended)
        s += QLatin1Char('x');
    return s;
}
} // namespace

QStringList CANFormatter::convertMsgToAscStrList(const CAN_MSG &msg) const
{
    // Error records produce an empty list, so a caller has to expect a record without a line.
    if (msg.ID == 0xFFFFFFFFu)
        return {};
    QStringList out;
    out << ascTime(timeStamp(msg)) << QString::number(((msg.Flags >> 5) & 3) + 1)
        << ascId(msg.ID, msg.Extended & 1) << QString::fromLatin1(msg.Flags & 0x80 ? "Tx" : "Rx");
    // A remote frame ends after the r, with neither length nor data.
    if (msg.Flags & 1) {
        out << QStringLiteral("r");
        return out;
    }
    // Data format 0 is used here whatever the display setting says.
    out << QStringLiteral("d") << QString::number(msg.DataLen) << dataText(msg.Data, qMin<int>(msg.DataLen, 8), 0);
    return out;
}

QStringList CANFormatter::convertMsgToAscStrList(const CANFD_MSG &msg) const
{
    if (msg.ID == 0xFFFFFFFFu)
        return {};
    const bool fd = msg.Flags & 4;
    const bool remote = msg.ID & 0x40000000u;
    QStringList out;
    out << ascTime(timeStamp(msg));
    // The extra word stands before the channel and only in FD lines, so later fields sit one place
    // further right than in classic lines.
    if (fd)
        out << QStringLiteral("CANFD");
    out << QString::number(((msg.Flags >> 5) & 3) + 1) << ascId(msg.ID, msg.ID & 0x80000000u)
        << QString::fromLatin1(msg.Flags & 0x80 ? "Tx" : "Rx");
    const int len = qMin<int>(msg.DLC, 64);
    if (fd) {
        // After the direction come flag bit 0, flag bit 1, the frame kind, the DLC code, the byte
        // count and the data. The record's DLC field is used as a byte count, so 20 is written as
        // code 11 followed by 20.
        out << QString::fromLatin1(msg.Flags & 1 ? "1" : "0") << QString::fromLatin1(msg.Flags & 2 ? "1" : "0")
            << QString::fromLatin1(remote ? "r" : "d") << QString::number(getDLCFromDataLen(msg.DLC))
            << QString::number(msg.DLC) << dataText(msg.Data, len, 0);
        return out;
    }
    if (remote) {
        out << QStringLiteral("r");
        return out;
    }
    out << QStringLiteral("d") << QString::number(msg.DLC) << dataText(msg.Data, len, 0);
    return out;
}

QString CANFormatter::getCANErrorText(const CAN_MSG &msg)
{
    // The error code is in bits 4..6 of the first data byte: 0x35 gives 3, the missing
    // acknowledgement. Code 7 has no text.
    switch ((msg.Data[0] >> 4) & 7) {
    case 0: return trText(QT_TRANSLATE_NOOP("QObject", "无错误"));
    case 1: return trText(QT_TRANSLATE_NOOP("QObject", "位填充错误"));
    case 2: return trText(QT_TRANSLATE_NOOP("QObject", "接收报文的固定格式部分格式错误"));
    case 3: return trText(QT_TRANSLATE_NOOP("QObject", "发送报文未应答"));
    case 4: return trText(QT_TRANSLATE_NOOP("QObject", "发送显性电平，但监视的总线值为隐性"));
    case 5: return trText(QT_TRANSLATE_NOOP("QObject", "发送隐性电平，但监视的总线值为显性"));
    case 6: return trText(QT_TRANSLATE_NOOP("QObject", "CRC错误"));
    default: return QString();
    }
}

QString CANFormatter::getCANFDErrorText(const CANFD_MSG &msg)
{
    // Data bytes 6 and 7 form the status word, low byte first.
    const quint16 w = quint16(msg.Data[6] | (msg.Data[7] << 8));
    static const struct {
        quint16 mask;
        const char *text;
    } table[] = {
        {0x0101, QT_TRANSLATE_NOOP("QObject", "发送显性电平，但监视的总线值为隐性")},
        {0x0202, QT_TRANSLATE_NOOP("QObject", "发送隐性电平，但监视的总线值为显性")},
        {0x0004, QT_TRANSLATE_NOOP("QObject", "发送报文未应答")},
        {0x0808, QT_TRANSLATE_NOOP("QObject", "接收报文的固定格式部分格式错误")},
        {0x2020, QT_TRANSLATE_NOOP("QObject", "CRC错误")},
        {0x1010, QT_TRANSLATE_NOOP("QObject", "位填充错误")},
        {0x0080, QT_TRANSLATE_NOOP("QObject", "器件进入离线状态（且自动恢复）")},
        {0x4000, QT_TRANSLATE_NOOP("QObject", "接收的CAN FD报文的ESI标志置1")},
        {0x8000, QT_TRANSLATE_NOOP("QObject", "DLC不匹配")},
    };
    // The first matching row wins, so the table order is a ranking: 0x000C matches both 0x0004 and
    // 0x0808 and reports the missing acknowledgement. A mask such as 0x0101 accepts the same bit
    // from either byte.
    for (const auto &row : table) {
        if (w & row.mask)
            return trText(row.text);
    }
    return trText(QT_TRANSLATE_NOOP("QObject", "无"));
}

int CANFormatter::getDataLenFromDLC(char dlc)
{
    static const int lens[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 16, 20, 24, 32, 48, 64};
    const int code = int(dlc);
    // The lower bound matters where char is signed and a byte of 0x80 or more turns negative;
    // codes outside 0..15 give 0.
    return code >= 0 && code < 16 ? lens[code] : 0;
}

// Rounds up to the smallest code whose length holds the data: 10 bytes give 9 (12 bytes), 33 give
// 14 (48 bytes). Anything above 48 gives 15.
int CANFormatter::getDLCFromDataLen(int len)
{
    if (len <= 8)
        return len;
    if (len <= 12)
        return 9;
    if (len <= 16)
        return 10;
    if (len <= 20)
        return 11;
    if (len <= 24)
        return 12;
    if (len <= 32)
        return 13;
    if (len <= 48)
        return 14;
    return 15;
}
