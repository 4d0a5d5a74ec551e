#ifndef UCANFORMATTER_H
#define UCANFORMATTER_H

// Rows of the UART-CAN trace table: a UCAN_RAW_MSG record as cells after the
// view's display settings (BUS_DISPLAY_SETTING under "UCANSetting").
// Immutable once built, so worker threads (saving, auto-save) format with a
// shared copy.
//
// Columns: "序号" always, then by ShowMask bit 0x0001 "同步间隔", 0x0010
// "长度", 0x0100 "数据(Hex)"/"(Dec)"/"(Bin)"/"(Str)" (DataShowFormat modulo
// 4), 0x0800 "时间标识", 0x1000 "方向", 0x2000 "通道", 0x4000 "事件"; other
// bits show nothing.
//
// Time: seconds since the first record of the file with six decimals,
// counted modulo 2^40 µs so that a wrapped adapter clock still reads
// forward. Data, in the format the data title names: hexadecimal
// "0A FF 00", decimal and binary each byte followed by a blank; the string
// format has no text form and stays empty.
// At most 128 data bytes are read whatever DataLen says.

#include "busdisplaysetting.h"
#include "recordtablemodel.h"
#include "tracewriter.h"
#include "ucanmsg.h"

#include <QStringList>

class UcanFormatter : public TraceRowFormat
{
public:
    enum ColumnBit : quint32 {
        BitBreak = 0x0001,
        BitLength = 0x0010,
        BitData = 0x0100,
        BitTime = 0x0800,
        BitDirection = 0x1000,
        BitChannel = 0x2000,
        BitEvent = 0x4000,
    };

    explicit UcanFormatter(const BUS_DISPLAY_SETTING &setting);

    const BUS_DISPLAY_SETTING &setting() const { return m_setting; }
    QStringList headerList() const { return m_titles; }
    // The index of a column in the header list, -1 when the mask hides it.
    static int columnIndex(quint32 showMask, ColumnBit bit);

    // Cells of the columns of `mask`, without the running number; `first`
    // is the time stamp of record 0 (µs).
    QStringList cells(const UCAN_RAW_MSG &m, quint32 mask, quint64 first) const;
    QStringList cells(const UCAN_RAW_MSG &m, quint64 first) const { return cells(m, m_setting.ShowMask, first); }
    QString dataText(const UCAN_RAW_MSG &m) const;
    static QString timeText(quint64 stamp, quint64 first);
    static RecordRowKind kindOf(const UCAN_RAW_MSG &m);
    bool sameTexts(const UcanFormatter &o) const { return m_setting == o.m_setting; }

    // TraceRowFormat
    int traceRecordSize() const override { return UcanRecord::kRecordSize; }
    QStringList traceHeader() const override { return m_titles; }
    QStringList traceCells(const char *record, quint64 first, quint64 prev) const override;
    quint64 traceTime(const char *record) const override;
    qint64 traceAbsoluteMs(const char *record) const override;
    quint64 traceFirstTime() const override { return 0; }

private:
    BUS_DISPLAY_SETTING m_setting;
    QStringList m_titles;
};

#endif // UCANFORMATTER_H
