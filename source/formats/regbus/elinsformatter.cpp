/*
 * Turns one ELINS_MSG into what a trace row shows: its cells, row kind and absolute time. Fields
 * are decoded through ElinsCodec and times through TraceText, while the display settings and the
 * per-channel start times come from the base class. The column number is the link between the
 * parts: the title list, the mask bits and the switch in cells() share one order, so a change to
 * one has to be made in the others.
 */
#include "elinsformatter.h"

#include "elinscodec.h"
#include "tracecelltext.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ElinsFormatter", text);
}

QString hex(int v, int digits)
{
    return QStringLiteral("%1").arg(v, digits, 16, QLatin1Char('0')).toUpper();
}

} // namespace

ElinsFormatter::ElinsFormatter(const BUS_DISPLAY_SETTING &setting, const DEV_STATE &device)
    : RegisterBusFormatOf(setting, device, device.CANStartTime, 4, tr("序号"), columnTitles(setting.DataShowFormat))
{
}

QStringList ElinsFormatter::columnTitles(qint32 dataShowFormat)
{
    // A negative format (a hand-edited settings file) takes the suffix of its remainder.
    const int f = ((dataShowFormat % 4) + 4) % 4;
    // In the order of the Column values, without the running number, which the constructor passes
    // to the base on its own. A format of -1 gives f = 3.
    return {tr("命令"),      tr("设备ID(Hex)"), tr("地址(Hex)"), tr("长度"),
            tr("数据") + TraceText::dataFormatSuffix(f),
            tr("校验(Hex)"), tr("应答(Hex)"),   tr("时间标识"),  tr("方向"),
            tr("通道"),      tr("事件")};
}

int ElinsFormatter::columnIndex(quint32 showMask, Column column)
{
    return TraceText::columnIndex(showMask, int(column), ColumnCount);
}

QString ElinsFormatter::eventText(const ELINS_MSG &m) const
{
    const quint8 f = m.EventFlag;
    if (f == 0)
        return QString();
    // The first match wins, and this one counts only while the acknowledge column is shown. Flags
    // 0x05 give the no-answer text with that column and the CRC text without it.
    if ((f & 0x01) && (m_setting.ShowMask & (1u << ColAck)))
        return tr("写数据从机无应答");
    if (f & 0x04)
        return tr("CRC错误");
    if (f & 0x10)
        return ElinsCodec::isRead(m) ? tr("读数据从机无响应") : tr("帧长度错误");
    return QString();
}

QString ElinsFormatter::dataText(const ELINS_MSG &m) const
{
    // Hexadecimal, decimal and binary; the other formats show no data.
    const int format = m_setting.DataShowFormat;
    if (format < 0 || format > 2)
        return QString();
    return TraceText::dataText(m.Data, ElinsCodec::dataLength(m), format);
}

qint64 ElinsFormatter::absoluteMs(const ELINS_MSG &m) const
{
    // The record time is in microseconds and the division cuts off: 1999 adds 1 ms.
    return m_startMs[ElinsCodec::channelOf(m)] + qint64(ElinsCodec::timeOf(m) / 1000);
}

QStringList ElinsFormatter::cells(const ELINS_MSG &m, quint32 mask, quint64 first, quint64 prev) const
{
    QStringList out;
    const int code = ElinsCodec::command(m);
    for (int bit = 0; bit < ColumnCount; ++bit) {
        // A mask of 0x05 yields two cells, command and address, in bit order.
        if (!(mask & (1u << bit)))
            continue;
        switch (bit) {
        case ColCommand: out << ElinsCodec::commandName(code); break;
        case ColDevId: out << hex(m.DevID & 0x1F, 2); break;
        case ColAddress: out << hex(m.RegAddr & 0x7FF, 3); break;
        case ColLength: out << QString::number(ElinsCodec::shownLength(m)); break;
        case ColData: out << dataText(m); break;
        case ColCheckSum: out << hex(m.CheckSum, 4); break;
        // An acknowledge exists only for the single writes (codes 2 and 6) that were answered.
        // Other rows still get an empty cell, or the later cells would slide under the wrong
        // titles.
        case ColAck: out << ((code == 2 || code == 6) && !(m.EventFlag & 0x01) ? hex(m.Ack, 2) : QString()); break;
        case ColTime:
            out << TraceText::registerBusTime(m_setting.TimeFormat, ElinsCodec::timeOf(m), first, prev,
                                              m_startMs[ElinsCodec::channelOf(m)]);
            break;
        case ColDirection: out << (ElinsCodec::isRead(m) ? tr("接收") : tr("发送")); break;
        case ColChannel: out << QStringLiteral("ELINS%1").arg(ElinsCodec::channelOf(m) + 1); break;
        case ColEvent: out << eventText(m); break;
        }
    }
    return out;
}

RecordRowKind ElinsFormatter::kindOf(const ELINS_MSG &m) const
{
    // An error outranks the direction only while error frames are set to be shown.
    if (m_setting.ShowErrFrame && ElinsCodec::isError(m))
        return RecordRowKind::Error;
    return ElinsCodec::isSend(m) ? RecordRowKind::Sent : RecordRowKind::Received;
}
