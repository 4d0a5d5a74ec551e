#ifndef KEYLISTFRAMES_H
#define KEYLISTFRAMES_H

// The frames of the key images and the send lists they come from: a
// ".canlist" or ".linlist" is read by the send pages' own readers
// (CanListFile, LinListFile), so that a list means for a key what it means on
// the send pages: old 9-field CAN rows (the ninth field is the comment),
// 6-field LIN rows, quoted fields with commas or line breaks, words of either
// interface language. Frames read back from an adapter are written with the
// same writers.
//
// A row is one frame record when it is selected (its select field neither
// empty nor "0", as the send pages tick it):
//   CAN  the frame of CanSendPlan::fdFrameOfRow (identifier, extended and
//        remote bits, CAN FD flags, length up to 64, data), the row's delay
//        as DelayMs, its send count as SendTimes (1 when below 1);
//   LIN  the send request of LinListFile::requestOf (type 1 write, 2 read,
//        5 sync break, checksum model, identifier, the data of a master
//        write), the delay as FramePeriodMs, the send count as SendTimes,
//        Sync 0x55.
// A selected row whose data field is no hex bytes (HexField) is refused
// with its line, like a row with a word of neither language.
//
// A list is given to a key only whole: a file that cannot be read, has a
// wrong first line, refused rows, no selected frame, or more selected frames
// than the key's image holds (`limit`) yields no frames at all and a
// refusal naming the file and the reason (the limit included), so that no
// key is stored with frames missing. Plain functions; safe from any thread.

#include "filewords.h"
#include "keyimage.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class KeyListFrames
{
    Q_DECLARE_TR_FUNCTIONS(KeyListFrames)

public:
    enum class Status { Ok, CannotOpen, TooLarge, WrongFormat, RefusedRows, NoFrames, TooMany };

    struct Read
    {
        Status status = Status::CannotOpen;
        QList<OFFLINE_CAN_DATA> can; // frames of an accepted CAN list
        QList<OFFLINE_LIN_DATA> lin; // frames of an accepted LIN list
        QList<FileLineError> errors; // refused rows
        int selected = 0;            // selected rows of the list
        QString reason;              // why an unreadable or wrong file was refused (running language)
        bool ok() const { return status == Status::Ok; }
    };

    static Read readCan(const QString &path, int limit);
    static Read readLin(const QString &path, int limit);
    // The same of a file image already read.
    static Read parseCan(const QByteArray &bytes, int limit);
    static Read parseLin(const QByteArray &bytes, int limit);
    // What the key window shows for a list it does not take; empty for Ok.
    static QString refusal(const Read &read, const QString &path, int limit);

    // Lists of frames read back from an adapter, in the send pages' formats
    // (types of none of the three LIN kinds as master writes). False with
    // `error` when the file cannot be written; an existing file is then left
    // as it was.
    static bool writeCan(const QString &path, const QList<OFFLINE_CAN_DATA> &frames, QString *error = nullptr);
    static bool writeLin(const QString &path, const QList<OFFLINE_LIN_DATA> &frames, QString *error = nullptr);

    // One row and one frame (rows as the list readers give them).
    static bool rowSelected(const QStringList &row);
    static OFFLINE_CAN_DATA canFrame(const QStringList &row);
    static OFFLINE_LIN_DATA linFrame(const QStringList &row);
    static QStringList canRow(const OFFLINE_CAN_DATA &frame);
    static QStringList linRow(const OFFLINE_LIN_DATA &frame);
};

#endif // KEYLISTFRAMES_H
