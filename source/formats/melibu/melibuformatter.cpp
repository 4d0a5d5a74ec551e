/*
 * Turns one MELIBU2_MSG into the texts and the row kind of a trace row. The constructor takes the
 * bus version of each channel from the device state; versionOf looks it up by the record's
 * channel, so that ID bits, direction and instruction are read as that channel was set up. The
 * cells method walks the column bits upwards and leaves the data, time and event columns to
 * dataText, timeText and eventText. The caller supplies the column mask and both reference times,
 * while formats and error display come from m_setting.
 */
#include "melibuformatter.h"

#include "melibucodec.h"
#include "tracecelltext.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstring>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("MelibuFormatter", text);
}

QString hex(int v, int digits)
{
    // The width is a minimum, not a limit: hex(10, 2) gives "0A", but hex(0x1A2, 2) gives "1A2".
    return QStringLiteral("%1").arg(v, digits, 16, QLatin1Char('0')).toUpper();
}

QString seconds(quint64 t, quint64 ref)
{
    // A time before its reference is shown as no time rather than as a
    // 64-bit wrap-around.
    if (t < ref)
        return QStringLiteral("0.000000");
    return QString::asprintf("%.6f", double(t - ref) / 1000000.0);
}

} // namespace

MelibuFormatter::MelibuFormatter(const BUS_DISPLAY_SETTING &setting, const DEV_STATE &device)
    : RegisterBusFormatOf(setting, device, device.CANStartTime, CAN_PORT_CHANNELS, tr("序号"),
                          columnTitles(setting.DataShowFormat))
{
    // m_version has 8 entries, so CAN_PORT_CHANNELS must not grow past 8 without it.
    for (int i = 0; i < CAN_PORT_CHANNELS; ++i)
        m_version[i] = quint8(MelibuCodec::versionOf(device, i));
}

QStringList MelibuFormatter::columnTitles(qint32 dataShowFormat)
{
    // The remainder keeps the sign in C++, so 4 is added and the remainder taken again: -1 becomes
    // 3, and the suffix index stays in 0..3.
    const int f = ((dataShowFormat % 4) + 4) % 4;
    // The order must follow enum Column, since a title's place here is its ShowMask bit; the
    // running number's title is passed separately by the constructor.
    return {tr("ID(Hex)"),   tr("模式"),     tr("地址(Hex)"), tr("方向(RT)"), tr("功能(F)"),
            tr("指令(I)"),   tr("长度"),     tr("数据") + TraceText::dataFormatSuffix(f),
            tr("校验(Hex)"), tr("应答(Hex)"), tr("时间标识"),  tr("通道"),     tr("事件")};
}

int MelibuFormatter::columnIndex(quint32 showMask, Column column)
{
    return TraceText::columnIndex(showMask, int(column), ColumnCount);
}

int MelibuFormatter::versionOf(const MELIBU2_MSG &m) const
{
    return m_version[MelibuCodec::channelOf(m)];
}

QString MelibuFormatter::eventText(const MELIBU2_MSG &m) const
{
    const quint8 f = m.ErrorFlags;
    // One text at most is given, and the order of the tests sets its priority: flags 0x05 report
    // the missing acknowledge while the ColAck column is shown, else the CRC error.
    if (f == 0)
        return QString();
    if (f & 0x20)
        return tr("ID校验错误");
    if ((f & 0x01) && (m_setting.ShowMask & (1u << ColAck)))
        return tr("写数据从机无应答");
    if (f & 0x04)
        return tr("CRC错误");
    if (f & 0x02)
        return tr("读数据从机无响应");
    if (f & 0x10)
        return MelibuCodec::isRead(m, versionOf(m)) ? tr("读数据从机无响应") : tr("帧长度错误");
    return QString();
}

QString MelibuFormatter::dataText(const MELIBU2_MSG &m) const
{
    const int n = MelibuCodec::dataLength(m);
    QString s;
    // Bytes 0A FF give "0A FF" in format 0, "10 255 " in format 1 and "00001010 11111111 " in
    // format 2; formats 1 and 2 end in a space.
    switch (m_setting.DataShowFormat) {
    case 0:
        for (int i = 0; i < n; ++i) {
            if (i)
                s += QLatin1Char(' ');
            s += hex(m.Data[i], 2);
        }
        return s;
    case 1:
        for (int i = 0; i < n; ++i)
            s += QString::number(m.Data[i]) + QLatin1Char(' ');
        return s;
    case 2:
        for (int i = 0; i < n; ++i)
            s += QStringLiteral("%1 ").arg(m.Data[i], 8, 2, QLatin1Char('0'));
        return s;
    case 3:
        // Printable ASCII; other bytes as ".".
        for (int i = 0; i < n; ++i)
            s += (m.Data[i] >= 0x20 && m.Data[i] < 0x7F) ? QChar(ushort(m.Data[i])) : QChar(ushort(0x2E));
        return s;
    default:
        return QString();
    }
}

qint64 MelibuFormatter::absoluteMs(const MELIBU2_MSG &m) const
{
    // Whole milliseconds only: a stamp of 1234567 µs adds 1234 to the channel's start time.
    return m_startMs[MelibuCodec::channelOf(m)] + qint64(MelibuCodec::timeOf(m) / 1000);
}

QString MelibuFormatter::timeText(const MELIBU2_MSG &m, quint64 first, quint64 prev) const
{
    const quint64 t = MelibuCodec::timeOf(m);
    switch (m_setting.TimeFormat) {
    case 1:
        return seconds(t, prev);
    case 2:
        return QDateTime::fromMSecsSinceEpoch(absoluteMs(m)).toString(QStringLiteral("hh:mm.ss.zzz"));
    default:
        return seconds(t, first);
    }
}

QStringList MelibuFormatter::cells(const MELIBU2_MSG &m, quint32 mask, quint64 first, quint64 prev) const
{
    QStringList out;
    const int version = versionOf(m);
    const bool read = MelibuCodec::isRead(m, version);
    for (int bit = 0; bit < ColumnCount; ++bit) {
        if (!(mask & (1u << bit)))
            continue;
        switch (bit) {
        case ColId: out << hex(m.ID, 4); break;
        // A column that does not apply to the version still adds an empty cell, so that later
        // cells stay under their titles.
        case ColMode: out << (version == 0 ? ((m.MsgMode & 1) ? tr("增强") : tr("普通")) : QString()); break;
        // ID 0x2D40 gives address 0B in V1.0 (bits 10 to 15) and 40 in V2.0 (the low byte).
        case ColAddress: out << hex(version == 0 ? (m.ID >> 10) & 0x3F : m.ID & 0xFF, 2); break;
        case ColDirection: out << (read ? tr("接收") : tr("发送")); break;
        case ColFunction: out << QString::number(version == 0 ? (m.ID >> 8) & 1 : (m.ID >> 9) & 1); break;
        case ColInstruction:
            // V1.0 takes the instruction from ID bits 5 to 7, and only with ID bit 8 and mode bit
            // 0 clear: 0x0C60 shows 3. V2.0 has a separate word, shown when ID bit 10 is set and
            // error flag 0x40 is clear.
            if (version == 0)
                out << (!((m.ID >> 8) & 1) && !(m.MsgMode & 1) ? QString::number((m.ID >> 5) & 7) : QString());
            else
                out << (((m.ID >> 10) & 1) && !(m.ErrorFlags & 0x40) ? hex(m.Instruction, 4) : QString());
            break;
        case ColLength: out << QString::number(MelibuCodec::dataLength(m)); break;
        case ColData: out << dataText(m); break;
        case ColCrc: out << ((m.ErrorFlags & 0x02) ? QString() : hex(m.CRC, 4)); break;
        case ColAck: out << (read ? hex(m.ACK, 2) : QString()); break;
        case ColTime: out << timeText(m, first, prev); break;
        case ColChannel: out << QStringLiteral("MeLiBu%1").arg(MelibuCodec::channelOf(m) + 1); break;
        case ColEvent: out << eventText(m); break;
        }
    }
    return out;
}

RecordRowKind MelibuFormatter::kindOf(const MELIBU2_MSG &m) const
{
    quint8 errors = m.ErrorFlags;
    // Matches eventText: a missing acknowledge does not colour the row while its column is hidden.
    if (!(m_setting.ShowMask & (1u << ColAck)))
        errors &= ~0x01;
    if (m_setting.ShowErrFrame && errors)
        return RecordRowKind::Error;
    return MelibuCodec::isRead(m, versionOf(m)) ? RecordRowKind::Received : RecordRowKind::Sent;
}

bool MelibuFormatter::sameOwnTexts(const MelibuFormatter &o) const
{
    // Formatters with equal settings still give different cells if a channel's version differs.
    return std::memcmp(m_version, o.m_version, sizeof m_version) == 0;
}
