#ifndef DBCPARSER_H
#define DBCPARSER_H

// The parse of one DBC file into a DBCDecoder (internal to the DBC layer).
//
// Statements come from DBCStatementReader; each is simplified (white-space
// runs outside quoted text become one blank), classified by its keyword,
// decoded (the encoding detected for the file: UTF-8, GBK or Windows-1252;
// zero bytes are dropped and reported), stripped of ";" outside quoted text and
// split at blanks into tokens that refer into the decoded text. Message,
// signal, comment, value-description, value-type and attribute definition
// and default statements act at once; attribute values are applied after
// the last statement, then frame formats and cycle times. Problems go to the
// decoder's list with the statement's line: every statement that does not
// read (a line that is no DBC statement, a message without a numeric
// identifier, a number that is none, ...) is one, and only statements that
// read count as valid, so a file without a single one is no DBC file.

#include "dbcrecords.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringRef>
#include <QVector>

#include <QCoreApplication>

#include <stdint.h>

class DBCDecoder;
class QTextCodec;

class DBCParser
{
    Q_DECLARE_TR_FUNCTIONS(DBCParser)

public:
    using Tokens = QVector<QStringRef>;

    // `encoding`: "UTF-8", "GBK" or "Windows-1252" (see detectDbcEncoding).
    DBCParser(DBCDecoder &db, const QByteArray &encoding);
    void run(const QByteArray &data);

private:
    enum class Kind { None, Message, Signal, Comment, ValueDesc, ValueType, AttrDefault, AttrDef, AttrValue, MuxValue };
    struct AttrValueLine {
        int line;
        QString text;
    };

    static Kind classify(const QByteArray &s);
    bool decode(const QByteArray &bytes, int line, QString &text);
    void parseMessageLine(Tokens &t, int line);
    void parseSignalLine(Tokens &t, int line);
    void parseCommentLine(const Tokens &t, int line);
    void parseMuxValueLine(const Tokens &t, int line);
    void applyLongNames();
    void noteDifferences();
    void parseValueDescLine(const Tokens &t, int line);
    void parseValueTypeLine(const Tokens &t, int line);
    void parseAttrDefLine(const Tokens &t, int line);
    bool attributeValueReadable(const QString &text) const;
    // True unless the attribute is of a number type and its value is no
    // number: then the problem names the owner ("报文 X"), the attribute and
    // the value.
    bool numberOrNamed(const DBC_ATTRIBUTE &attr, const QString &owner, int line);
    void parseAttrDefaultLine(const Tokens &t);
    void applyAttributeValues();
    void applyAttributes();

    // The message a statement names by identifier (as written), or -1.
    int messageIndex(uint32_t key) const;
    // The signal of that message a statement names, or null.
    DBC_SIGNAL *resolveSignal(uint32_t key, const QStringRef &name);

    DBCDecoder &db;
    QTextCodec *codec = nullptr;
    bool utf8 = true;
    bool encodingReported = false;

    QHash<uint32_t, int> messageTable;                // key -> first message with it
    QHash<uint32_t, int> messageLine;                 // key -> its line, for duplicates
    QHash<uint32_t, QHash<QString, int>> signalTable; // key -> name -> position
    QHash<QString, int> attributeTable;               // name -> position in AttributeDefs
    QList<uint32_t> messageKeys;                      // key of each message, parallel to Messages
    QList<AttrValueLine> attributeValues;
    QHash<QString, QString> nodeLongNames; // SystemNodeLongSymbol: short -> long
    bool signalsRejected = false; // the last message statement was unreadable
};

#endif // DBCPARSER_H
