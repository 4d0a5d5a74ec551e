#ifndef CANDBCROWS_H
#define CANDBCROWS_H

// The texts of the DBC decoding view and of its decoded-value files: the
// frame row of a CAN or CAN FD frame (11 columns) and the signal table of its
// database message (a header row, then one row per signal with raw value,
// physical value, value description, unit, factor, offset, start bit,
// length and comment).
//
// No widgets: the view, its saving and tests use one builder. A builder holds
// the texts translated when it was made and the channel start times it was
// given; it is immutable otherwise, so any thread may use it.

#include "dbcrecords.h"
#include "podlink_types.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class CANDBCRowBuilder
{
    Q_DECLARE_TR_FUNCTIONS(CANDBCViewForm)

public:
    enum { ColumnCount = 11 };

    CANDBCRowBuilder();

    // "帧序号" ... "注释" and "信号序号" ... "注释", translated.
    const QStringList &frameHeaders() const { return m_frameHeaders; }
    const QStringList &signalHeaders() const { return m_signalHeaders; }

    // Channel start times, ms since the epoch, indexed by the channel bits
    // of the flag byte (0..3).
    void setStartTimes(const int64_t *startTimes);

    // The frame row for row number `row`: number, message name, identifier,
    // length, data, time, direction, frame type, frame format, channel and
    // message comment (name and comment empty without a message). An error
    // frame (identifier 0xFFFFFFFF) has its description in the data column
    // and "错误帧" as its frame format.
    QStringList frameRow(const CAN_MSG &frame, int row, const DBC_MESSAGE *message) const;
    QStringList frameRow(const CANFD_MSG &frame, int row, const DBC_MESSAGE *message) const;

    // The signal table of `message` over `data` (64 bytes): empty when the
    // message has no name or no signals; else the header row, then one row
    // per signal. A multiplexed signal not selected by the message's
    // multiplexor (or of a message without one) has empty raw, physical and
    // description cells. The view shows a missing value description, unit
    // or comment as a blank (Blanks::Shown); files keep such cells empty
    // (Blanks::Empty).
    enum class Blanks { Shown, Empty };
    QList<QStringList> signalRows(const DBC_MESSAGE &message, const uint8_t *data,
                                  Blanks blanks = Blanks::Shown) const;

    // Local time "hh:mm.ss.zzz" of start + timeUs / 1000.
    static QString timeText(int64_t startMs, uint64_t timeUs);

private:
    QStringList frameCells(int row, const DBC_MESSAGE *message, bool error, uint32_t id, bool extended,
                           bool remote, uint8_t flags, int len, const uint8_t *data, uint64_t timeUs,
                           const QString &errorText) const;

    QStringList m_frameHeaders;
    QStringList m_signalHeaders;
    QString m_send, m_receive, m_extended, m_standard, m_remote, m_dataFrame, m_errorFrame;
    int64_t m_startTimes[4] = {};
};

#endif // CANDBCROWS_H
