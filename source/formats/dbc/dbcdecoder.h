#ifndef DBCDECODER_H
#define DBCDECODER_H

// One DBC database, read whole from a file by the constructor.
//
// The parser reads the statements the database layer uses (messages,
// signals, comments, value descriptions, signal value types, attribute
// definitions, defaults and values) and skips every other statement (nodes,
// value tables, signal groups, extended multiplexing, environment variables,
// relation attributes, ...). A statement that spans lines (a comment or a
// value-description list, whose end is its ";" outside quoted text) is read
// as one; ";" inside quoted text is kept. After the last statement the
// attribute values are applied, then the frame format (VFrameFormat,
// CANFD_BRS) and cycle time (GenMsgCycleTime) of every message.
//
// The constructor never fails and never throws: a file that cannot be read
// gives an empty database, and what cannot be read takes the records'
// new-record values. What went wrong is collected in Problems (file line and
// text, at most kMaxProblems) and logged; the channel dialog shows it. A
// problem never stops the parse: the valid part of the file is decoded.
//
// Thread safety: construction uses no shared state, so decoders may be built
// on any thread at the same time. Afterwards a decoder is read only (the
// owner sets Protocol right after construction); any thread may read it.
// Messages must not be changed after construction: the frame look-ups are
// built from it.

#include "dbcrecords.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>

#include <stdint.h>

class DBCDecoder
{
    Q_DECLARE_TR_FUNCTIONS(DBCDecoder)

public:
    struct Problem {
        int line = 0; // 1-based line of the statement; 0 for the file as a whole
        QString text; // English, for the log and the message box
    };
    static constexpr int kMaxProblems = 100;
    // Larger files are refused (a DBC of thousands of messages is a few MB).
    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

    // The text is UTF-8 when the file is valid UTF-8, whatever codecName
    // says; otherwise GBK or Windows-1252 as detectEncoding tells (codecName
    // "GBK" prefers GBK when the bytes could be either).
    DBCDecoder(const QString &fileName, const QString &codecName);
    // A database parsed from the bytes of a DBC file (tests, fuzzing);
    // FileName stays empty.
    static DBCDecoder fromData(const QByteArray &bytes, const QString &codecName = QStringLiteral("UTF8"));

    // Whether two decoders describe the same database: the same object, or
    // two read from the same file the same way with the same messages and
    // signals (a channel's settings read again give it a new decoder of the
    // same file). Null equals only null.
    static bool sameDatabase(const DBCDecoder *a, const DBCDecoder *b);

    QList<DBC_MESSAGE> Messages;          // in the order of their message statements
    QList<DBC_ATTRIBUTE> AttributeDefs;   // one per attribute name; Value = default
    int32_t Protocol = 0;                 // 0 match frames by identifier, 1 by J1939 PGN
    QString FileName;
    QString CodecName;
    QString Comment;      // the network comment (CM_ "...")
    QString TextEncoding; // what the text was read as: "UTF-8", "GBK" or "Windows-1252"
    // Where this database is read otherwise than other tools read it
    // (translated, one line each; the channel dialog shows them).
    QStringList Notes;

    // The encoding of a DBC file's bytes: "UTF-8" when they are valid UTF-8
    // (ASCII included); else "GBK" when every byte above 0x7F forms a GBK
    // pair and runs of such bytes have even lengths (Chinese text), else
    // "Windows-1252" (single accented letters among ASCII). `preferGbk`
    // takes GBK whenever the bytes are valid GBK.
    static QByteArray detectEncoding(const QByteArray &bytes, bool preferGbk);

    // False when the file could not be opened or read (or was refused).
    bool FileRead = false;
    // Statements read without a problem, the statements the parser skips by
    // design (VERSION, NS_, BU_, ...) included. A file that was read but holds
    // none is no DBC file (a picture renamed ".dbc"): isDbcFile() is false and
    // Problems says so; a channel must not start with it.
    int ValidStatements = 0;
    bool isDbcFile() const { return FileRead && ValidStatements > 0; }
    QList<Problem> Problems;
    int ProblemCount = 0; // all problems found, also those beyond kMaxProblems

    // The first message of that name (case-sensitive) copied out; false and
    // `out` untouched when there is none.
    bool getMessageByName(const QString &messageName, DBC_MESSAGE &out) const;
    // In the first message of that name that has a signal of that name, the
    // first such signal.
    bool getSignalByName(const QString &messageName, const QString &signalName, DBC_SIGNAL &out) const;

    // Index in Messages of the first message whose 29-bit identifier and
    // extended flag (bit 31) equal those of `keyValue` (bits 29 and 30 are
    // ignored), or -1. A hash look-up. The pseudo-message of signals that
    // belong to no frame (VECTOR__INDEPENDENT_SIG_MSG, bit 30 set in its
    // identifier) matches no frame.
    int findMessageById(uint32_t keyValue) const;
    // Index of the first message whose J1939 parameter group number equals
    // that of `frameId`, or -1. A hash look-up.
    int findMessageByPGN(uint32_t frameId) const;
    // The message a received frame belongs to: by PGN when Protocol is 1,
    // else by key value. `keyValue` is the identifier with the extended
    // flag as bit 31, `frameId` the identifier as received.
    int matchFrame(uint32_t keyValue, uint32_t frameId) const
    {
        return Protocol == 1 ? findMessageByPGN(frameId) : findMessageById(keyValue);
    }

    // "line N: text" lines of the first `max` problems, for messages.
    QStringList problemLines(int max) const;

private:
    DBCDecoder() = default;
    friend class DBCParser;
    void parseData(const QByteArray &bytes);
    void buildLookups();
    void addProblem(int line, const QString &text);
    void logProblems() const;

    QHash<uint32_t, int> byId;
    QHash<uint32_t, int> byPgn;
};

#endif // DBCDECODER_H
