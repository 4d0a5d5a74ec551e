#ifndef NCANFORMATTER_H
#define NCANFORMATTER_H

// Rows of the NCAN trace table: a UCAN_RAW_MSG record decoded by the adapter
// library (NCAN_DecodeRawMsg(msg, raw, 1, 1)) into cells after the view's
// display settings (under "NUCANSetting"). Immutable once built, so workers
// (the update-display table, saving) format with a shared copy.
//
// Columns: "序号" always, then by ShowMask bit 0x0008 "读/写", 0x0002
// "地址(Hex)", 0x0004 "命令(Hex)", 0x0010 "数据长度" (6 × (DLEN + 1) when
// DLT is set, else DLEN), 0x0100 "数据(Hex)"/"(Dec)"/"(Bin)"/"(Str)", 0x0040
// "校验", 0x0080 "应答", 0x0200 "时间标识", 0x0800 "通道", 0x1000 "事件" (the
// first error bit, else "读数据无响应" / "写数据无应答"); other bits show
// nothing. At most 96 data bytes are read whatever DataNum says. Rows with
// error bits are error rows (when ShowErrFrame is on); write frames are send
// rows and read frames receive rows, as the view counts them.

#include "busdisplaysetting.h"
#include "podlink_ncan.h"
#include "recordrow.h"
#include "ucanfamilyformat.h"
#include "ucanmsg.h"

#include <QStringList>

namespace NcanRecord {
// The decoded message; DataNum held to 96.
NCAN_MSG decode(const UCAN_RAW_MSG &raw);
quint64 stampUs(const NCAN_MSG &m);
// Counting of the NCAN view: reads, writes, and errors (error bits, or a
// read that got no data).
bool isError(const NCAN_MSG &m);
} // namespace NcanRecord

class NcanFormatter : public UcanFamilyFormat
{
public:
    enum ColumnBit : quint32 {
        BitWrite = 0x0008,
        BitAddr = 0x0002,
        BitCmd = 0x0004,
        BitLength = 0x0010,
        BitData = 0x0100,
        BitCheck = 0x0040,
        BitAck = 0x0080,
        BitTime = 0x0200,
        BitChannel = 0x0800,
        BitEvent = 0x1000,
    };

    explicit NcanFormatter(const BUS_DISPLAY_SETTING &setting);

    static int columnIndex(quint32 showMask, ColumnBit bit);

    // UcanFamilyFormat
    using UcanFamilyFormat::cells;
    QStringList cells(const UCAN_RAW_MSG &raw, quint32 mask, quint64 first) const override;
    QStringList messageCells(const NCAN_MSG &m, int channel, quint32 mask, quint64 first) const;
    RecordRowKind kindOf(const UCAN_RAW_MSG &raw) const;
};

#endif // NCANFORMATTER_H
