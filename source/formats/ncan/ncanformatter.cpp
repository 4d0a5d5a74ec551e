/*
 * Decodes a raw UCAN record into an NCAN_MSG through the adapter library and turns it into titles,
 * cells and a row kind. The constructor and messageCells both walk kBits, which keeps cells under
 * their titles when the mask is the same. The raw record is decoded afresh by cells and by kindOf,
 * and nothing is kept between calls; messageCells serves callers that already hold a decoded
 * message.
 */
#include "ncanformatter.h"

#include "tracecelltext.h"

#include <QCoreApplication>

#include <cstring>

namespace NcanRecord {

NCAN_MSG decode(const UCAN_RAW_MSG &raw)
{
    NCAN_MSG m;
    // Cleared first, so that a field the library leaves untouched reads as 0.
    std::memset(&m, 0, sizeof m);
    NCAN_DecodeRawMsg(&m, &raw, 1, 1);
    if (m.DataNum > 96)
        m.DataNum = 96;
    return m;
}

quint64 stampUs(const NCAN_MSG &m)
{
    // The high part is widened before the shift, which would not fit in 32 bits: high 1 and low 5
    // give 4294967301.
    return quint64(m.TimeStamp) | (quint64(m.TimeStampHigh) << 32);
}

bool isError(const NCAN_MSG &m)
{
    // Wider than the error test in kindOf: a read without data counts here even with no error bit
    // set.
    return m.ErrFlags != 0 || (m.ReadFlag && m.DataNum == 0);
}

} // namespace NcanRecord

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("NcanFormatter", text);
}

// This is the order of the columns on screen, not of the bit values: 0x0008 comes before 0x0002.
const quint32 kBits[] = {NcanFormatter::BitWrite, NcanFormatter::BitAddr,  NcanFormatter::BitCmd,
                         NcanFormatter::BitLength, NcanFormatter::BitData, NcanFormatter::BitCheck,
                         NcanFormatter::BitAck,   NcanFormatter::BitTime,  NcanFormatter::BitChannel,
                         NcanFormatter::BitEvent};

QString eventText(const NCAN_MSG &m)
{
    static const char *const errors[] = {
        QT_TRANSLATE_NOOP("NcanFormatter", "数据内容错误"), QT_TRANSLATE_NOOP("NcanFormatter", "PIDH校验错误"),
        QT_TRANSLATE_NOOP("NcanFormatter", "PIDL校验错误"), QT_TRANSLATE_NOOP("NcanFormatter", "CMD校验错误"),
        QT_TRANSLATE_NOOP("NcanFormatter", "校验错误")};
    // The lowest set bit wins, so ErrFlags 0x0A gives the text of bit 1. Bits above 4 have no text
    // and fall through to the answer checks below.
    for (int bit = 0; bit < 5; ++bit) {
        if (m.ErrFlags & (1 << bit))
            return tr(errors[bit]);
    }
    static const char *const noReadAnswer = QT_TRANSLATE_NOOP("NcanFormatter", "读数据无响应");
    static const char *const noWriteAck = QT_TRANSLATE_NOOP("NcanFormatter", "写数据无应答");
    if (m.ReadFlag)
        return m.DataNum == 0 ? tr(noReadAnswer) : QString();
    // For a write, MsgFlags bit 0x04 marks an acknowledge; messageCells shows AckData under the
    // same condition.
    return (m.MsgFlags & 0x04) ? QString() : tr(noWriteAck);
}

} // namespace

NcanFormatter::NcanFormatter(const BUS_DISPLAY_SETTING &setting)
    : UcanFamilyFormat(setting)
{
    // Titles are translated once, here, so a formatter keeps the language it was built in.
    m_titles << tr("序号");
    for (quint32 bit : kBits) {
        if (!(setting.ShowMask & bit))
            continue;
        switch (bit) {
        case BitWrite: m_titles << tr("读/写"); break;
        case BitAddr: m_titles << tr("地址(Hex)"); break;
        case BitCmd: m_titles << tr("命令(Hex)"); break;
        case BitLength: m_titles << tr("数据长度"); break;
        case BitData: m_titles << tr("数据") + TraceText::dataFormatSuffix(dataFormat(setting)); break;
        case BitCheck: m_titles << tr("校验"); break;
        case BitAck: m_titles << tr("应答"); break;
        case BitTime: m_titles << tr("时间标识"); break;
        case BitChannel: m_titles << tr("通道"); break;
        case BitEvent: m_titles << tr("事件"); break;
        }
    }
}

int NcanFormatter::columnIndex(quint32 showMask, ColumnBit bit)
{
    return columnIndexIn(kBits, showMask, bit);
}

QStringList NcanFormatter::messageCells(const NCAN_MSG &m, int channel, quint32 mask, quint64) const
{
    QStringList out;
    // Held to 96 again because messageCells is public and may get a message that did not come from
    // decode.
    const int n = qMin<int>(m.DataNum, 96);
    for (quint32 bit : kBits) {
        if (!(mask & bit))
            continue;
        switch (bit) {
        case BitWrite: out << (m.ReadFlag ? tr("读") : tr("写")); break;
        case BitAddr: out << QString::asprintf("%02X", m.Addr); break;
        case BitCmd: out << QString::asprintf("%02X", m.Cmd); break;
        // With DLT set, DLEN counts in steps of six bytes: DLEN 3 shows 24. This is the announced
        // length, while the data cell uses DataNum.
        case BitLength: out << QString::number(m.DLT ? 6 * (int(m.DLEN) + 1) : int(m.DLEN)); break;
        case BitData: {
            const int format = dataFormat(m_setting);
            // An empty text is still added as a cell, or the later cells would move under the
            // wrong titles.
            out << (n > 0 && format != 3 ? TraceText::dataText(m.Data, n, format) : QString());
            break;
        }
        case BitCheck: out << (n > 0 ? QString::asprintf("%04X", m.CheckValue) : QString()); break;
        case BitAck:
            out << (!m.ReadFlag && (m.MsgFlags & 0x04) ? QString::asprintf("%02X", m.AckData) : QString());
            break;
        case BitTime: out << timeText(NcanRecord::stampUs(m)); break;
        case BitChannel: out << QStringLiteral("NCAN%1").arg(channel + 1); break;
        case BitEvent: out << eventText(m); break;
        }
    }
    return out;
}

QStringList NcanFormatter::cells(const UCAN_RAW_MSG &raw, quint32 mask, quint64 first) const
{
    return messageCells(NcanRecord::decode(raw), UcanRecord::channelOf(raw), mask, first);
}

RecordRowKind NcanFormatter::kindOf(const UCAN_RAW_MSG &raw) const
{
    const NCAN_MSG m = NcanRecord::decode(raw);
    // With ShowErrFrame off, a faulty frame is shown by its direction like any other.
    if (m_setting.ShowErrFrame && m.ErrFlags)
        return RecordRowKind::Error;
    return m.ReadFlag ? RecordRowKind::Received : RecordRowKind::Sent;
}
