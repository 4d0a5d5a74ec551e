#ifndef ELINSFORMATTER_H
#define ELINSFORMATTER_H

// Rows of the ELINS trace table: an ELINS_MSG record as cells after the
// view's display settings (BUS_DISPLAY_SETTING under "ELINSSetting").
// Immutable once built, so worker threads (saving, auto-save) format with a
// shared copy.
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
#include "elinsmsg.h"
#include "registerbusformat.h"
#include "tracewriter.h"

#include <QStringList>

class ElinsFormatter : public RegisterBusFormat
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

    const BUS_DISPLAY_SETTING &setting() const { return m_setting; }
    QStringList headerList() const { return m_titles; }
    static QStringList columnTitles(qint32 dataShowFormat);
    static int columnIndex(quint32 showMask, Column column);

    // Cells of the columns of `mask`, without the running number.
    QStringList cells(const ELINS_MSG &m, quint32 mask, quint64 first, quint64 prev) const;
    QStringList cells(const ELINS_MSG &m, quint64 first, quint64 prev) const
    {
        return cells(m, m_setting.ShowMask, first, prev);
    }
    RecordRowKind kindOf(const ELINS_MSG &m) const;
    QString eventText(const ELINS_MSG &m) const;
    QString dataText(const ELINS_MSG &m) const;
    qint64 absoluteMs(const ELINS_MSG &m) const;
    bool sameTexts(const ElinsFormatter &o) const;

    // TraceRowFormat
    int traceRecordSize() const override { return int(sizeof(ELINS_MSG)); }
    QStringList traceHeader() const override { return m_titles; }
    QStringList traceCells(const char *record, quint64 first, quint64 prev) const override;
    quint64 traceTime(const char *record) const override;
    qint64 traceAbsoluteMs(const char *record) const override;
    quint64 traceFirstTime() const override { return 0; }

    // RegisterBusFormat
    RecordRowKind recordKind(const char *record) const override;
    bool sameRowTexts(const RegisterBusFormat &other) const override;

private:
    BUS_DISPLAY_SETTING m_setting;
    QString m_model;
    int m_handle = 0;
    qint64 m_startMs[4] = {};
    QStringList m_titles;
};

#endif // ELINSFORMATTER_H
