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
#include "elinsmsg.h"
#include "registerbusformat.h"
#include "tracewriter.h"

#include <QStringList>

class LumibusFormatter : public RegisterBusFormat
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

    const BUS_DISPLAY_SETTING &setting() const { return m_setting; }
    QStringList headerList() const { return m_titles; }
    static QStringList columnTitles(qint32 dataShowFormat);
    static int columnIndex(quint32 showMask, Column column);

    // Cells of the columns of `mask`, without the running number.
    QStringList cells(const LUMIBUS_MSG &m, quint32 mask, quint64 first, quint64 prev) const;
    QStringList cells(const LUMIBUS_MSG &m, quint64 first, quint64 prev) const
    {
        return cells(m, m_setting.ShowMask, first, prev);
    }
    RecordRowKind kindOf(const LUMIBUS_MSG &m) const;
    QString eventText(const LUMIBUS_MSG &m) const;
    QString dataText(const LUMIBUS_MSG &m) const;
    qint64 absoluteMs(const LUMIBUS_MSG &m) const;
    bool sameTexts(const LumibusFormatter &o) const;

    // TraceRowFormat
    int traceRecordSize() const override { return int(sizeof(LUMIBUS_MSG)); }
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
    qint64 m_startMs[8] = {};
    QStringList m_titles;
};

#endif // LUMIBUSFORMATTER_H
