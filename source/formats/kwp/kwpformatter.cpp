#include "kwpformatter.h"

#include "kwprecord.h"
#include "tracecelltext.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("KwpFormatter", text);
}

QString hex2(int v)
{
    return QStringLiteral("%1").arg(v & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

int dataFormat(qint32 f)
{
    return ((f % 4) + 4) % 4;
}

QString seconds(quint64 t, quint64 ref)
{
    // A time before its reference is shown as no time rather than as a
    // 64-bit wrap-around.
    if (t < ref)
        return QStringLiteral("0.000000");
    return QString::asprintf("%.6f", double(t - ref) / 1000.0);
}

} // namespace

KwpFormatter::KwpFormatter(const BUS_DISPLAY_SETTING &setting, const DEV_STATE &device)
    : RegisterBusFormatOf(setting, device, device.LINStartTime, LIN_PORT_CHANNELS, tr("序号"),
                          columnTitles(setting.DataShowFormat))
{
}

QStringList KwpFormatter::columnTitles(qint32 dataShowFormat)
{
    return {tr("数据类型"),     tr("格式(Hex)"), tr("目标地址(Hex)"),
            tr("源地址(Hex)"),  tr("服务标识(Hex)"), tr("数据长度"),
            tr("数据") + TraceText::dataFormatSuffix(dataFormat(dataShowFormat)),
            tr("校验(Hex)"),    tr("时间标识"),  tr("通道"),
            tr("事件")};
}

int KwpFormatter::columnIndex(quint32 showMask, Column column)
{
    return TraceText::columnIndex(showMask, int(column), ColumnCount);
}

QString KwpFormatter::typeName(int msgType)
{
    switch (msgType) {
    case 1: return tr("5波特率初始化");
    case 2: return tr("快速初始化");
    case 3: return tr("请求数据");
    case 4: return tr("响应数据");
    default: return tr("错误类型");
    }
}

QString KwpFormatter::eventText(quint8 flags)
{
    // Bit 4 is the lowest bit of the channel, not an error.
    QStringList words;
    if (flags & KwpRecord::kFlagChecksum)
        words << tr("校验错误");
    if (flags & KwpRecord::kFlagNoAnswer)
        words << tr("设备未应答");
    if (flags & KwpRecord::kFlagFormat)
        words << tr("数据格式错误");
    return words.join(QLatin1Char(' '));
}

QString KwpFormatter::dataText(const KWP_MSG &m) const
{
    const int n = KwpRecord::dataCount(m);
    if (n == 0)
        return QString();
    QString s;
    switch (m_setting.DataShowFormat) {
    case 0:
        for (int i = 0; i < n; ++i) {
            if (i)
                s += QLatin1Char(' ');
            s += hex2(m.Data[i]);
        }
        return s;
    case 1:
        for (int i = 0; i < n; ++i)
            s += QString::number(m.Data[i]) + QLatin1Char(' ');
        return s;
    case 2:
        for (int i = 0; i < n; ++i)
            s += QStringLiteral("%1 ").arg(m.Data[i], 4, 2, QLatin1Char('0'));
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

qint64 KwpFormatter::absoluteMs(const KWP_MSG &m) const
{
    return m_startMs[KwpRecord::channelOf(m)] + qint64(KwpRecord::timeOf(m));
}

QString KwpFormatter::timeText(const KWP_MSG &m, quint64 first, quint64 prev) const
{
    const quint64 t = KwpRecord::timeOf(m);
    switch (m_setting.TimeFormat) {
    case 0:
        return QStringLiteral("%1:%2.%3.%4")
            .arg((t / 3600000) % 60, 2, 10, QLatin1Char('0'))
            .arg((t / 60000) % 60, 2, 10, QLatin1Char('0'))
            .arg((t / 1000) % 60, 2, 10, QLatin1Char('0'))
            .arg(t % 1000, 3, 10, QLatin1Char('0'));
    case 1:
        return seconds(t, prev);
    case 2:
        return QDateTime::fromMSecsSinceEpoch(absoluteMs(m)).toString(QStringLiteral("hh:mm.ss.zzz"));
    default:
        return seconds(t, first);
    }
}

QStringList KwpFormatter::cells(const KWP_MSG &m, quint32 mask, quint64 first, quint64 prev) const
{
    QStringList out;
    const bool noAnswer = m.Flags & KwpRecord::kFlagNoAnswer;
    const int l = KwpRecord::fieldLength(m);
    for (int bit = 0; bit < ColumnCount; ++bit) {
        if (!(mask & (1u << bit)))
            continue;
        switch (bit) {
        case ColType: out << typeName(m.MsgType); break;
        case ColFormat: out << (noAnswer ? QString() : hex2(m.Fmt)); break;
        case ColTarget: out << (!noAnswer && (m.Fmt & 0x80) ? hex2(m.TgtAddr) : QString()); break;
        case ColSource: out << (!noAnswer && (m.Fmt & 0x80) ? hex2(m.SrcAddr) : QString()); break;
        case ColSid: out << (noAnswer ? QString() : hex2(m.SId)); break;
        case ColLength: out << (noAnswer ? QString() : QString::number(KwpRecord::dataCount(m))); break;
        case ColData: out << dataText(m); break;
        case ColChecksum:
            out << (l != 0 && m.MsgType >= 3 && !KwpRecord::isError(m) ? hex2(m.CheckSum) : QString());
            break;
        case ColTime: out << timeText(m, first, prev); break;
        case ColChannel: out << QStringLiteral("KWP%1").arg(KwpRecord::channelOf(m) + 1); break;
        case ColEvent: out << (m_setting.ShowErrFrame ? eventText(m.Flags) : QString()); break;
        }
    }
    return out;
}

RecordRowKind KwpFormatter::kindOf(const KWP_MSG &m) const
{
    if (m_setting.ShowErrFrame && KwpRecord::isError(m))
        return RecordRowKind::Error;
    return m.MsgType <= 3 ? RecordRowKind::Sent : RecordRowKind::Received;
}
