#ifndef EUCANFORMATTER_H
#define EUCANFORMATTER_H

// Rows of the EUCAN trace table: a UCAN_RAW_MSG record decoded as an EUCAN
// frame (EucanCodec) into cells after the view's display settings (the
// UART-CAN view's, under "UCANSetting"). Immutable once built, so workers
// (saving) format with a shared copy.
//
// Columns: "序号" always, then by ShowMask bit 0x0001 "同步间隔", 0x0002
// "存储地址", 0x0004 "设备地址", 0x0008 "写读控制", 0x0010 "数据长度",
// 0x0020 "实时计数", 0x0040 "帧头校验" and "帧头应答", 0x0100
// "数据(Hex)"/"(Dec)"/"(Bin)"/"(Str)", 0x0200 "数据校验", 0x0400 "数据应答",
// 0x0800 "时间标识", 0x2000 "通道", 0x4000 "事件"; other bits show nothing.
// The checks are made whatever columns are shown. Write frames are sent
// rows, read frames received rows; no row is an error row.

#include "busdisplaysetting.h"
#include "eucancodec.h"
#include "recordrow.h"
#include "ucanfamilyformat.h"
#include "ucanmsg.h"

#include <QStringList>

class EucanFormatter : public UcanFamilyFormat
{
public:
    enum ColumnBit : quint32 {
        BitBreak = 0x0001,
        BitMemAddr = 0x0002,
        BitDevAddr = 0x0004,
        BitWrite = 0x0008,
        BitLength = 0x0010,
        BitCounter = 0x0020,
        BitHeader = 0x0040, // two columns
        BitData = 0x0100,
        BitDataCheck = 0x0200,
        BitDataAck = 0x0400,
        BitTime = 0x0800,
        BitChannel = 0x2000,
        BitEvent = 0x4000,
    };

    explicit EucanFormatter(const BUS_DISPLAY_SETTING &setting);

    // The index of a column in the header list (the first of the two header
    // columns), -1 when the mask hides it.
    static int columnIndex(quint32 showMask, ColumnBit bit);

    // UcanFamilyFormat
    using UcanFamilyFormat::cells;
    QStringList cells(const UCAN_RAW_MSG &m, quint32 mask, quint64 first) const override;
    static RecordRowKind kindOf(const UCAN_RAW_MSG &m);
    // The frame's bytes "55 12 65" (the first DataLen bytes).
    static QString rawText(const UCAN_RAW_MSG &m);
};

#endif // EUCANFORMATTER_H
