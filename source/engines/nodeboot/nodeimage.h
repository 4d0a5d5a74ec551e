#ifndef NODEIMAGE_H
#define NODEIMAGE_H

// Firmware images for the node boot loaders as address blocks: Intel HEX and
// Motorola S-records through the program's image parser, raw binary files
// as one block at a start address the user gives.
//
// The kind follows the file name: upper-cased, containing ".HEX" (Intel
// HEX), else ".S19" (S-records), else raw binary. The memory width (1 for
// 8-bit, 2 for 16-bit memories) is the number of data bytes per address of
// the target memory; addresses count in those units.
//
// Pure functions; callable from any thread.

#include "nodebootengine.h"

#include <QString>
#include <QVector>

namespace NodeImage {

enum class Kind { Bin, Hex, S19 };
Kind kindOf(const QString &path);

constexpr int MaxBlocks = 64;

enum class Error { None, Unreadable, Malformed, TooManyBlocks, TooLarge };

// Node images are at most this large (a larger file is not read: TooLarge).
constexpr qint64 MaxFileBytes = qint64(64) * 1024 * 1024;

// Reads the image: HEX and S19 blocks sorted by address through the
// program's image parser (malformed, overlapping or truncated files are
// refused), at most MaxBlocks; a binary file as one block at binStart. A
// HEX or S19 file without data gives no block and no error. `problem`
// receives a line for the log on failure.
Error load(const QString &path, int memWidth, uint32_t binStart, QVector<NodeBootEngine::Block> *blocks,
           QString *problem = nullptr);

// The blocks as one flat image from the lowest address to the end of the
// highest block, gaps filled with 0xFF; false when it would be larger than
// limit bytes (nothing is cut off).
bool flatten(const QVector<NodeBootEngine::Block> &blocks, int memWidth, qint64 limit, QByteArray *out);

} // namespace NodeImage

#endif // NODEIMAGE_H
