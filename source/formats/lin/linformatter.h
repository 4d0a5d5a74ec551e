#ifndef LINFORMATTER_H
#define LINFORMATTER_H

#include "lindisplaysetting.h"
#include "podlink_types.h"
#include "recordrow.h"
#include "tracewriter.h"

#include <QString>
#include <QStringList>

#include <memory>

struct DEV_STATE;

// Turns LIN_EX_MSG records into the cells of a LIN trace row, its colour
// class and its ASC fields, after a LIN_DISPLAY_SETTING.
//
// Immutable after construction: it keeps what it needs of the device (the
// handle, each channel's master mode and start time) and the settings, plus
// the texts it writes, so any thread may use one. Workers (the latest-frame
// table, auto-save) hold a std::shared_ptr<const LINFormatter> snapshot; the
// table's reader passes its live time bases (milliseconds). The trace
// writers use it through TraceRowFormat.
class LINFormatter : public TraceRowFormat
{
public:
    // Columns by their ShowMask bit; the running number comes first and has
    // no bit.
    enum Column {
        ColLineNum = -1,
        ColId = 0,
        ColData,
        ColCheck,
        ColCheckType,
        ColDataType,
        ColTime,
        ColChannel,
        ColEvent,
        ColumnCount
    };

    LINFormatter(const DEV_STATE &dev, const LIN_DISPLAY_SETTING &setting, RecordTimeBases bases = {});

    const LIN_DISPLAY_SETTING &setting() const { return m_setting; }
    RecordTimeBases timeBases() const { return m_bases; }
    // "序号" followed by the title of each set bit 0..7 of ShowMask.
    QStringList headerList() const { return m_headers; }
    static QString columnTitle(int column, int dataFormat);
    // Index of a column in a header list built with the given mask; -1 when
    // the column is hidden or unknown.
    static int columnIndex(uint showMask, int column);

    // The cells of a record for the bits of showMask (no running number),
    // with the given time bases (the snapshot's own by default).
    QStringList convertMsgToStrList(const LIN_EX_MSG &msg, uint showMask) const;
    // Every word the data type, checksum mode and event columns can show.
    QStringList dataTypeWords() const;
    QStringList checkTypeWords() const;
    QStringList eventWords() const;
    QStringList convertMsgToStrList(const LIN_EX_MSG &msg, uint showMask, RecordTimeBases bases) const;
    // The ASC fields of a record (time, channel, identifier, direction, ...).
    QStringList convertMsgToAscStrList(const LIN_EX_MSG &msg) const;

    // The ASC line of a record: its ASC fields joined by blanks.
    QString ascLine(const LIN_EX_MSG &msg) const;

    // TraceRowFormat: rows of the trace exports, in the view's own cells;
    // times in ms.
    int traceRecordSize() const override { return int(sizeof(LIN_EX_MSG)); }
    QStringList traceHeader() const override { return m_headers; }
    QStringList traceCells(const char *record, quint64 first, quint64 prev) const override;
    quint64 traceTime(const char *record) const override;
    qint64 traceAbsoluteMs(const char *record) const override;
    quint64 traceFirstTime() const override { return m_bases.first; }

    // Colour class: an error row (only with ShowErrFrame), else a frame the
    // adapter sent (master or slave write, a break on a master channel), else
    // received.
    bool isErrorRow(const LIN_EX_MSG &msg) const;
    bool isSendRow(const LIN_EX_MSG &msg) const;
    RecordRowKind rowKind(const LIN_EX_MSG &msg) const;
    // Bit n set when the adapter is LIN master on channel n.
    quint8 masterChannels() const { return m_masters; }

    // True when `o` formats every record as this one does (the same device
    // data and settings and, for the relative format, the same first-record
    // time).
    bool sameTexts(const LINFormatter &o) const;
    std::shared_ptr<const LINFormatter> withTimeBases(RecordTimeBases bases) const;

    // The time cell of a record's time t (ms since the channel start).
    QString timeText(quint64 t, int channel, RecordTimeBases bases) const;
    // "%.3f" of ms / 1000, exactly.
    static QString secondsText(quint64 ms);

private:
    qint32 m_devHandle;
    quint8 m_masters = 0;
    qint64 m_startTime[8] = {};
    LIN_DISPLAY_SETTING m_setting;
    RecordTimeBases m_bases;
    QStringList m_headers;
    QString m_txType[5];      // master write .. slave read
    QString m_txBreak, m_txErrFrame;
    QString m_txCheckType[4]; // classic, enhanced, user, none
    QString m_txEvent[4];     // frame type, PID, no response, checksum
};

#endif // LINFORMATTER_H
