#ifndef LUMIBUSSENDFRAME_H
#define LUMIBUSSENDFRAME_H

// The LUMIBUS frames the send pages hand to LUMIBUS_SendMsg, built from the
// editor's or a list row's values, free of widgets.
//
// FrameCtrl: bit 7 the frame type (0 "S2H", 1 "H2S"), bit 6 read (never for
// "Update" and "Registers Reset"), bit 5 BCON (0 "SDWR", 1 "BW"), bits 0-4
// the command: "Normal" with n data bytes n − 1 (n 1..16), 0x10 for 32
// bytes; "Update" 0x18 and "Registers Reset" 0x1E, both without data. Byte 1
// is 0 for the editor's frame and the channel's sync interval for a list
// row's. A list row has the twelve fields of the ".LUMIBUSlist" file:
// select, frame type, W/R, BCON and command indexes, device ID and register
// address ("0x%02X"; decimal accepted), data length, data (hexadecimal
// bytes), frame period (µs), send count, note. Texts that are no number
// give 0.
//
// Plain functions, any thread.

#include "elinsmsg.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace LumibusSendFrame {

constexpr int kMaxData = 32;
constexpr int kListFields = 12;
constexpr int kListMinFields = 11;

enum Field {
    FSelect,
    FType,
    FWr,
    FBcon,
    FCmd,
    FDevId,
    FRegAddr,
    FLength,
    FData,
    FFrameTime,
    FSendTimes,
    FNote
};

enum Command { Normal = 0, Update = 1, RegistersReset = 2 };

QStringList typeTexts();     // "S2H", "H2S"
QStringList wrTexts();       // "Write", "Read" (in the running language; shown only)
QStringList bconTexts();     // "SDWR", "BW"
QStringList commandTexts();  // "Normal", "Update", "Registers Reset" (the same)
QStringList lengthTexts();   // "1".."16", "32"

struct Fields
{
    int type = 1;    // 0 S2H, 1 H2S
    int wr = 0;      // 0 write, 1 read
    int bcon = 0;    // 0 SDWR, 1 BW
    int command = Normal;
    int devId = 0;
    int regAddr = 0;
    int length = 0;  // Normal: 1..16 or 32
    QByteArray data; // missing bytes are 0
    quint32 frameTimeUs = 0;
    quint16 sendTimes = 1;
    quint8 byte1 = 0; // the channel's sync interval for list rows
};

quint8 frameCtrl(int type, int wr, int bcon, int command, int length);
// The length a frame carries: 0 for Update and Registers Reset.
int frameLength(int command, int length);
LUMIBUS_MSG build(const Fields &f);
Fields fromRow(const QStringList &row, quint8 breakLen);
// The refusal of a row (0-based `index`; -1: the editor's frame) whose data
// field is no hex bytes (HexField::refusal: the part and its place; not
// looked at when the command carries no data: Update, Registers Reset), or
// (a list row only: the editor's boxes keep their own ranges) whose field
// lies outside the range of the list file
// (LumibusListFile::fieldRanges: the row, the column, the value and the
// range allowed); empty when the row reads. fromRow would give such a row
// no data bytes or a clamped value: the pages refuse it before anything is
// sent or stored.
QString dataRefusal(const QStringList &row, int index = -1);
// "0x%02X".
QString idText(int value);
// "0x1A" read as hexadecimal (HexField), "26" as decimal, for the cell's
// editor: clamped to 0..255, 0 when it does not read (dataRefusal refuses
// such a row before it is sent).
int parseId(const QString &text);
// Pads a record read from a file to twelve fields; false for fewer than 11.
bool normalise(QStringList *row);

} // namespace LumibusSendFrame

#endif // LUMIBUSSENDFRAME_H
