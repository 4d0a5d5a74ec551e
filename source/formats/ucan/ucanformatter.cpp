/*
 * Builds the column titles once in the constructor and the matching cells for each record on
 * request. Both walk kBits and skip the bits the mask hides, as columnIndex does, so titles, cells
 * and indexes agree as long as they are given the same mask. The data format comes from the stored
 * settings, even when cells() is called with another mask.
 */
#include "ucanformatter.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("UcanFormatter", text);
}

// The order here is the column order. A bit added here needs a case in the constructor and in
// cells(), or later columns shift against their titles.
const quint32 kBits[] = {UcanFormatter::BitBreak,     UcanFormatter::BitLength,  UcanFormatter::BitData,
                         UcanFormatter::BitTime,      UcanFormatter::BitDirection, UcanFormatter::BitChannel,
                         UcanFormatter::BitEvent};

} // namespace

UcanFormatter::UcanFormatter(const BUS_DISPLAY_SETTING &setting)
    : UcanFamilyFormat(setting)
{
    static const char *const suffix[] = {"(Hex)", "(Dec)", "(Bin)", "(Str)"};
    const int f = dataFormat(setting);
    // Titles are translated here and kept, so a later language change does not reach an existing
    // formatter, while the direction cells are translated anew per record.
    m_titles << tr("序号");
    for (quint32 bit : kBits) {
        if (!(setting.ShowMask & bit))
            continue;
        switch (bit) {
        case BitBreak: m_titles << tr("同步间隔"); break;
        case BitLength: m_titles << tr("长度"); break;
        case BitData: m_titles << tr("数据") + QLatin1String(suffix[f]); break;
        case BitTime: m_titles << tr("时间标识"); break;
        case BitDirection: m_titles << tr("方向"); break;
        case BitChannel: m_titles << tr("通道"); break;
        case BitEvent: m_titles << tr("事件"); break;
        }
    }
}

int UcanFormatter::columnIndex(quint32 showMask, ColumnBit bit)
{
    // With mask 0x0111, BitData gives 3: the running number is 0, the break 1 and the length 2.
    return columnIndexIn(kBits, showMask, bit);
}

QString UcanFormatter::dataText(const UCAN_RAW_MSG &m) const
{
    static const char digits[] = "0123456789ABCDEF";
    const int n = UcanRecord::dataLength(m);
    QString s;
    // The format the data title names (the value taken modulo 4).
    switch (dataFormat(m_setting)) {
    // Hex puts blanks between bytes, the next two formats after each byte: 0A FF becomes "0A FF",
    // "10 255 " or "00001010 11111111 ".
    case 0:
        s.reserve(n * 3);
        for (int i = 0; i < n; ++i) {
            if (i)
                s += QLatin1Char(' ');
            s += QLatin1Char(digits[m.Data[i] >> 4]);
            s += QLatin1Char(digits[m.Data[i] & 15]);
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
    default:
        return QString();
    }
}

RecordRowKind UcanFormatter::kindOf(const UCAN_RAW_MSG &m)
{
    return UcanRecord::isSent(m) ? RecordRowKind::Sent : RecordRowKind::Received;
}

QStringList UcanFormatter::cells(const UCAN_RAW_MSG &m, quint32 mask, quint64) const
{
    QStringList out;
    for (quint32 bit : kBits) {
        if (!(mask & bit))
            continue;
        switch (bit) {
        case BitBreak: out << QString::number(m.BreakBits); break;
        case BitLength: out << QString::number(UcanRecord::dataLength(m)); break;
        case BitData: out << dataText(m); break;
        // The first-record time is left unused, so the cell shows the record's own stamp.
        case BitTime: out << timeText(UcanRecord::stampUs(m)); break;
        case BitDirection: out << (UcanRecord::isSent(m) ? tr("发送") : tr("接收")); break;
        case BitChannel: out << QStringLiteral("UCAN%1").arg(UcanRecord::channelOf(m) + 1); break;
        // The empty cell holds the column's place so the row stays as long as the header.
        case BitEvent: out << QString(); break;
        }
    }
    return out;
}
