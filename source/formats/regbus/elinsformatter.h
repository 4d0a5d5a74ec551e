#ifndef ELINSFORMATTER_H
#define ELINSFORMATTER_H

// Rows of the ELINS trace table: an ELINS_MSG record as cells after the
// view's display settings (BUS_DISPLAY_SETTING under "ELINSSetting").
// Immutable once built, so worker threads (saving, auto-save) format with a
// shared copy. The record path is the register buses' (RegisterBusFormatOf).
//
// Columns: "序号" always, then by ShowMask bit 0 "命令", 1 "设备ID(Hex)",
// 2 "地址(Hex)", 3 "长度", 4 "数据(Hex)"/"(Dec)"/"(Bin)"/"(Str)",
// 5 "校验(Hex)", 6 "应答(Hex)", 7 "时间标识", 8 "方向", 9 "通道", 10 "事件";
// bits 11-31 show nothing.
//
// Time formats (TraceText::registerBusTime): 0 relative, 1 delta, 2 the local
// time of day from the channel's start time stored in the device state when
// the channel started, 3 raw. At most 64 data bytes are read whatever
// DataLen says.

#include "busdisplaysetting.h"
#include "devstate.h"
#include "elinscodec.h"
#include "elinsmsg.h"
#include "registerbusformatof.h"

#include <QStringList>

class ElinsFormatter : public RegisterBusFormatOf<ElinsFormatter, ELINS_MSG>
{
public:
    enum Column {
        ColCommand = 0,
        ColDevId,
        ColAddress,
        ColLength,
        ColData,
        ColCheckSum,
        ColAck,
        ColTime,
        ColDirection,
        ColChannel,
        ColEvent,
        ColumnCount
    };

    ElinsFormatter(const BUS_DISPLAY_SETTING &setting, const DEV_STATE &device);

    static QStringList columnTitles(qint32 dataShowFormat);
    static int columnIndex(quint32 showMask, Column column);

    // Cells of the columns of `mask`, without the running number.
    using RegisterBusFormatOf::cells;
    QStringList cells(const ELINS_MSG &m, quint32 mask, quint64 first, quint64 prev) const;
    RecordRowKind kindOf(const ELINS_MSG &m) const;
    QString eventText(const ELINS_MSG &m) const;
    QString dataText(const ELINS_MSG &m) const;
    qint64 absoluteMs(const ELINS_MSG &m) const;
    static quint64 timeOf(const ELINS_MSG &m) { return ElinsCodec::timeOf(m); }
};

#endif // ELINSFORMATTER_H
