#ifndef CANFORMATTER_H
#define CANFORMATTER_H

#include "candisplaysetting.h"
#include "podlink_types.h"
#include "recordrow.h"
#include "tracewriter.h"

#include <QString>
#include <QStringList>

#include <memory>

struct DEV_STATE;

// Time bases of the relative and delta time formats: 40-bit time stamps (µs)
// of record 0 and of the record before the one formatted.
using CANTimeBases = RecordTimeBases;

// Turns CAN_MSG and CANFD_MSG records into table cells and ASC columns.
// Immutable after construction: it holds copies of what it needs from the
// device (handle, CAN FD kind, channel start times) and the display settings,
// plus the texts it writes, so any thread may use one concurrently. Workers
// (auto-save, exports, latest-per-ID display) hold a std::shared_ptr<const
// CANFormatter> snapshot; the table's reader passes its live time bases.
// The trace writers use it through TraceRowFormat.
class CANFormatter : public TraceRowFormat
{
public:
    // Columns of the trace, by their ShowMask bit; the running number is
    // always the first column and has no bit.
    enum Column {
        ColLineNum = -1,
        ColId = 0,
        ColLen,
        ColData,
        ColTime,
        ColDir,
        ColFrameType,
        ColFrameFormat,
        ColCANType,
        ColChannel,
        ColDevice,
        ColumnCount
    };

    CANFormatter(const DEV_STATE &dev, const CAN_DISPLAY_SETTING &setting, CANTimeBases bases = {});

    bool canFD() const { return m_canFD; }
    int recordSize() const { return m_canFD ? int(sizeof(CANFD_MSG)) : int(sizeof(CAN_MSG)); }
    const CAN_DISPLAY_SETTING &setting() const { return m_setting; }
    CANTimeBases timeBases() const { return m_bases; }
    // "序号" followed by one title per set bit 0..9 of ShowMask.
    QStringList headerList() const { return m_headers; }
    // Translated title of a column; the data column carries the suffix of
    // the data format ("(Hex)", ...).
    static QString columnTitle(int column, int dataFormat);
    // Index of a column in a header list built with the given ShowMask; -1
    // when the column is hidden or unknown.
    static int columnIndex(uint showMask, int column);

    // Cells of one record without the running number, for the given column
    // mask, with the given time bases (the snapshot's own by default).
    QStringList convertMsgToStrList(const CAN_MSG &msg, uint showMask) const;
    QStringList convertMsgToStrList(const CANFD_MSG &msg, uint showMask) const;
    QStringList convertMsgToStrList(const CAN_MSG &msg, uint showMask, CANTimeBases bases) const;
    QStringList convertMsgToStrList(const CANFD_MSG &msg, uint showMask, CANTimeBases bases) const;
    // ASC columns of one record; empty for an error frame.
    QStringList convertMsgToAscStrList(const CAN_MSG &msg) const;
    QStringList convertMsgToAscStrList(const CANFD_MSG &msg) const;

    // TraceRowFormat: rows of the trace exports, in the view's own cells.
    int traceRecordSize() const override { return recordSize(); }
    QStringList traceHeader() const override { return m_headers; }
    QStringList traceCells(const char *record, quint64 first, quint64 prev) const override;
    quint64 traceTime(const char *record) const override;
    qint64 traceAbsoluteMs(const char *record) const override;
    quint64 traceFirstTime() const override { return m_bases.first; }
    // Absolute time of a time stamp on a channel: the channel's start time
    // (ms since the epoch) plus the time stamp in ms.
    qint64 absoluteMs(int channel, quint64 timeStamp) const { return m_startTime[channel & 3] + qint64(timeStamp / 1000); }

    // True when `o` formats every record as this one does: the same device,
    // display settings and, where the time format uses it, the first-record
    // time base. (The previous-record base matters only for a delta time
    // cell, which the latest-frame table replaces by the period.)
    bool sameTexts(const CANFormatter &o) const;

    // A copy with other time bases, for handing to a worker.
    std::shared_ptr<const CANFormatter> withTimeBases(CANTimeBases bases) const;

    static QString getCANErrorText(const CAN_MSG &msg);
    static QString getCANFDErrorText(const CANFD_MSG &msg);
    static int getDataLenFromDLC(char dlc);
    static int getDLCFromDataLen(int len);

    // Pieces of a row, exposed for tests and for other bus formatters.
    static QString idText(quint32 id, bool extended);
    static QString dataText(const quint8 *data, int len, int format);
    static QString secondsText(quint64 micros); // "%.6f" of micros / 1e6
    static quint64 timeStamp(const CAN_MSG &msg);
    static quint64 timeStamp(const CANFD_MSG &msg);

private:
    struct Frame {
        bool error;
        quint32 id;
        bool extended;
        bool remote;
        bool sent;
        int channel;
        int len;
        const quint8 *data;
        int dataCap;
        quint64 time;
        QString canType;
        QString errorText;
    };
    QStringList cells(const Frame &f, uint mask, CANTimeBases bases) const;
    QString timeText(quint64 t, int channel, CANTimeBases bases) const;

    qint32 m_devHandle;
    bool m_canFD;
    qint64 m_startTime[4];
    CAN_DISPLAY_SETTING m_setting;
    CANTimeBases m_bases;
    QStringList m_headers;
    QString m_devText;
    QString m_txSend, m_txRecv, m_txExt, m_txStd, m_txRemote, m_txData, m_txFDBrs, m_txErrFrame;
};

#endif // CANFORMATTER_H
