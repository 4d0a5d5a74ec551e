#ifndef ELINSSENDFRAME_H
#define ELINSSENDFRAME_H

// The ELINS frames the send pages hand to ELINS_MasterStartSch, built from
// the editor's or a list row's values, free of widgets.
//
// The command byte follows from the command and the data length: "S_WRITE"
// 2 (6 from 36 bytes on), "S_READ" 3 (7), any other ("B_WRITE") 4 (5). The
// lengths a channel offers depend on its bus version (ELINSVer). A list row
// has the nine fields of the ".elinslist" file: select, command index (0
// S_WRITE, 1 S_READ, 2 B_WRITE), device ID and register address (decimal),
// data length, data (hexadecimal bytes), frame period (µs), send count,
// note. Texts that are no number give 0 (dataRefusal refuses such a row).
//
// Plain functions, any thread.

#include "elinsmsg.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace ElinsSendFrame {

constexpr int kMaxData = 64;
constexpr int kListFields = 9;
constexpr int kListMinFields = 8;

enum Field { FSelect, FCommand, FDevId, FRegAddr, FLength, FData, FFrameTime, FSendTimes, FNote };

// "S_WRITE", "S_READ", "B_WRITE", at these indexes.
QStringList commandTexts();
enum Command { CommandSWrite = 0, CommandSRead = 1, CommandBWrite = 2 };
quint8 cmdCode(const QString &command, int length);
// The data lengths a channel of bus version `version` offers.
QList<int> lengthsFor(int version);
QStringList lengthTextsFor(int version);

struct Fields
{
    QString command;          // a command text
    int devId = 0;            // 0..31
    int regAddr = 0;          // 0..2047
    int length = 0;           // 0..64
    QByteArray data;          // up to 64 bytes; missing bytes are 0
    quint32 frameTimeUs = 0;
    quint16 sendTimes = 1;
    quint8 breakLen = 13;
};

ELINS_MSG build(const Fields &f);
// The frame of a list row (breakLen: the channel's sync interval).
Fields fromRow(const QStringList &row, quint8 breakLen);
// The refusal of a row (0-based `index`; -1: the editor's frame) whose data
// field is no hex bytes (HexField::refusal: the part and its place; not
// looked at for S_READ, which carries no data), or (a list row only: the
// editor's boxes keep their own ranges) whose field lies outside the range
// of the list file (ElinsListFile::fieldRanges: the row, the
// column, the value and the range allowed); empty when the row reads.
// fromRow would give such a row no data bytes or a clamped value: the pages
// refuse it before anything is sent or stored.
QString dataRefusal(const QStringList &row, int index = -1);
// Pads a record read from a file to nine fields; false for fewer than 8.
bool normalise(QStringList *row);

} // namespace ElinsSendFrame

#endif // ELINSSENDFRAME_H
