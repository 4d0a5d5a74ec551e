#ifndef LINTRACEWRITERS_H
#define LINTRACEWRITERS_H

#include "binlog.h"
#include "blftrace.h"
#include "linformatter.h"
#include "podlink_types.h"
#include "tracewriter.h"

#include <QStringList>

#include <cstddef>
#include <memory>

// Writers of LIN traces: the shared writers with what is LIN's own (the ASC
// lines of LINFormatter, the BLF LIN message 2 objects, the raw header
// "<model>_LIN_DATA" and the display-list title). Records are LIN_EX_MSG,
// times in ms.

// The first line of LIN display lists.
extern const char kLinDisplayListTitle[];

// BLF objects of LIN besides the message 2 of binlog.h, as other tools
// write them: a wake-up event 2 (type 62, 56 bytes: the bus-event head with
// the channel at byte 44, as in LIN message 2), the checksum error 2 (type
// 60) and the receive error 2 (type 61), both in the frame layout of LIN
// message 2, and the application text (type 65: source, text length, the
// text) that names a channel's role.
constexpr quint32 kBlfLinCrcError2 = 60;
#pragma pack(push, 1)
struct LinBlfWakeup2 {
    BLObjectHeader Header;
    quint64 StartOfFrame;
    quint32 EventBaudrate;
    quint16 Channel;
    quint8 Reserved1[2];
    quint8 LengthInfo;
    quint8 Signal;
    quint8 External;
    quint8 Reserved2[5];
};
struct LinBlfAppText {
    BLObjectHeader Header;
    quint32 Source;
    quint32 Reserved1;
    quint32 TextLength;
    quint32 Reserved2;
    char Text[64];
};
#pragma pack(pop)
static_assert(sizeof(LinBlfWakeup2) == 56, "LIN wake-up event 2 is 56 bytes");
static_assert(offsetof(LinBlfWakeup2, Channel) == 44, "LIN wake-up channel at 44");

// The role of a LIN channel a trace names where its frame lines or objects
// cannot tell it: "L<n> LIN master" or "L<n> LIN slave" (n the file's
// channel number). ASC files carry it as a comment line ("// " and the
// text), BLF files as an application text; readers of other tools pass
// both over. A file names a role only where its frames would otherwise read
// back as the other one's.
enum class LinTraceRole : quint8 { Unnamed, Master, Slave };
QByteArray linRoleText(int fileChannel, LinTraceRole role);
// The role named by a text (the comment's or application text's, without
// "// "), its channel in *fileChannel; Unnamed when the text names none.
LinTraceRole linRoleOf(const char *text, int n, int *fileChannel);

// What a LIN trace format cannot hold of the records written to it, found
// while they are written (LinTraceLosses::of) and named to the user when the
// save ends.
namespace LinTraceLosses {
enum Loss : quint32 {
    ErrorFrames = 1,   // error frames read back as frames
    Parity = 2,        // identifiers with wrong parity read back with the parity of their ID
    CheckModel = 4,    // checksum models other than classic and enhanced, or of a wrong check byte
    WriteNoData = 8,   // writes without a response read back as reads
    LongData = 16,     // data lengths above 8 read back as 8
};
// The losses of one record in an ASC file.
quint32 ascLosses(const LIN_EX_MSG &m);
// The texts of a set of losses (translated; empty for none).
QStringList texts(quint32 losses);
} // namespace LinTraceLosses

// Vector ASC with one LINFormatter::ascLine per record (Tx for writes, Rx
// for reads, a wake-up line for a break), preceded by a comment line with
// the channel's role (linRoleText) where it changes: a channel without one
// reads as a slave, as other tools' files do; a continued file names each
// channel's role again at its first frame. notKept() names what the lines
// cannot hold (LinTraceLosses::ascLosses).
class LinAscWriter : public AscTraceWriter
{
public:
    explicit LinAscWriter(std::shared_ptr<const LINFormatter> format);

    QStringList notKept() const override { return LinTraceLosses::texts(m_losses); }

protected:
    void putRecord(const char *record) override;

private:
    std::shared_ptr<const LINFormatter> m_lin;
    LinTraceRole m_role[16] = {};
    quint32 m_losses = 0;
};

// BLF with one object per record. A break (MsgType 5) is a LIN wake-up
// event 2 (the bus event of a dominant pulse without a frame; the ASC file
// writes it as a wake-up line too). Every other record is a LIN message 2
// object (type 57, 184 bytes), a checksum error 2 (type 60) when the
// adapter reported a checksum error (CheckType 4), or a receive error 2
// (type 61) for an error frame (MsgType 0 or 6): channel (low nibble of
// byte 19) + 1, the PID byte as it is, DataLen, CheckType as the checksum
// model, the first min(DataLen, 8) data bytes, the check byte as the
// checksum (0 without data), direction transmit (1) for a master write
// (kind 1 with MsgType 1 or above 6) or slave write (kind 3 with MsgType 3
// or above 6), transmit request (2: the header was sent, a slave answered)
// for a master read (kind 2 with MsgType 2 or above 6), else receive (0).
// A slave write, and a slave read after a master write on its channel, is
// preceded by the channel's role (linRoleText): a file without one reads
// transmit as a master write.
class LinBlfWriter : public BlfTraceWriter
{
public:
    explicit LinBlfWriter(std::shared_ptr<const TraceRowFormat> format) : BlfTraceWriter(std::move(format), 1000000) {}
    static void fillObject(const LIN_EX_MSG &msg, quint64 ns, BLLinMessage2 &out);

protected:
    const BLObjectHeaderBase *blfObject(const char *record, quint64 ns) override;
    const BLObjectHeaderBase *blfObjectBefore(const char *record, quint64 ns) override;

private:
    BLLinMessage2 m_obj;
    LinBlfWakeup2 m_wake;
    LinBlfAppText m_text;
    LinTraceRole m_role[16] = {};
};

// The raw header's tag: the model text when the LIN readers recognise
// "<model>_LIN_DATA", otherwise "PODLINK", so the file always reads back.
QString linRawTag(const QString &model);

// The writer of a LIN trace format for the view's formatter and the
// adapter's model text. Null for TraceFormat::None.
std::unique_ptr<TraceWriter> createLinTraceWriter(TraceFormat format, std::shared_ptr<const LINFormatter> rows,
                                                  const QString &model);

#endif // LINTRACEWRITERS_H
