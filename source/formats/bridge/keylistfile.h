#ifndef KEYLISTFILE_H
#define KEYLISTFILE_H

// The CAN and LIN send lists (".canlist", ".linlist") as frame records of
// the key images, and back.
//
// Reading: line 1 must be the list's magic line (a byte-order mark before
// it is ignored), line 2 is skipped, every further line is one frame of
// comma-separated fields; lines with too few fields (9 CAN, 7 LIN) or a
// first field of exactly "0" are skipped, text that is no number reads 0.
// Writing: UTF-8 without byte-order mark, "\r\n" line ends, through a
// temporary file renamed into place. Plain functions; safe from any thread.

#include "keyimage.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

class KeyListFile
{
    Q_DECLARE_TR_FUNCTIONS(KeyListFile)

public:
    enum class Read { Ok, CannotOpen, WrongFormat };

    static QList<OFFLINE_CAN_DATA> readCan(const QString &path, Read *result = nullptr);
    static QList<OFFLINE_LIN_DATA> readLin(const QString &path, Read *result = nullptr);
    // From text already read (the same rules; for files and tests alike).
    static QList<OFFLINE_CAN_DATA> parseCan(const QByteArray &text, Read *result = nullptr);
    static QList<OFFLINE_LIN_DATA> parseLin(const QByteArray &text, Read *result = nullptr);

    static QByteArray canText(const QList<OFFLINE_CAN_DATA> &records);
    static QByteArray linText(const QList<OFFLINE_LIN_DATA> &records);
    // False (with `error`) when the file cannot be written; an existing
    // file is then left as it was.
    static bool writeCan(const QString &path, const QList<OFFLINE_CAN_DATA> &records, QString *error = nullptr);
    static bool writeLin(const QString &path, const QList<OFFLINE_LIN_DATA> &records, QString *error = nullptr);

    static QString canMagic();
    static QString linMagic();
};

#endif // KEYLISTFILE_H
