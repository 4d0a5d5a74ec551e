#ifndef INDIEFRAMING_H
#define INDIEFRAMING_H

// The image framing of the Indie boot loader, by chip mode:
//  0: the image is padded with 0xFF until its length plus 8 is a multiple
//     of 512, and the 8-byte header 55 55 L CRC (L the padded length, CRC
//     the CRC-32 of the padded image, little-endian) goes in front.
//  1: the 64 bytes at offset 0xC0 are taken out, the CRC-32 of the rest is
//     computed, and a 64-byte header block (55 55 L CRC and 56 zero bytes,
//     L the rest's length + 0x40) takes their place.
// The blocks then go out 512 bytes at a time from 0x1C00; in mode 1 the
// last block is extended with 0xFF to the next multiple of 8 (by 8 when it
// already is one).
//
// Refused (with a reason): an image that would reach beyond address 0xFFFF
// once framed (the protocol's addresses and lengths are 16 bits), and in
// mode 1 one shorter than 0xC0 bytes (the header block's place lies beyond
// it).

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <stdint.h>

class IndieFraming
{
    Q_DECLARE_TR_FUNCTIONS(IndieFraming)

public:
    struct Block
    {
        int offset = 0;       // in the framed image
        int size = 0;
        uint16_t address = 0;
    };

    bool ok = false;
    QString reason;
    QByteArray framed;        // with the last block's extension (mode 1)
    int total = 0;            // framed length before that extension (the progress base)
    uint32_t crc = 0;         // the image CRC of the header and the final check
    QList<Block> blocks;

    static IndieFraming frame(const QByteArray &image, int chipMode);
};

#endif // INDIEFRAMING_H
