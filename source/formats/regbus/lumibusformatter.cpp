/*
 * Turns one LUMIBUS record into the texts of a table row. cells goes through the column bits in
 * the order of the enum and leaves the data, event and time texts to dataText, eventText and
 * TraceText::registerBusTime, while kindOf classes the row as error, sent or received. The methods
 * are const and take what they need from the record, m_setting and m_startMs, so the order of
 * calls does not matter.
 */
#include "lumibusformatter.h"

#include "lumibuscodec.h"
#include "tracecelltext.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("LumibusFormatter", text);
}

QString hex(int v, int digits)
{
    return QStringLiteral("%1").arg(v, digits, 16, QLatin1Char('0')).toUpper();
}

} // namespace

LumibusFormatter::LumibusFormatter(const BUS_DISPLAY_SETTING &setting, const DEV_STATE &device)
    : RegisterBusFormatOf(setting, device, device.CANStartTime, CAN_PORT_CHANNELS, tr("序号"),
                          columnTitles(setting.DataShowFormat))
{
}

QStringList LumibusFormatter::columnTitles(qint32 dataShowFormat)
{
    // A remainder keeps the sign of its dividend in C++, so 4 is added and the remainder taken
    // again: -1 gives 3, 5 gives 1.
    const int f = ((dataShowFormat % 4) + 4) % 4;
    return {QStringLiteral("FRM_TYPE"),
            QStringLiteral("W/R"),
            QStringLiteral("BCON"),
            QStringLiteral("CMD(Hex)"),
            tr("设备ID(Hex)"),
            tr("寄存器地址(Hex)"),
            tr("长度"),
            tr("数据") + TraceText::dataFormatSuffix(f),
            tr("校验(Hex)"),
            tr("应答(Hex)"),
            tr("时间标识"),
            tr("通道"),
            tr("事件")};
}

int LumibusFormatter::columnIndex(quint32 showMask, Column column)
{
    return TraceText::columnIndex(showMask, int(column), ColumnCount);
}

// One text per record: the tests run in order of precedence, not of bit value. Bit 0x01 counts
// just while the settings show the answer column and the frame is not BW; otherwise the later
// tests decide. Flag 0x05 thus reads as no answer with that column shown, as a CRC error with it
// hidden.
QString LumibusFormatter::eventText(const LUMIBUS_MSG &m) const
{
    const quint8 f = m.EventFlag;
    if (f == 0)
        return QString();
    if (f & 0x20)
        return tr("ID校验错误");
    if ((f & 0x01) && (m_setting.ShowMask & (1u << ColAck)) && !LumibusCodec::isBW(m))
        return tr("写数据从机无应答");
    if (f & 0x04)
        return tr("CRC错误");
    if (f & 0x02)
        return tr("读数据从机无响应");
    if (f & 0x10)
        return tr("帧长度错误");
    // Reached when none of the tests matched, for example by flag 0x08 alone.
    return QString();
}

QString LumibusFormatter::dataText(const LUMIBUS_MSG &m) const
{
    const int format = m_setting.DataShowFormat;
    if (format < 0 || format > 2)
        return QString();
    return TraceText::dataText(m.Data, LumibusCodec::dataLength(m), format);
}

qint64 LumibusFormatter::absoluteMs(const LUMIBUS_MSG &m) const
{
    // The division drops the part below a millisecond: a stamp of 1999 adds 1.
    return m_startMs[LumibusCodec::channelOf(m)] + qint64(LumibusCodec::timeOf(m) / 1000);
}

// A column that does not apply still adds an empty cell, so the cells stay in step with the titles
// of the same mask.
QStringList LumibusFormatter::cells(const LUMIBUS_MSG &m, quint32 mask, quint64 first, quint64 prev) const
{
    QStringList out;
    const bool h2s = LumibusCodec::isH2S(m);
    const bool read = LumibusCodec::isRead(m);
    const bool bw = LumibusCodec::isBW(m);
    const QChar blank(QLatin1Char(' '));
    for (int bit = 0; bit < ColumnCount; ++bit) {
        if (!(mask & (1u << bit)))
            continue;
        switch (bit) {
        case ColFrameType: out << (h2s ? QStringLiteral("H2S") : QStringLiteral("S2H")); break;
        case ColReadWrite: out << (h2s ? (read ? QStringLiteral("R") : QStringLiteral("W")) : QString()); break;
        case ColBcon: out << (h2s ? (bw ? QStringLiteral("BW") : QStringLiteral("SDWR")) : QString()); break;
        // The mask drops the type, W/R and BCON bits: FrameCtrl 0xD8 shows "18 ".
        case ColCmd: out << hex(m.FrameCtrl & 0x1F, 2) + blank; break;
        case ColDevId: out << hex(m.DevID, 2) + blank; break;
        case ColRegister: out << (h2s ? hex(m.RegAddr, 2) + blank : QString()); break;
        case ColLength: out << QString::number(m.DataLen); break;
        case ColData: out << (h2s && read ? QString() : dataText(m)); break;
        case ColCheckSum: out << hex(m.CheckSum, 4); break;
        case ColAck: out << (bw || (m.EventFlag & 0x01) ? QString() : hex(m.Ack, 2)); break;
        case ColTime:
            out << TraceText::registerBusTime(m_setting.TimeFormat, LumibusCodec::timeOf(m), first, prev,
                                              m_startMs[LumibusCodec::channelOf(m)]);
            break;
        case ColChannel: out << QStringLiteral("LUMIBUS-%1").arg(LumibusCodec::channelOf(m) + 1); break;
        case ColEvent: out << eventText(m); break;
        }
    }
    return out;
}

RecordRowKind LumibusFormatter::kindOf(const LUMIBUS_MSG &m) const
{
    // An error outranks the direction, but just while ShowErrFrame is set.
    if (m_setting.ShowErrFrame && LumibusCodec::isError(m))
        return RecordRowKind::Error;
    return LumibusCodec::isSend(m) ? RecordRowKind::Sent : RecordRowKind::Received;
}
