#ifndef IMAGEFILE_H
#define IMAGEFILE_H

// Program images: Intel HEX, Motorola S-record and raw binary files turned
// into address blocks (start address, bytes), as flash programming needs them.
//
// Parsing
//  - Input is the whole file in memory; there is no line or file size limit
//    besides memory. Lines end with LF, CR LF or CR; blanks and tabs around a
//    record and empty lines are ignored. Hexadecimal digits may be of either
//    case.
//  - Intel HEX: records 00 (data), 01 (end of file), 02 (extended segment
//    address, base = value x 16), 03 and 05 (start addresses, ignored) and 04
//    (extended linear address, base = value << 16). A data record's bytes lie
//    at base + offset upwards, across a 64 KiB boundary too. The end-of-file
//    record is required (a file without one is taken as truncated); what
//    follows it is ignored.
//  - S-records: S0 (header, ignored), S1/S2/S3 (data with 16/24/32-bit
//    addresses), S5/S6 (count of the data records so far, checked), S7/S8/S9
//    (termination, optional as tools omit it without a start address; what
//    follows it is ignored). S4 is refused.
//  - Every record's length field and checksum are checked.
//  - Memory type (1, 2 or 4): the number of data bytes per address of the
//    target memory. Addresses in the file and in the blocks count in those
//    units; lengths count bytes. Records join one block when the next one
//    starts where the previous one ended (address + length / type).
//  - Blocks come back sorted by start address, adjacent records merged.
//    Data that overlaps other data is refused, as is data above the 32-bit
//    address space.
//  - Any malformed input gives an error with its line number; parsing never
//    crashes and takes time linear in the input (plus sorting the blocks).
//
// Threads: all functions are reentrant; they share no state.

#include <QByteArray>
#include <QString>
#include <QVector>

#include <stdint.h>

namespace ImageFile {

struct Block
{
    uint32_t start = 0;   // in units of the memory type
    QByteArray data;
};

enum class Format { Unknown, Hex, S19, Bin };

// The format of a path by its upper-cased ending: ".HEX", ".S19", ".BIN".
Format formatOfPath(const QString &path);

enum class Error {
    None,
    Unreadable,      // the file cannot be opened or read
    Empty,           // no data at all
    NoStartCode,     // a line that does not begin with ':' (HEX) or 'S' (S-record)
    BadDigits,       // characters that are not hexadecimal digits, or an odd count
    BadLength,       // the record's length field does not match its content
    BadChecksum,
    BadRecordType,
    BadRecordLength, // a special record (address, end, count) of the wrong size
    BadCount,        // an S5/S6 count that differs from the data records read
    NoEnd,           // no Intel HEX end-of-file record: truncated file
    Overlap,         // two records cover the same address
    AddressOverflow, // data beyond address 0xFFFFFFFF
    BadMemType,      // a memory type other than 1, 2 or 4
    TooManyBlocks,   // more blocks than the caller can take
    TooLarge,        // the file is larger than MaxFileBytes (not read)
};

struct Result
{
    Error error = Error::None;
    int line = 0;            // 1-based line of the error, 0 when none applies
    uint32_t address = 0;    // address of an overlap or overflow
    QVector<Block> blocks;

    bool ok() const { return error == Error::None; }
};

// Parsers of file contents.
Result parseHex(const char *text, qint64 length, int memType = 1);
Result parseS19(const char *text, qint64 length, int memType = 1);
inline Result parseHex(const QByteArray &text, int memType = 1) { return parseHex(text.constData(), text.size(), memType); }
inline Result parseS19(const QByteArray &text, int memType = 1) { return parseS19(text.constData(), text.size(), memType); }

// Reads a file and parses it by its extension: HEX and S-records as above,
// a ".BIN" file as one block at binStart holding every byte of the file.
// Files larger than MaxFileBytes are not read (Error::TooLarge).
constexpr qint64 MaxFileBytes = qint64(256) * 1024 * 1024;
// Another extension gives Error::BadRecordType with line 0. maxBlocks > 0
// refuses images with more blocks than that (Error::TooManyBlocks, the
// blocks are still returned).
Result readImage(const QString &path, int memType, uint32_t binStart, int maxBlocks = 0);

// The blocks as one flat image from the lowest start address to the end of
// the highest block, gaps filled with `fill` (memory type 1).
QByteArray flatten(const QVector<Block> &blocks, char fill = char(0xFF));

// The translated text of a result's problem, with its line and address:
// e.g. "line 12: checksum error". Empty for success.
QString errorText(const Result &result);

} // namespace ImageFile

// ---------------------------------------------------------------------------
// The adapter library's image-file calls, for callers written against them.
// Every call is bounded by the capacities it is given.

struct FILE_BLOCK
{
    uint32_t StartAddr;
    uint32_t DataLen;
    uint8_t *pData;   // owned by the block array until FILE_FreeBlocks
};

// Reads the whole file at `path` (file-system encoding, as QFile::encodeName
// gives it) into buffer. Result: bytes read; -1 when the file cannot be read
// or does not fit into `size` bytes (nothing is cut off).
int FILE_ReadFile(const char *path, uint8_t *buffer, uint32_t size);
// Parse `length` bytes of file contents into at most `capacity` blocks (the
// lowest addresses first). Result: blocks filled; 0 when the file holds no
// data; a negative ImageFile::Error code when it is malformed.
int FILE_ParseHex(const uint8_t *buffer, int length, FILE_BLOCK *blocks, int capacity, int8_t memType);
int FILE_ParseS19(const uint8_t *buffer, int length, FILE_BLOCK *blocks, int capacity, int8_t memType);
// Releases the data of `count` blocks filled by the parsers and clears them.
void FILE_FreeBlocks(FILE_BLOCK *blocks, int count);

#endif // IMAGEFILE_H
