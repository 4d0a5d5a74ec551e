#ifndef UDSDOWNLOAD_H
#define UDSDOWNLOAD_H

// Byte layouts and planning of a download step (RequestDownload 0x34,
// TransferData 0x36, RequestTransferExit 0x37 of ISO 14229, with erase and
// check requests), shared by the CAN and the LIN flow executors. Pure
// functions: no adapter calls, no state.
//
// Numbers in requests are big-endian fields of a given width: byte k of an
// n-byte field holds bits 8(n-1-k) .. 8(n-k)-1 of the value; bytes above the
// value's 32 bits are 0 (an 8-byte address field starts with four zeros), a
// field narrower than the value keeps its low bytes.

#include "imagefile.h"
#include "udsbootpara.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace UdsDownload {

QByteArray bigEndian(quint64 value, int bytes);

// Bytes of a check code of the model: (width + 7) / 8, 0 for width 0.
int checkCodeBytes(const CrcModel &model);

// RequestDownload: request bytes 0 and 1 (0x34 and the data format), the
// address-and-length format byte (lenSize x 16 + (addrSize & 0x0F)), the
// address and the length. Missing request bytes count as 0x34 / 0x00.
QByteArray requestDownload(const QByteArray &request, int addrSize, int lenSize, quint32 address, quint32 length);

// An erase request with an address and a length appended (modes 1 and 2).
QByteArray eraseWithRange(const QByteArray &erase, int addrSize, int lenSize, quint32 address, quint32 length);

// The request that ends a block's transfer. Check 1 off: 0x37. On: check 1
// bytes of one byte give that byte and the block's check code (codeBytes
// wide); longer ones are sent as they are; `emptyGives` stands for empty
// check 1 bytes (the CAN executor never meets them, flow files fill 0x37 in;
// the LIN executor sends 0x00).
QByteArray transferExit(const UDSTxFilePara &para, quint32 blockCode, int codeBytes, char emptyGives = 0x37);

// A check request: its bytes followed by a check code.
QByteArray checkRequest(const QByteArray &head, quint32 code, int codeBytes);

// The ECU's maxNumberOfBlockLength from a positive RequestDownload answer
// (0x74, length format, value): the high nibble of byte 1 gives the byte
// count, at most `maxFieldBytes` of them are read. 0 when the answer is too
// short for the bytes it announces. Values beyond 32 bits saturate.
quint64 maxBlockLength(const QByteArray &answer, int maxFieldBytes = 8);

// Data bytes per TransferData: maxBlockLength - 2 (service and counter),
// but no more than a request of `transportMax` bytes can carry.
int pieceSize(quint64 maxBlockLength, int transportMax);

// The piece lengths of a block of `length` bytes: full pieces, the last one
// takes the rest; none for an empty block.
QVector<int> pieces(qint64 length, int pieceSize);

// TransferData counters: 1 for the first piece of each block, +1 per piece,
// 0xFF followed by 0x00.
inline uint8_t nextCounter(uint8_t counter) { return uint8_t(counter + 1); }

// The image of a step: its blocks, which are enabled, the selected bytes'
// total and check code.
struct Plan
{
    QVector<ImageFile::Block> blocks;
    QVector<int> enabled;         // indexes of the enabled blocks, in order
    qint64 total = 0;             // bytes of the enabled blocks
    quint32 imageCode = 0;        // check code over the enabled blocks back to back
};

// Reads the step's image (by extension; a ".bin" image at StartAddr) and
// selects its blocks. The result tells why an image cannot be used; an
// image with more blocks than a step can enable is refused, as its blocks
// beyond the limit could never be programmed.
ImageFile::Result plan(const UDSTxFilePara &para, Plan *out);

// Progress text value: done x 100 / total with one decimal ("100.0" for an
// empty total, never a division by zero).
QString percent(qint64 done, qint64 total);

// Transfer speed in KiB/s for the debug lines, 0 below one millisecond.
double kibPerSecond(qint64 bytes, qint64 elapsedMs);

} // namespace UdsDownload

#endif // UDSDOWNLOAD_H
