#ifndef SIFFORMATTER_H
#define SIFFORMATTER_H

#include "recordrow.h"
#include "sifdisplaysetting.h"
#include "sifmsg.h"
#include "tracewriter.h"

#include <QString>
#include <QStringList>

#include <memory>

struct DEV_STATE;

// Turns SIF_MSG records into the cells of a SIF trace row and tells their
// colour class, after a SIF_DISPLAY_SETTING.
//
// Columns: the running number "序号" first (added by the reader), then one
// column per set bit 0..6 of ShowMask: data length, data (hex, decimal,
// binary or text), check byte, time, direction, channel, event.
//
// Immutable after construction: it keeps what it needs of the device (its
// handle and each LIN-port channel's start time, taken from the device
// record when the channel started, so no adapter call is made per row), the
// settings, the time bases and the texts it writes; any thread may use it.
// The table's reader passes its live time bases; the auto-save thread and
// the trace writers hold a std::shared_ptr<const SifFormatter> snapshot.
class SifFormatter : public TraceRowFormat
{
public:
    enum Column {
        ColLineNum = -1,
        ColDataLen = 0,
        ColData,
        ColCheck,
        ColTime,
        ColDirection,
        ColChannel,
        ColEvent,
        ColumnCount
    };

    SifFormatter(const DEV_STATE &dev, const SIF_DISPLAY_SETTING &setting, RecordTimeBases bases = {});

    const SIF_DISPLAY_SETTING &setting() const { return m_setting; }
    RecordTimeBases timeBases() const { return m_bases; }
    // "序号" followed by the title of each set bit 0..6 of ShowMask.
    QStringList headerList() const { return m_headers; }
    static QString columnTitle(int column, int dataFormat);
    // Index of a column in a header list built with `showMask`; -1 when the
    // column is hidden or unknown.
    static int columnIndex(uint showMask, int column);

    // The cells of a record for the bits of showMask (no running number),
    // with the given time bases (the snapshot's own by default).
    QStringList convertMsgToStrList(const SIF_MSG &msg, uint showMask) const;
    QStringList convertMsgToStrList(const SIF_MSG &msg, uint showMask, RecordTimeBases bases) const;

    // Colour class: an error row (any of Flags bits 0-3, only with
    // ShowErrFrame), else a frame the adapter sent, else received.
    RecordRowKind rowKind(const SIF_MSG &msg) const;

    // TraceRowFormat: rows of the trace exports; times in ms.
    int traceRecordSize() const override { return int(sizeof(SIF_MSG)); }
    QStringList traceHeader() const override { return m_headers; }
    QStringList traceCells(const char *record, quint64 first, quint64 prev) const override;
    quint64 traceTime(const char *record) const override;
    qint64 traceAbsoluteMs(const char *record) const override;
    quint64 traceFirstTime() const override { return m_bases.first; }

    // True when `o` formats every record as this one does.
    bool sameTexts(const SifFormatter &o) const;
    std::shared_ptr<const SifFormatter> withTimeBases(RecordTimeBases bases) const;

    // Cell texts, for tests and the sample row.
    QString dataText(const SIF_MSG &msg) const;
    QString timeText(quint64 stamp, int channel, RecordTimeBases bases) const;
    // "%.6f" of ms / 1000, exactly; a negative difference reads 0.000000.
    static QString secondsText(qint64 ms);

private:
    qint32 m_devHandle = 0;
    qint64 m_startTime[8] = {};
    SIF_DISPLAY_SETTING m_setting;
    RecordTimeBases m_bases;
    QStringList m_headers;
    QString m_txSent, m_txReceived, m_txCheckError;
};

#endif // SIFFORMATTER_H
