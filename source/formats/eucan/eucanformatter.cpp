#include "eucanformatter.h"

#include "tracecelltext.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("EucanFormatter", text);
}

const quint32 kBits[] = {EucanFormatter::BitBreak,   EucanFormatter::BitMemAddr,   EucanFormatter::BitDevAddr,
                         EucanFormatter::BitWrite,   EucanFormatter::BitLength,    EucanFormatter::BitCounter,
                         EucanFormatter::BitHeader,  EucanFormatter::BitData,      EucanFormatter::BitDataCheck,
                         EucanFormatter::BitDataAck, EucanFormatter::BitTime,      EucanFormatter::BitChannel,
                         EucanFormatter::BitEvent};

QString hex2(int v)
{
    return QString::asprintf("%02X", v & 0xFF);
}

} // namespace

EucanFormatter::EucanFormatter(const BUS_DISPLAY_SETTING &setting)
    : UcanFamilyFormat(setting)
{
    m_titles << tr("序号");
    for (quint32 bit : kBits) {
        if (!(setting.ShowMask & bit))
            continue;
        switch (bit) {
        case BitBreak: m_titles << tr("同步间隔"); break;
        case BitMemAddr: m_titles << tr("存储地址"); break;
        case BitDevAddr: m_titles << tr("设备地址"); break;
        case BitWrite: m_titles << tr("写读控制"); break;
        case BitLength: m_titles << tr("数据长度"); break;
        case BitCounter: m_titles << tr("实时计数"); break;
        case BitHeader: m_titles << tr("帧头校验") << tr("帧头应答"); break;
        case BitData: m_titles << tr("数据") + TraceText::dataFormatSuffix(dataFormat(setting)); break;
        case BitDataCheck: m_titles << tr("数据校验"); break;
        case BitDataAck: m_titles << tr("数据应答"); break;
        case BitTime: m_titles << tr("时间标识"); break;
        case BitChannel: m_titles << tr("通道"); break;
        case BitEvent: m_titles << tr("事件"); break;
        }
    }
}

int EucanFormatter::columnIndex(quint32 showMask, ColumnBit bit)
{
    return columnIndexIn(kBits, showMask, bit, BitHeader);
}

RecordRowKind EucanFormatter::kindOf(const UCAN_RAW_MSG &m)
{
    return (m.Data[2] & 0x20) ? RecordRowKind::Sent : RecordRowKind::Received;
}

QString EucanFormatter::rawText(const UCAN_RAW_MSG &m)
{
    return TraceText::dataText(m.Data, UcanRecord::dataLength(m), 0);
}

QStringList EucanFormatter::cells(const UCAN_RAW_MSG &m, quint32 mask, quint64) const
{
    const EucanCodec::Frame f = EucanCodec::decode(m);
    const bool headerOk = f.header != EucanCodec::Header::Bad;
    QStringList out;
    for (quint32 bit : kBits) {
        if (!(mask & bit))
            continue;
        switch (bit) {
        case BitBreak: out << QString::number(m.BreakBits); break;
        case BitMemAddr: out << hex2(f.memAddr); break;
        case BitDevAddr: out << hex2(f.devAddr); break;
        case BitWrite: out << (f.write ? tr("写") : tr("读")); break;
        case BitLength: out << QString::number(f.length); break;
        case BitCounter: out << (f.header == EucanCodec::Header::HD4 ? hex2(f.counter) : QString()); break;
        case BitHeader:
            out << (headerOk ? hex2(f.headerCheck) : QString());
            out << (f.hasHeaderAck ? EucanCodec::ackText(f.headerAck) : QStringLiteral("NACK"));
            break;
        case BitData: {
            const int format = dataFormat(m_setting);
            out << (f.dataCount > 0 && format != 3 ? TraceText::dataText(m.Data + f.dataAt, f.dataCount, format)
                                                   : QString());
            break;
        }
        case BitDataCheck: out << (f.hasDataCheck ? hex2(f.dataCheck) : QString()); break;
        case BitDataAck:
            if (!f.write)
                out << QString();
            else
                out << (f.hasDataAck ? EucanCodec::ackText(f.dataAck) : QStringLiteral("NACK"));
            break;
        case BitTime: out << timeText(UcanRecord::stampUs(m)); break;
        case BitChannel: out << QStringLiteral("EUCAN%1").arg(UcanRecord::channelOf(m) + 1); break;
        case BitEvent:
            switch (f.event) {
            case EucanCodec::Event::None: out << QString(); break;
            case EucanCodec::Event::HeaderCheck: out << tr("帧头校验错误"); break;
            case EucanCodec::Event::DataCheck: out << tr("数据校验错误"); break;
            }
            break;
        }
    }
    return out;
}
