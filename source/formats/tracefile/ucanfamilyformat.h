#ifndef UCANFAMILYFORMAT_H
#define UCANFAMILYFORMAT_H

// What the trace-row formatters of the UART-CAN family (UART-CAN, EUCAN,
// NCAN) share: rows of 136-byte UCAN_RAW_MSG records after the view's
// display settings, the column titles ("序号" first) made once by the bus,
// the record's time stamp, and the columns chosen by ShowMask bits in the
// bus's order. A bus gives its column bits, titles and cells (cells) and
// the kind of a row. Immutable once built, so workers (saving) format with
// a shared copy.

#include "busdisplaysetting.h"
#include "tracewriter.h"
#include "ucanmsg.h"

#include <QString>
#include <QStringList>

class UcanFamilyFormat : public TraceRowFormat
{
public:
    const BUS_DISPLAY_SETTING &setting() const { return m_setting; }
    QStringList headerList() const { return m_titles; }
    bool sameTexts(const UcanFamilyFormat &o) const { return m_setting == o.m_setting; }

    // Cells of the columns of `mask`, without the running number; `first`
    // is the time stamp of record 0 (µs). The time cell is the record's own
    // stamp: seconds since the channel's start (an all-channels entry's
    // records on its one time base), so that one moment shows one time in
    // every view of it, whatever record a view's file began with.
    virtual QStringList cells(const UCAN_RAW_MSG &m, quint32 mask, quint64 first) const = 0;
    QStringList cells(const UCAN_RAW_MSG &m, quint64 first) const { return cells(m, m_setting.ShowMask, first); }

    // The seconds from `first` to `stamp` (µs, 40 bits) as "12.345678".
    static QString timeText(quint64 stamp, quint64 first = 0);

    // TraceRowFormat
    int traceRecordSize() const override { return UcanRecord::kRecordSize; }
    QStringList traceHeader() const override { return m_titles; }
    QStringList traceCells(const char *record, quint64 first, quint64 prev) const override;
    quint64 traceTime(const char *record) const override;
    qint64 traceAbsoluteMs(const char *record) const override;
    quint64 traceFirstTime() const override { return 0; }

protected:
    explicit UcanFamilyFormat(const BUS_DISPLAY_SETTING &setting);

    static UCAN_RAW_MSG recordAt(const char *record);
    // The data format of the settings: 0 hex, 1 decimal, 2 binary, 3 text
    // (the value taken modulo 4).
    static int dataFormat(const BUS_DISPLAY_SETTING &s);
    // The index of column `bit` in the header list, whose columns are those
    // of `bits` (in their order) that `showMask` shows after the running
    // number; `wideBit` takes two columns. -1 when the mask hides it.
    template <size_t N>
    static int columnIndexIn(const quint32 (&bits)[N], quint32 showMask, quint32 bit, quint32 wideBit = 0)
    {
        if (!(showMask & bit))
            return -1;
        int index = 1;
        for (quint32 b : bits) {
            if (b == bit)
                break;
            if (showMask & b)
                index += b == wideBit ? 2 : 1;
        }
        return index;
    }

    BUS_DISPLAY_SETTING m_setting;
    QStringList m_titles;
};

#endif // UCANFAMILYFORMAT_H
