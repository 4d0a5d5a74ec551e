#ifndef CHIPCRC32_H
#define CHIPCRC32_H

// The CRC-32 of the chip boot loaders, on the "CRC32" model of crc.h
// (reflected polynomial 0x04C11DB7, start 0xFFFFFFFF, final inversion):
// "abc" gives 0x352441C2, "123456789" 0xCBF43926. The Tinychip loader also
// carries the register on from block to block without the final inversion
// (its complement: 0xCADBBE3D for "abc"). Safe on any thread.

#include <QtGlobal>

namespace ChipCrc32 {

constexpr quint32 kStart = 0xFFFFFFFFu;

// The register after the bytes, continued from `reg` (no inversion).
quint32 update(quint32 reg, const quint8 *data, qint64 length);
// The standard CRC-32 of the bytes; 0 for none.
quint32 standard(const quint8 *data, qint64 length);

} // namespace ChipCrc32

#endif // CHIPCRC32_H
