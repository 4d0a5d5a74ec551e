#ifndef KEYLISTFILE_H
#define KEYLISTFILE_H

// The CAN and LIN send lists (".canlist", ".linlist") as frame records of
// the key images, and back.
//
// Reading: line 1 must be the list's magic line (a byte-order mark before
// it is ignored), line 2 is skipped, every further line is one frame of
// comma-separated fields; lines with too few fields (9 CAN, 7 LIN) or a
// first field of exactly "0" are skipped, text that is no number reads 0.
// The word fields (frame type, CAN type, frame format; LIN type and check
// mode; listwords.h) are read in the words of both catalogues; a used line
// whose word is none of them is refused and reported in `errors` with its
// line number (a LIN type "-" is the writer's text for type 0).
// Lines are read one at a time: a file over kMaxFileBytes is refused
// (TooLarge) before anything is read, blank lines and lines with too few
// fields are passed over without being kept, a line over kMaxLineBytes is
// refused with its line number, and no more than kMaxRecords frames are
// kept (no key image takes more from one list; the rest of the file is
// still checked).
// Writing stores the words in their stored form, the same in every
// interface language.
// Writing: UTF-8 without byte-order mark, "\r\n" line ends, through a
// temporary file renamed into place. Plain functions; safe from any thread.

#include "filewords.h"
#include "keyimage.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

class KeyListFile
{
    Q_DECLARE_TR_FUNCTIONS(KeyListFile)

public:
    enum class Read { Ok, CannotOpen, WrongFormat, TooLarge };

    static constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024; // as the send lists
    static constexpr int kMaxLineBytes = 64 * 1024;
    static constexpr int kMaxRecords = KeyImage::kMaxSingleFrames;

    static QList<OFFLINE_CAN_DATA> readCan(const QString &path, Read *result = nullptr,
                                           QList<FileLineError> *errors = nullptr);
    static QList<OFFLINE_LIN_DATA> readLin(const QString &path, Read *result = nullptr,
                                           QList<FileLineError> *errors = nullptr);
    // From text already read (the same rules; for files and tests alike).
    static QList<OFFLINE_CAN_DATA> parseCan(const QByteArray &text, Read *result = nullptr,
                                            QList<FileLineError> *errors = nullptr);
    static QList<OFFLINE_LIN_DATA> parseLin(const QByteArray &text, Read *result = nullptr,
                                            QList<FileLineError> *errors = nullptr);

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
