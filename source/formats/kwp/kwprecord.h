#ifndef KWPRECORD_H
#define KWPRECORD_H

// The K-line message record KWP_MSG (podlink_types.h) as the KWP bus reads
// and builds it: data length, channel and result flags, counting, and the
// record a send-list row stands for. Plain functions, any thread.

#include "filewords.h"
#include "msgnum.h"
#include "podlink_types.h"

#include <QString>
#include <QStringList>

namespace KwpRecord {

constexpr int kSize = int(sizeof(KWP_MSG));

enum Type { FiveBaudInit = 1, FastInit = 2, Request = 3, Response = 4 };

// Flags bits: 0 checksum error, 1 no answer, 2 data format error, 4-6 the
// channel, 7 sent by the tester. Bits 0-3 make an error record.
constexpr quint8 kFlagChecksum = 0x01;
constexpr quint8 kFlagNoAnswer = 0x02;
constexpr quint8 kFlagFormat = 0x04;
constexpr quint8 kErrorBits = 0x0F;
constexpr quint8 kFlagSent = 0x80;

// L: length of the data field (service identifier and data), Fmt & 0x3F or,
// when that is 0, Len.
int fieldLength(const KWP_MSG &m);
// N: data bytes after the service identifier shown for the record: L - 1,
// or 0 when L is 0 or the record has an error bit.
int dataCount(const KWP_MSG &m);
inline int channelOf(const KWP_MSG &m) { return (m.Flags >> 4) & 7; }
inline bool isError(const KWP_MSG &m) { return (m.Flags & kErrorBits) != 0; }
inline bool isSent(const KWP_MSG &m) { return (m.Flags & kFlagSent) != 0; }
// The 40-bit time stamp in ms.
inline quint64 timeOf(const KWP_MSG &m) { return (quint64(m.TimeStampHigh) << 32) | m.TimeStamp; }
// The frame counters of the views: bit 7 sent or received, any error bit
// (0-3, the records shown as error rows) an error.
void count(const KWP_MSG &m, MSG_NUM &n);

// The type names of the send form and the table, index = MsgType - 1
// ("5波特率初始化", "快速初始化", "请求数据", "响应数据"), translated.
QStringList typeNames();
// The type index (0..3) of a type text in either catalogue's words; 2
// (request) when none matches.
int typeIndexOf(const QString &text);

// The type names and the words of both catalogues, built once: what a list
// asks for every row (build it again when the language changes).
class TypeTable
{
public:
    TypeTable();
    const QStringList &names() const { return m_names; }
    // As typeIndexOf.
    int indexOf(const QString &text) const;
    // The running language's name of a type text (typeIndexOf's rule).
    QString nameOf(const QString &text) const { return m_names.value(indexOf(text)); }

private:
    QStringList m_names;
    FileWords m_words;
};

// Reads a cell as an integer with C-style prefixes ("0x" hexadecimal, a
// leading "0" octal, else decimal); unreadable text gives 0, a negative
// value 0, a larger one `cap`.
int cellNumber(const QString &text, int cap = 255);

// The record of a send-list row: type index 0..3, format, target, source,
// service identifier, the data text (hexadecimal bytes separated by blanks,
// HexField, at most Fmt & 0x3F or 254 of them; a text with a part that is no
// byte gives none, the send page refusing such a row before it sends; Len
// counts SId and the bytes stored) and the period text (decimal ms, 0 when
// it is no number).
KWP_MSG fromRow(int typeIndex, int fmt, int tgt, int src, int sid, const QString &dataText,
                const QString &periodText);

} // namespace KwpRecord

#endif // KWPRECORD_H
