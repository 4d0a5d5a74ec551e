#ifndef SENTFORMATTER_H
#define SENTFORMATTER_H

#include "podlink_types.h"
#include "recordrow.h"
#include "sentdisplaysetting.h"
#include "tracewriter.h"

#include <QString>
#include <QStringList>

#include <memory>

struct DEV_STATE;

// Turns SENT_MSG records into the cells of a SENT trace row and tells the
// row's colour class, after a SENT_DISPLAY_SETTING.
//
// Immutable after construction: it keeps what it needs of the device (the
// handle, each channel's data format and start time, read once here) and
// the settings, plus its translated texts, so any thread may use one. The
// item model's reader passes its live time bases (µs); workers (auto-save,
// the trace writers) hold a std::shared_ptr<const SentFormatter> snapshot.
//
// Columns by ShowMask bit, after the running number "序号": status, frame
// type, ID, data, CRC, trigger total and low time, fast channel 1 and 2,
// FC, time, direction, channel, event.
class SentFormatter : public TraceRowFormat
{
public:
    enum Column {
        ColLineNum = -1,
        ColStatus = 0,
        ColType,
        ColId,
        ColData,
        ColCrc,
        ColTrigTotal,
        ColTrigLow,
        ColFast1,
        ColFast2,
        ColFc,
        ColTime,
        ColDirection,
        ColChannel,
        ColEvent,
        ColumnCount
    };

    // Start times (ms since the epoch) come from the record's LINStartTime;
    // with time format 2 a channel without one is asked of the adapter once.
    SentFormatter(const DEV_STATE &dev, const SENT_DISPLAY_SETTING &setting, RecordTimeBases bases = {});

    const SENT_DISPLAY_SETTING &setting() const { return m_setting; }
    RecordTimeBases timeBases() const { return m_bases; }

    // "序号" and the title of every set bit 0..13 of ShowMask.
    QStringList headerList() const { return m_headers; }
    static QString columnTitle(int column, int dataShowFormat);
    // Index of a column in a header built with `showMask`; -1 when hidden.
    static int columnIndex(uint showMask, int column);

    // The cells of a record for the bits of showMask (no running number).
    QStringList convertMsgToStrList(const SENT_MSG &msg, uint showMask) const;
    QStringList convertMsgToStrList(const SENT_MSG &msg, uint showMask, RecordTimeBases bases) const;
    // The time cell of time stamp t (µs) on a channel.
    QString timeText(quint64 t, int channel, RecordTimeBases bases) const;
    // "%.6f" of a signed number of µs as seconds, exactly.
    static QString secondsText(qint64 us);

    // Error rows are those with a CRC error (only with ShowErrFrame), then
    // sent frames, then received ones.
    RecordRowKind rowKind(const SENT_MSG &msg) const;

    // TraceRowFormat: the view's cells in the trace exports; times in µs.
    int traceRecordSize() const override { return int(sizeof(SENT_MSG)); }
    QStringList traceHeader() const override { return m_headers; }
    QStringList traceCells(const char *record, quint64 first, quint64 prev) const override;
    quint64 traceTime(const char *record) const override;
    qint64 traceAbsoluteMs(const char *record) const override;
    quint64 traceFirstTime() const override { return m_bases.first; }

    // True when `o` formats every record as this one does.
    bool sameTexts(const SentFormatter &o) const;
    std::shared_ptr<const SentFormatter> withTimeBases(RecordTimeBases bases) const;

private:
    QString fastText(quint32 value, int channel, int format) const;

    qint32 m_devHandle = 0;
    quint8 m_format[8] = {};
    qint64 m_startTime[8] = {};
    SENT_DISPLAY_SETTING m_setting;
    RecordTimeBases m_bases;
    QStringList m_headers;
    QString m_txType[5]; // error, fast, short serial, enhanced
    QString m_txSend, m_txReceive, m_txCrcError;
};

#endif // SENTFORMATTER_H
