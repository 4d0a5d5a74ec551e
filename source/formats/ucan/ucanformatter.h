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
#include "recordrow.h"
#include "ucanfamilyformat.h"
#include "ucanmsg.h"

#include <QStringList>

class UcanFormatter : public UcanFamilyFormat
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

    // The index of a column in the header list, -1 when the mask hides it.
    static int columnIndex(quint32 showMask, ColumnBit bit);

    // UcanFamilyFormat
    using UcanFamilyFormat::cells;
    QStringList cells(const UCAN_RAW_MSG &m, quint32 mask, quint64 first) const override;
    QString dataText(const UCAN_RAW_MSG &m) const;
    static RecordRowKind kindOf(const UCAN_RAW_MSG &m);
};

#endif // UCANFORMATTER_H
