#ifndef LUMIBUSFORMATTER_H
#define LUMIBUSFORMATTER_H

// Rows of the LUMIBUS trace table: a LUMIBUS_MSG record as cells after the
// view's display settings (BUS_DISPLAY_SETTING under "LUMIBUSSetting").
// Immutable once built, so worker threads (saving, auto-save) format with a
// shared copy.
//
// Columns: "序号" always, then by ShowMask bit 0 "FRM_TYPE", 1 "W/R",
// 2 "BCON", 3 "CMD(Hex)", 4 "设备ID(Hex)", 5 "寄存器地址(Hex)", 6 "长度",
// 7 "数据(Hex)"/"(Dec)"/"(Bin)"/"(Str)", 8 "校验(Hex)", 9 "应答(Hex)",
// 10 "时间标识", 11 "通道", 12 "事件"; bits 13-31 show nothing.
//
// Time formats of TraceText::registerBusTime, format 2 from the
// LUMIBUS start time of the channel stored in the device state. At most 32
// data bytes are read whatever DataLen says.

#include "busdisplaysetting.h"
#include "devstate.h"
#include "lumibuscodec.h"
#include "elinsmsg.h"
#include "registerbusformatof.h"

#include <QStringList>

class LumibusFormatter : public RegisterBusFormatOf<LumibusFormatter, LUMIBUS_MSG>
{
public:
    enum Column {
        ColFrameType = 0,
        ColReadWrite,
        ColBcon,
        ColCmd,
        ColDevId,
        ColRegister,
        ColLength,
        ColData,
        ColCheckSum,
        ColAck,
        ColTime,
        ColChannel,
        ColEvent,
        ColumnCount
    };

    LumibusFormatter(const BUS_DISPLAY_SETTING &setting, const DEV_STATE &device);

    static QStringList columnTitles(qint32 dataShowFormat);
    static int columnIndex(quint32 showMask, Column column);

    // Cells of the columns of `mask`, without the running number.
    using RegisterBusFormatOf::cells;
    QStringList cells(const LUMIBUS_MSG &m, quint32 mask, quint64 first, quint64 prev) const;
    RecordRowKind kindOf(const LUMIBUS_MSG &m) const;
    QString eventText(const LUMIBUS_MSG &m) const;
    QString dataText(const LUMIBUS_MSG &m) const;
    qint64 absoluteMs(const LUMIBUS_MSG &m) const;
    static quint64 timeOf(const LUMIBUS_MSG &m) { return LumibusCodec::timeOf(m); }
};

#endif // LUMIBUSFORMATTER_H
