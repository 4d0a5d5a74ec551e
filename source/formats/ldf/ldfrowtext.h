#ifndef LDFROWTEXT_H
#define LDFROWTEXT_H

#include "devstate.h"
#include "ldfdecoder.h"

#include <QList>
#include <QStringList>

// Texts of the rows that show a received LIN frame decoded with its LDF: one
// frame row of nine cells (row number, time, publisher, frame name, signal
// name, value, unit, ID[PID], raw data) followed by signal rows, or, for the
// diagnostic frames MasterReq (ID 0x3C) and SlaveResp (0x3D), rows of the
// node-configuration or transport-layer request, decoded without the LDF.
//
// A blank cell holds one space; an empty cell the empty string. All
// functions are pure and may be called from any thread.

// A received record together with the LDF frame of its identifier (an empty
// frame when the LDF has none); the unit rendered and saved by the views.
struct LDF_VIEW_FRAME
{
    LIN_EX_MSG Msg = {};
    LDFDecoder::LIN_FRAME Frame;
    bool Updated = false;
};
Q_DECLARE_METATYPE(LDF_VIEW_FRAME)

// Upper-case hexadecimal pairs separated by single blanks: 01 AB 0F.
QString bytesToHexString(const uint8_t *data, uint8_t n);

// True for the diagnostic identifiers 0x3C and 0x3D (PID & 0x3E == 0x3C).
inline bool isDiagnosticPid(uint8_t pid)
{
    return (pid & 0x3E) == 0x3C;
}

// The nine column titles (translated): "行号", "时间戳", "信号发布者", "帧名称",
// "信号名称", "信号值", "单位", "ID[PID]", "原始数据(Hex)".
QStringList ldfHeaderList();

// Time cell of a record: the channel's start time plus the record's 40-bit
// millisecond stamp, as local time "hh:mm.ss.zzz".
QString ldfTimeText(int64_t startTimeMs, const LIN_EX_MSG &msg);

// The frame row; `row` is 0-based (cell 0 reads row + 1), `channel` the
// 0-based LIN channel whose start time the device state holds.
QStringList convertFrameToStrList(int row, int channel, const LDF_VIEW_FRAME &frame, const DEV_STATE &devState);
// Signal rows of an ordinary frame; none without an LDF frame, without
// signals, or for a record without data.
QList<QStringList> decodeFrameSignals(const LDF_VIEW_FRAME &frame);
// Rows of a diagnostic frame; none unless it is one with 8 data bytes.
QList<QStringList> decodeDiagnosticFrame(const LDF_VIEW_FRAME &frame);
// decodeDiagnosticFrame for diagnostic identifiers, else decodeFrameSignals.
QList<QStringList> decodeSubRows(const LDF_VIEW_FRAME &frame);

// Value cell of one signal for the raw value `raw` (already shifted and
// masked); *unit receives the unit cell.
QString ldfSignalValueText(const LDFDecoder::LIN_SIGNAL &signal, uint64_t raw, QString *unit);

#endif // LDFROWTEXT_H
