#ifndef MELIBUFORMATTER_H
#define MELIBUFORMATTER_H

// Rows of the MeLiBu trace table: a MELIBU2_MSG record as cells after the
// view's display settings (BUS_DISPLAY_SETTING under "MeLiBuSetting").
// Whether a record reads as V1.0 or V2.0 follows ELINSVer of its channel in
// the device state the formatter was built with. Immutable once built, so
// worker threads (saving, auto-save) format with a shared copy.
//
// Columns: "序号" always, then by ShowMask bit 0 "ID(Hex)", 1 "模式",
// 2 "地址(Hex)", 3 "方向(RT)", 4 "功能(F)", 5 "指令(I)", 6 "长度",
// 7 "数据(Hex)"/"(Dec)"/"(Bin)"/"(Str)", 8 "校验(Hex)", 9 "应答(Hex)",
// 10 "时间标识", 11 "通道", 12 "事件".
//
// Time formats (µs stamps): 0 seconds since the first record, 1 since the
// previous record, 2 the local time of day from the channel's start time,
// 3 (and others) seconds since the first record; a time before its
// reference shows 0.000000. At most 128 data bytes are read whatever
// DataLen says.

#include "busdisplaysetting.h"
#include "devstate.h"
#include "melibucodec.h"
#include "podlink_types.h"
#include "registerbusformatof.h"

#include <QStringList>

class MelibuFormatter : public RegisterBusFormatOf<MelibuFormatter, MELIBU2_MSG>
{
public:
    enum Column {
        ColId = 0,
        ColMode,
        ColAddress,
        ColDirection,
        ColFunction,
        ColInstruction,
        ColLength,
        ColData,
        ColCrc,
        ColAck,
        ColTime,
        ColChannel,
        ColEvent,
        ColumnCount
    };

    MelibuFormatter(const BUS_DISPLAY_SETTING &setting, const DEV_STATE &device);

    static QStringList columnTitles(qint32 dataShowFormat);
    static int columnIndex(quint32 showMask, Column column);

    // The bus version a record is read with (0 V1.0, 1 V2.0).
    int versionOf(const MELIBU2_MSG &m) const;
    // Cells of the columns of `mask`, without the running number.
    using RegisterBusFormatOf::cells;
    QStringList cells(const MELIBU2_MSG &m, quint32 mask, quint64 first, quint64 prev) const;
    RecordRowKind kindOf(const MELIBU2_MSG &m) const;
    QString eventText(const MELIBU2_MSG &m) const;
    QString dataText(const MELIBU2_MSG &m) const;
    QString timeText(const MELIBU2_MSG &m, quint64 first, quint64 prev) const;
    qint64 absoluteMs(const MELIBU2_MSG &m) const;
    static quint64 timeOf(const MELIBU2_MSG &m) { return MelibuCodec::timeOf(m); }
    // RegisterBusFormatOf: the channels' bus versions too.
    bool sameOwnTexts(const MelibuFormatter &o) const;

private:
    quint8 m_version[8] = {1, 1, 1, 1, 1, 1, 1, 1};
};

#endif // MELIBUFORMATTER_H
