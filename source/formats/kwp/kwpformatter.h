#ifndef KWPFORMATTER_H
#define KWPFORMATTER_H

// Rows of the KWP trace table: a KWP_MSG record as cells after the view's
// display settings (BUS_DISPLAY_SETTING under "KWPSetting"). Immutable once
// built, so worker threads (saving, auto-save) format with a shared copy.
//
// Columns: "序号" always, then by ShowMask bit 0 "数据类型", 1 "格式(Hex)",
// 2 "目标地址(Hex)", 3 "源地址(Hex)", 4 "服务标识(Hex)", 5 "数据长度",
// 6 "数据(Hex)"/"(Dec)"/"(Bin)"/"(Str)", 7 "校验(Hex)", 8 "时间标识",
// 9 "通道", 10 "事件".
//
// Time formats: 0 the adapter clock "hh:mm.ss.zzz" (hours modulo 60),
// 1 seconds since the previous record, 2 the local time of day from the
// channel's start time, 3 and others seconds since the first record; a time
// before its reference shows 0.000000.

#include "busdisplaysetting.h"
#include "devstate.h"
#include "kwprecord.h"
#include "podlink_types.h"
#include "registerbusformatof.h"

#include <QStringList>

class KwpFormatter : public RegisterBusFormatOf<KwpFormatter, KWP_MSG>
{
public:
    enum Column {
        ColType = 0,
        ColFormat,
        ColTarget,
        ColSource,
        ColSid,
        ColLength,
        ColData,
        ColChecksum,
        ColTime,
        ColChannel,
        ColEvent,
        ColumnCount
    };

    KwpFormatter(const BUS_DISPLAY_SETTING &setting, const DEV_STATE &device);

    // The titles of every maskable column, bit order (the settings dialog).
    static QStringList columnTitles(qint32 dataShowFormat);
    // The table column (0 = "序号") of a mask column; -1 when hidden.
    static int columnIndex(quint32 showMask, Column column);

    // Cells of the columns of `mask`, without the running number.
    using RegisterBusFormatOf::cells;
    QStringList cells(const KWP_MSG &m, quint32 mask, quint64 first, quint64 prev) const;
    RecordRowKind kindOf(const KWP_MSG &m) const;
    QString timeText(const KWP_MSG &m, quint64 first, quint64 prev) const;
    static QString typeName(int msgType);
    static QString eventText(quint8 flags);
    QString dataText(const KWP_MSG &m) const;
    // ms since the epoch of a record (channel start + time stamp).
    qint64 absoluteMs(const KWP_MSG &m) const;
    static quint64 timeOf(const KWP_MSG &m) { return KwpRecord::timeOf(m); }
};

#endif // KWPFORMATTER_H
