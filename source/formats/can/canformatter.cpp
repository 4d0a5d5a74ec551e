#include "canformatter.h"

#include "canasc.h"
#include "canrecords.h"
#include "cantracewords.h"
#include "devstate.h"
#include "tracecelltext.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QObject>

#include <cstring>

namespace {
const char kHex[] = "0123456789ABCDEF";
} // namespace

CANFormatter::CANFormatter(const DEV_STATE &dev, const CAN_DISPLAY_SETTING &setting, CANTimeBases bases)
    : m_devHandle(dev.DevHandle)
    , m_canFD(dev.CANFDSupport != 0)
    , m_setting(setting)
    , m_bases(bases)
{
    for (int i = 0; i < 4; ++i)
        m_startTime[i] = dev.CANStartTime[i];
    m_headers << columnTitle(ColLineNum, m_setting.DataShowFormat);
    for (int bit = 0; bit < ColumnCount; ++bit) {
        if (m_setting.ShowMask & (1u << bit))
            m_headers << columnTitle(bit, m_setting.DataShowFormat);
    }
    m_devText = QStringLiteral("0x") + QString::number(quint32(m_devHandle), 16).toUpper().rightJustified(8, QLatin1Char('0'));
    m_txSend = CanTraceWords::text(CanTraceWords::Transmit);
    m_txRecv = CanTraceWords::text(CanTraceWords::Receive);
    m_txExt = CanTraceWords::text(CanTraceWords::Extended);
    m_txStd = CanTraceWords::text(CanTraceWords::Standard);
    m_txRemote = CanTraceWords::text(CanTraceWords::Remote);
    m_txData = CanTraceWords::text(CanTraceWords::DataFrame);
    m_txFDBrs = CanTraceWords::text(CanTraceWords::FdFast);
    m_txErrFrame = CanTraceWords::text(CanTraceWords::ErrorFrame);
}

QString CANFormatter::columnTitle(int column, int dataFormat)
{
    // Titles by column: the words of the display list, in column order.
    if (column == ColLineNum)
        return CanTraceWords::text(CanTraceWords::LineNum);
    if (column < 0 || column >= ColumnCount)
        return QString();
    QString t = CanTraceWords::text(CanTraceWords::Word(CanTraceWords::Id + column));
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
    return a.TimeFormat != 0 || m_bases.first == o.m_bases.first;
}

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
        return secondsText(t >= bases.first ? t - bases.first : 0);
    case 1:
        return secondsText(t >= bases.prev ? t - bases.prev : bases.prev - t);
    case 2: {
        // The channel's start time was read when the channel started and is
        // held in the device record: no adapter call per cell.
        const qint64 start = m_startTime[channel & 3];
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(start + qint64(t / 1000)).toLocalTime();
        return at.toString(QStringLiteral("hh:mm.ss.zzz"));
    }
    case 3:
        return secondsText(t);
    default:
        return QString();
    }
}

QStringList CANFormatter::cells(const Frame &f, uint mask, CANTimeBases bases) const
{
    QStringList out;
    out.reserve(10);
    for (int bit = 0; bit < 10; ++bit) {
        if (!(mask & (1u << bit)))
            continue;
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
    f.error = msg.ID == 0xFFFFFFFFu;
    f.id = msg.ID;
    f.extended = msg.Extended & 1;
    f.remote = msg.Flags & 1;
    f.sent = msg.Flags & 0x80;
    f.channel = (msg.Flags >> 5) & 3;
    f.len = msg.DataLen;
    f.data = msg.Data;
    f.dataCap = 8;
    f.time = timeStamp(msg);
    f.canType = QStringLiteral("CAN");
    if (f.error && (showMask & 4))
        f.errorText = getCANErrorText(msg);
    return cells(f, showMask, bases);
}

QStringList CANFormatter::convertMsgToStrList(const CANFD_MSG &msg, uint showMask, CANTimeBases bases) const
{
    Frame f;
    f.error = msg.ID == 0xFFFFFFFFu;
    f.id = msg.ID;
    f.extended = msg.ID & 0x80000000u;
    f.remote = msg.ID & 0x40000000u;
    f.sent = msg.Flags & 0x80;
    f.channel = (msg.Flags >> 5) & 3;
    f.len = msg.DLC;
    f.data = msg.Data;
    f.dataCap = 64;
    f.time = timeStamp(msg);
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
QStringList ascList(const AscFields &f)
{
    QStringList out;
    out.reserve(f.count);
    for (int i = 0; i < f.count; ++i)
        out << QString::fromLatin1(f.buf + f.start[i], f.len[i]);
    return out;
}
} // namespace

QStringList CANFormatter::convertMsgToAscStrList(const CAN_MSG &msg) const
{
    AscFields f;
    ascFields(msg, f);
    return ascList(f);
}

QStringList CANFormatter::convertMsgToAscStrList(const CANFD_MSG &msg) const
{
    AscFields f;
    ascFields(msg, f);
    return ascList(f);
}

QStringList CANFormatter::traceCells(const char *record, quint64 first, quint64 prev) const
{
    RecordTimeBases bases;
    bases.first = first;
    bases.prev = prev;
    if (m_canFD) {
        CANFD_MSG m;
        std::memcpy(&m, record, sizeof m);
        return convertMsgToStrList(m, m_setting.ShowMask, bases);
    }
    CAN_MSG m;
    std::memcpy(&m, record, sizeof m);
    return convertMsgToStrList(m, m_setting.ShowMask, bases);
}

quint64 CANFormatter::traceTime(const char *record) const
{
    // Both records keep the high byte and the low word at fixed places.
    if (m_canFD) {
        CANFD_MSG m;
        std::memcpy(&m, record, sizeof m);
        return timeStamp(m);
    }
    CAN_MSG m;
    std::memcpy(&m, record, sizeof m);
    return timeStamp(m);
}

qint64 CANFormatter::traceAbsoluteMs(const char *record) const
{
    const quint8 flags = quint8(record[m_canFD ? offsetof(CANFD_MSG, Flags) : offsetof(CAN_MSG, Flags)]);
    return absoluteMs((flags >> 5) & 3, traceTime(record));
}

QString CANFormatter::getCANErrorText(const CAN_MSG &msg)
{
    return CanErrorWords::classicText((msg.Data[0] >> 4) & 7);
}

QString CANFormatter::getCANFDErrorText(const CANFD_MSG &msg)
{
    return CanErrorWords::fdText(quint16(msg.Data[6] | (msg.Data[7] << 8)));
}

int CANFormatter::getDataLenFromDLC(char dlc)
{
    return ::getDataLenFromDLC(qint8(dlc));
}

int CANFormatter::getDLCFromDataLen(int len)
{
    return ::getDLCFromDataLen(len);
}
