#ifndef CHIPIMAGE_H
#define CHIPIMAGE_H

// The application images of the chip loaders: an Intel HEX file (a name
// ending in ".hex", any case) read by ImageFile::readImage and laid out by
// ImageFile::flatten from its lowest address with the family's fill byte
// between the records; any other file is a binary image, all its bytes.
//
// The HEX reader places every record by its address, refuses overlapping
// records, bad checksums, bad digits and files without an end record, and
// names the line. Sizes are checked before anything is read: a file larger
// than the family's limit allows (maxImageBytes for a binary image, 16 times
// that for a HEX file) is refused unread, and so is a HEX image whose span
// from its lowest to its highest address exceeds maxImageBytes.

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <stdint.h>

class ChipImage
{
    Q_DECLARE_TR_FUNCTIONS(ChipImage)

public:
    bool ok = false;
    bool hex = false;       // read as Intel HEX
    uint32_t start = 0;     // the lowest address of a HEX image (0 for binary images)
    QByteArray bytes;
    QString reason;         // why it was refused (translated), empty when ok

    // asHex: read as Intel HEX whatever the file's name ends in.
    static ChipImage load(const QString &path, char fill, qint64 maxImageBytes, bool asHex = false);
};

#endif // CHIPIMAGE_H
