#ifndef MELIBUCODEC_H
#define MELIBUCODEC_H

// The MeLiBu frame rules the program relies on, free of widgets: the bus
// version of a channel, the header words of both versions, the data lengths
// each version, mode and F allow, the V2.0 length codes, and the fields of a
// received MELIBU2_MSG (direction, channel, 40-bit µs time stamp, counting).
//
// V1.0 header word: bits 15..10 slave address, 9 R/T (1 read), 8 F,
// 7..2 the six-bit length field (F = 0: bits 7..5 instruction 0..7 and
// bits 4..2 the length part), 1..0 zero. V2.0 header word: bits 7..0 slave
// address, 8 direction, 9 F, 10 I; the library builds the rest
// (MELIBU_BuildID).
//
// Plain functions, any thread.

#include "devstate.h"
#include "msgnum.h"
#include "podlink_types.h"

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

namespace MelibuCodec {

constexpr int kMaxData = 128;
constexpr int kListMax = 192;
constexpr int kRecordSize = int(sizeof(MELIBU2_MSG));

// 0 = V1.0, 1 = V2.0 (any nonzero ELINSVer) of CAN-port channel `ch`.
int versionOf(const DEV_STATE &dev, int ch);

// The data lengths allowed for a version, mode (1 enhanced, else normal) and F.
QList<int> allowedLengths(int version, int mode, int funSel);
QStringList allowedLengthTexts(int version, int mode, int funSel);
// V2.0: the position of `length` in the table of F (0 when absent).
int lengthCode(int funSel, int length);

// V1.0: the six-bit length field a frame of `length` bytes needs (with F = 0
// the instruction 0..7 in bits 3..5).
int v1Field(int mode, int funSel, int length, int instruction);
// V1.0: the header word (address kept to its low six bits).
quint16 v1Id(int address, int rt, int funSel, int field);

// A typed V1.0 header word read back into the editor's fields.
struct V1Fields
{
    int address = 0;
    int rt = 0;
    int funSel = 0;
    int length = 0;      // data bytes the length part stands for
    int instruction = 0; // F = 0 only
};
V1Fields decodeV1(quint16 id, int mode);
// A typed V1.0 header word agrees with what the fields require when its
// length part has as many set bits as the required one (the mask: 0x3F for
// F = 1, 7 for F = 0).
bool v1LengthAgrees(quint16 typed, quint16 built, int funSel);

// What a frame to send is made of (the editor or a list row).
struct SendFields
{
    int mode = 0;           // 0 normal, 1 enhanced (V1.0)
    int address = 0;
    int rt = 0;             // 1: read from the slave
    int funSel = 0;
    int instrFlag = 0;      // V2.0 I
    int instruction = 0;    // V2.0 instruction word; V1.0 instruction 0..7 (F = 0)
    int length = 0;         // data bytes, 0..128
    QByteArray data;        // the bytes given; missing ones are 0, extra ones dropped
    quint32 frameTimeUs = 0;
    quint16 sendTimes = 1;  // MsgSendTimes
    quint8 breakBits = 13;
    int typedId = -1;       // V1.0: a typed header word kept when its length part agrees
};
// The 148-byte record of a frame, zero-filled before the fields are set: the
// V2.0 record, or for V1.0 a MELIBU_MSG in bytes 4..147 (bytes 0..3 zero).
MELIBU2_MSG buildRecord(const SendFields &f, int version);
// The V1.0 header word of the fields (typedId applied).
quint16 v1IdOf(const SendFields &f);
// The V1.0 record at byte 4 of a built record.
MELIBU_MSG v1Record(const MELIBU2_MSG &built);
// Microseconds one pass over the records takes: the sum of MsgSendTimes x
// FrameTimeUs (64-bit).
quint64 passDurationUs(const MELIBU2_MSG *records, int count);
// The end-of-send timer of a send: passes x pass time in ms, capped to what
// a timer takes; -1 for an endless send.
qint64 sendDurationMs(qint64 passes, quint64 passUs);

// Received records.
inline int dataLength(const MELIBU2_MSG &m) { return qMin(int(m.DataLen), kMaxData); }
inline int channelOf(const MELIBU2_MSG &m) { return (m.BreakBits >> 4) & 7; }
inline quint64 timeOf(const MELIBU2_MSG &m) { return (quint64(m.TimeStampHigh) << 32) | m.FrameTimeUs; }
// The direction bit: set = read from the slave ("接收").
inline bool isRead(const MELIBU2_MSG &m, int version) { return version == 0 ? (m.ID >> 9) & 1 : (m.ID >> 8) & 1; }
// The view's counters: an error for any ErrorFlags, and received or sent by the direction bit.
void count(const MELIBU2_MSG &m, int version, MSG_NUM &n);

// Hexadecimal bytes separated by blanks (HexField), the first `max` of them;
// a text with a part that is no byte gives none (the send page refuses such
// a text with HexField::refusal before anything is sent or stored).
QByteArray parseHexBytes(const QString &text, int max);

} // namespace MelibuCodec

#endif // MELIBUCODEC_H
