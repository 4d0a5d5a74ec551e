#ifndef CRC_H
#define CRC_H

#include <QString>
#include <QVector>
#include <QtGlobal>

// Table-driven CRC of any width from 1 to 32 bits, driven by a parameter
// record, and the CRC model table of the program.

struct CrcModel {
    QString name;         // display name, e.g. "CRC16_MODBUS"
    quint8 width = 0;     // CRC bits, 1..32
    quint32 poly = 0;     // generator polynomial, normal form, without the x^width term
    quint32 init = 0;     // initial register value, normal (unreflected) form
    quint32 xorout = 0;   // XORed onto the result
    bool refin = false;   // input bytes processed least significant bit first
    bool refout = false;  // result bit-reversed over width bits before the final XOR
};
// Only the low `width` bits of poly, init and xorout take effect.

// The 23 named models from "CRC4_ITU" to "CRC32_OEM1". Files store a model
// by its index in this table, so the order never changes.
const QVector<CrcModel> &crcModelTable();
constexpr int kCrcModelCount = 23;

using CrcTable = quint32[256];

// Bit i of `value` (i < width) becomes bit width-1-i; bits at and above
// `width` are dropped. Width 0 gives 0; widths above 32 count as 32.
quint32 reflectBits(quint32 value, quint8 width);

// Fills `table` for the model. Entries hold the low `width` bits of the
// register, except for unreflected models narrower than 8 bits, whose entries
// hold the register shifted to the top of a byte. A width outside 1..32
// gives an all-zero table.
void buildCrcTable(const CrcModel &model, CrcTable &table);

// CRC of `length` bytes for the model (only the low `width` bits set). Each
// call builds its own table, so calls on any number of threads with any
// models never disturb each other. A width outside 1..32 gives 0.
quint32 calcCrc(const CrcModel &model, const quint8 *data, quint32 length);

// CRC-16 with the reflected polynomial 0x1021, start value `start` (low 16
// bits), no final XOR: CRC-16/KERMIT with start 0, CRC-16/MCRF4XX with 0xFFFF.
quint16 crc16Kermit(quint32 start, const quint8 *data, quint32 length);

// CRC-16/XMODEM (polynomial 0x1021, start 0, no reflection, no final XOR;
// "123456789" gives 0x31C3): the check value of the node boot protocols and
// of the SENT module boot frames. One constant table, safe on any thread.
quint16 crc16Xmodem(const quint8 *data, quint32 length);

#endif // CRC_H
