/*
 * Reads a DBC file into messages, signals and attribute definitions and answers lookups by name,
 * identifier and PGN. A DBCParser lives for one parse: it takes statements from the reader,
 * classifies them as bytes, decodes and tokenises the kinds it knows and fills the DBCDecoder
 * directly. Attribute values wait until the last statement has been read, because they need the
 * definitions and messages. Only then are frame flags and identifiers final, so the lookup tables
 * are built last. Incomplete statements are skipped and noted as problems without ending the
 * parse.
 */
#include "dbcdecoder.h"

#include "dbccoding.h"
#include "dbcstatements.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextCodec>

#include <cstring>

namespace {

const uint32_t kExtendedBit = 0x80000000u;

// An unsigned 32-bit number with C base prefixes (0x hex, 0 octal); 0 when
// the text is not one.
uint32_t toU32(const QString &text)
{
    bool ok = false;
    const uint v = text.toUInt(&ok, 0);
    return ok ? uint32_t(v) : 0;
}

// toU32() gives 0 for unreadable text, which is also a valid identifier; this tells the two apart.
bool isU32(const QString &text)
{
    bool ok = false;
    text.toUInt(&ok, 0);
    return ok;
}

double toReal(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : 0.0;
}

QString withoutQuotes(QString text)
{
    text.remove(QLatin1Char('"'));
    return text;
}

// Quoted text with its quotes removed: a backslash-escaped quote stays as a
// quote, every other quote goes.
QString unquoteText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // From "say \"hi\"" the outer quotes go and the escaped ones stay without their backslash:
        // say "hi".
        if (c == QLatin1Char('\\') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
            out += QLatin1Char('"');
            ++i;
        } else if (c != QLatin1Char('"')) {
            out += c;
        }
    }
    return out;
}

// Tokens from `from` on, joined with single blanks.
QString joinFrom(const QStringList &tokens, int from)
{
    QString s;
    for (int i = from; i < tokens.size(); ++i) {
        if (i > from)
            s += QLatin1Char(' ');
        s += tokens.at(i);
    }
    return s;
}

// The value written at token `at`: a quoted text that the blank split cut
// apart is joined again (quotes kept); anything else is the token itself.
QString valueToken(const QStringList &tokens, int at)
{
    const QString &first = tokens.at(at);
    // A lone quote counts as an opening one, the start of a text that begins with a blank, so it
    // goes on to the join. The tokens "on and demand" become "on demand" with its quotes; a text
    // that is never closed takes in all the remaining tokens.
    if (!first.startsWith(QLatin1Char('"')) || (first.size() > 1 && first.endsWith(QLatin1Char('"'))))
        return first;
    QString value = first;
    for (int i = at + 1; i < tokens.size(); ++i) {
        value += QLatin1Char(' ');
        value += tokens.at(i);
        if (tokens.at(i).endsWith(QLatin1Char('"')))
            break;
    }
    return value;
}

// Removes every ";" outside quoted text.
void removeTerminators(QString &text)
{
    if (!text.contains(QLatin1Char(';')))
        return;
    QString out;
    out.reserve(text.size());
    bool inQuote = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // An escaped quote is copied whole, so that it does not flip inQuote. Otherwise a ";"
        // later in the same comment would count as a terminator and vanish from the text.
        if (inQuote && c == QLatin1Char('\\') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
            out += c;
            out += text.at(++i);
            continue;
        }
        if (c == QLatin1Char('"'))
            inQuote = !inQuote;
        else if (c == QLatin1Char(';') && !inQuote)
            continue;
        out += c;
    }
    text = out;
}

enum class Kind { None, Message, Signal, Comment, ValueDesc, ValueType, AttrDefault, AttrDef, AttrValue };

Kind classify(const QByteArray &s)
{
    // The blank after the keyword makes it a whole-word match: VAL_TABLE_ is not taken for VAL_,
    // nor BA_DEF_DEF_ for BA_DEF_. The size test comes first and keeps both s.at(n) and the memcmp
    // within the array.
    const auto is = [&s](const char *keyword, int n) {
        return s.size() > n && s.at(n) == ' ' && std::memcmp(s.constData(), keyword, size_t(n)) == 0;
    };
    if (s.size() < 2)
        return Kind::None;
    switch (s.at(0)) {
    case 'B':
        if (is("BO_", 3))
            return Kind::Message;
        if (is("BA_DEF_DEF_", 11))
            return Kind::AttrDefault;
        if (is("BA_DEF_", 7))
            return Kind::AttrDef;
        if (is("BA_", 3))
            return Kind::AttrValue;
        break;
    case 'S':
        if (is("SG_", 3))
            return Kind::Signal;
        if (is("SIG_VALTYPE_", 12))
            return Kind::ValueType;
        break;
    case 'C':
        if (is("CM_", 3))
            return Kind::Comment;
        break;
    case 'V':
        if (is("VAL_", 4))
            return Kind::ValueDesc;
        break;
    default:
        break;
    }
    return Kind::None;
}

// The parse methods index their tokens on the strength of these numbers. parseCommentLine() reads
// t.at(3) without a check, so a comment needs 4; the 7 of a signal reach up to its unit. Whatever
// a method reads beyond them has to be tested against the size.
int minTokens(Kind kind)
{
    switch (kind) {
    case Kind::Message:
    case Kind::Comment:
    case Kind::ValueDesc:
    case Kind::ValueType:
        return 4;
    case Kind::Signal:
        return 7;
    default:
        return 3;
    }
}

const char *kindName(Kind kind)
{
    switch (kind) {
    case Kind::Message:
        return "message (BO_)";
    case Kind::Signal:
        return "signal (SG_)";
    case Kind::Comment:
        return "comment (CM_)";
    case Kind::ValueDesc:
        return "value description (VAL_)";
    case Kind::ValueType:
        return "signal value type (SIG_VALTYPE_)";
    case Kind::AttrDefault:
        return "attribute default (BA_DEF_DEF_)";
    case Kind::AttrDef:
        return "attribute definition (BA_DEF_)";
    case Kind::AttrValue:
        return "attribute value (BA_)";
    default:
        return "statement";
    }
}

} // namespace

// -------------------------------------------------------------- DBCParser

// The working tables of one parse; discarded when the parse ends.
class DBCParser
{
public:
    explicit DBCParser(DBCDecoder &db)
        : db(db)
    {
        // A codec name other than GBK means UTF-8. CodecName therefore has to be set before the
        // parser is built, as fromData() does.
        const bool gbk = db.CodecName == QLatin1String("GBK");
        codec = QTextCodec::codecForName(gbk ? "GBK" : "UTF-8");
        if (!codec) {
            db.addProblem(0, QStringLiteral("the GBK text codec is not available; the file is read as UTF-8"));
            codec = QTextCodec::codecForName("UTF-8");
        }
        // Follows the codec really in use: when GBK was asked for but is missing, the text is
        // handled as UTF-8 from here on.
        utf8 = !gbk || codec->mibEnum() == 106;
    }

    void run(const QByteArray &data);

private:
    struct AttrValueLine {
        int line;
        QStringList tokens;
    };

    bool decode(const QByteArray &bytes, int line, QString &text);
    void dispatch(Kind kind, QStringList &tokens, int line);
    void parseMessageLine(QStringList &t, int line);
    void parseSignalLine(QStringList &t, int line);
    void parseCommentLine(const QStringList &t);
    void parseValueDescLine(const QStringList &t);
    void parseValueTypeLine(const QStringList &t);
    void parseAttrDefLine(const QStringList &t);
    void parseAttrDefaultLine(const QStringList &t);
    void applyAttributeValues();
    void applyAttributes();

    // The message a line names by identifier (as written), or -1.
    int messageIndex(uint32_t key) const;
    // The signal of that message a line names, or null.
    DBC_SIGNAL *resolveSignal(uint32_t key, const QString &name);

    DBCDecoder &db;
    QTextCodec *codec = nullptr;
    bool utf8 = true;
    // Limits the encoding report to one per parse, since a wrongly chosen codec could otherwise
    // raise one for every comment.
    bool encodingReported = false;

    QHash<uint32_t, int> messageTable;               // key -> first message with it
    QHash<uint32_t, int> messageLine;                // key -> its line, for duplicates
    QHash<uint32_t, QHash<QString, int>> signalTable; // key -> name -> position
    QHash<QString, int> attributeTable;               // name -> position in AttributeDefs
    QList<uint32_t> messageKeys;                      // key of each message, parallel to Messages
    QList<AttrValueLine> attributeValues;
    bool signalsRejected = false; // the last message statement was unreadable
};

void DBCParser::run(const QByteArray &data)
{
    DBCStatementReader reader(data);
    DBCStatement st;
    QByteArray simplified;
    QString text;
    while (reader.next(st)) {
        if (st.strayQuote)
            db.addProblem(st.line, QStringLiteral("quoted text that is never closed; only this line is read"));
        DBCStatementReader::simplify(st.begin, st.end, simplified);
        // Classification works on the raw bytes, so statements this parser does not use are
        // dropped before any text is decoded and cannot cause an encoding report.
        const Kind kind = classify(simplified);
        if (kind == Kind::None)
            continue;
        if (!decode(simplified, st.line, text))
            continue;
        // Runs on decoded text, because the second byte of a GBK character can have the value of a
        // backslash and would look like an escape.
        removeTerminators(text);
        // Empty parts are kept so that joining the tokens with single blanks gives the text back
        // exactly: two blanks inside a comment make one empty token and return as two blanks.
        QStringList tokens = text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
        if (tokens.size() < minTokens(kind)) {
            db.addProblem(st.line, QStringLiteral("incomplete %1 statement is skipped").arg(QLatin1String(kindName(kind))));
            // parseSignalLine() adds to the last message, so the signals under a skipped message
            // would otherwise land in the one before it.
            if (kind == Kind::Message)
                signalsRejected = true;
            continue;
        }
        dispatch(kind, tokens, st.line);
    }
    // The order matters: applyAttributeValues() hands each message its own attributes, and
    // applyAttributes() then derives flags, cycle time and the final identifier from them.
    applyAttributeValues();
    applyAttributes();
}

bool DBCParser::decode(const QByteArray &bytes, int line, QString &text)
{
    bool ascii = true;
    for (const char c : bytes) {
        // A zero byte leaves the fast path too, so that the UTF-8 branch below can cut the text
        // there.
        if (uchar(c) >= 0x80 || c == 0) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        text = QString::fromLatin1(bytes);
        return true;
    }
    QByteArray raw = bytes;
    if (utf8) {
        const int zero = raw.indexOf('\0');
        if (zero >= 0)
            raw.truncate(zero);
    }
    QTextCodec::ConverterState state;
    text = codec->toUnicode(raw.constData(), raw.size(), &state);
    if (state.invalidChars > 0 && !encodingReported) {
        encodingReported = true;
        db.addProblem(line, utf8 ? QStringLiteral("text is not valid UTF-8 (is the file GBK-coded?); "
                                                  "unreadable characters are replaced")
                                 : QStringLiteral("text is not valid GBK (is the file UTF-8-coded?); "
                                                  "unreadable characters are replaced"));
    }
    return true;
}

void DBCParser::dispatch(Kind kind, QStringList &tokens, int line)
{
    switch (kind) {
    case Kind::Message:
        parseMessageLine(tokens, line);
        break;
    case Kind::Signal:
        parseSignalLine(tokens, line);
        break;
    case Kind::Comment:
        parseCommentLine(tokens);
        break;
    case Kind::ValueDesc:
        parseValueDescLine(tokens);
        break;
    case Kind::ValueType:
        parseValueTypeLine(tokens);
        break;
    case Kind::AttrDef:
        parseAttrDefLine(tokens);
        break;
    case Kind::AttrDefault:
        parseAttrDefaultLine(tokens);
        break;
    case Kind::AttrValue:
        // Stored, not applied: the value may stand ahead of the definition, message or signal it
        // refers to.
        attributeValues.append({line, tokens});
        break;
    case Kind::None:
        break;
    }
}

// For example, key 1024 that is not in the table is tried again as 2147484672, the same number
// with bit 31 set; a key that has the bit is retried without it.
int DBCParser::messageIndex(uint32_t key) const
{
    // The identifier as the message statement wrote it; files that name an
    // extended message without (or with) its flag bit are matched too.
    int at = messageTable.value(key, -1);
    if (at < 0)
        at = messageTable.value(key ^ kExtendedBit, -1);
    return at;
}

DBC_SIGNAL *DBCParser::resolveSignal(uint32_t key, const QString &name)
{
    int at = messageTable.value(key, -1);
    uint32_t k = key;
    if (at < 0) {
        k = key ^ kExtendedBit;
        at = messageTable.value(k, -1);
    }
    if (at < 0)
        return nullptr;
    const auto table = signalTable.constFind(k);
    if (table == signalTable.constEnd())
        return nullptr;
    const int pos = table->value(name, -1);
    DBC_MESSAGE &msg = db.Messages[at];
    if (pos < 0 || pos >= msg.Signals.size())
        return nullptr;
    return &msg.Signals[pos];
}

void DBCParser::parseMessageLine(QStringList &t, int line)
{
    const uint32_t n = toU32(t.at(1));
    QString name = t.at(2);
    // The colon may be attached to the name, as in "BO_ 100 Engine: 8 ECU", or stand alone. A
    // separate colon token is removed, so that the length is at index 3 and the sender at index 4
    // in both forms.
    if (name.contains(QLatin1Char(':')))
        name.remove(QLatin1Char(':'));
    else if (t.size() > 3 && t.at(3).contains(QLatin1Char(':')))
        t.removeAt(3);
    if (name.isEmpty()) {
        db.addProblem(line, QStringLiteral("message without a name is skipped, with its signals"));
        signalsRejected = true;
        return;
    }
    signalsRejected = false;

    DBC_MESSAGE msg;
    msg.Name = name;
    // Identifiers that do not fit 11 bits are marked extended even if the statement left the flag
    // out: 2047 stays as it is, 2048 becomes 0x80000800.
    msg.ID = n < 2048 ? n : (n | kExtendedBit);
    const uint32_t length = t.size() > 3 ? toU32(t.at(3)) : 0;
    msg.Length = uint8_t(length & 0xFF);
    if (length > 64)
        db.addProblem(line, QStringLiteral("message %1 has %2 data bytes; a frame holds at most 64").arg(name).arg(length));
    if (t.size() > 4)
        msg.Sender = t.at(4);
    msg.CANFDFlag = msg.Length > 8 ? 1 : 0;

    // The number as written, not msg.ID: later statements name the message by this number, while
    // msg.ID may have gained the extended flag and can still change in applyAttributes().
    const uint32_t key = n;
    // A repeated identifier still adds a message, but the tables keep pointing at the first one,
    // so messageIndex() finds that.
    if (messageTable.contains(key)) {
        db.addProblem(line, QStringLiteral("message identifier %1 is defined again (first at line %2)")
                                .arg(n)
                                .arg(messageLine.value(key)));
    } else {
        messageTable.insert(key, db.Messages.size());
        messageLine.insert(key, line);
    }
    db.Messages.append(msg);
    messageKeys.append(key);
}

void DBCParser::parseSignalLine(QStringList &t, int line)
{
    if (db.Messages.isEmpty() || signalsRejected) {
        db.addProblem(line, db.Messages.isEmpty()
                                ? QStringLiteral("signal before the first message is skipped")
                                : QStringLiteral("signal of an unreadable message is skipped"));
        return;
    }
    // "SG_ Name: ..." writes the colon against the name; read it as if a
    // blank stood between them.
    if (t.at(1).size() > 1 && t.at(1).endsWith(QLatin1Char(':')) && t.at(1).count(QLatin1Char(':')) == 1) {
        QString name = t.at(1);
        name.chop(1);
        t[1] = name;
        t.insert(2, QStringLiteral(":"));
    }
    DBC_SIGNAL sig;
    sig.Name = t.at(1);
    if (sig.Name.isEmpty()) {
        db.addProblem(line, QStringLiteral("signal without a name is skipped"));
        return;
    }

    QString indicator = t.at(2);
    // The same two colon forms as in parseMessageLine(). With "m3 :" the separate colon is token 3
    // and is removed, which moves the bit layout to index 3, where it also stands without an
    // indicator.
    if (indicator.contains(QLatin1Char(':')))
        indicator.remove(QLatin1Char(':'));
    else if (t.size() > 3 && t.at(3).contains(QLatin1Char(':')))
        t.removeAt(3);
    // M is looked for first. "m3" gives MuxType 1 and MuxValue 3; a plain ":" is empty by now and
    // leaves both at their defaults.
    if (indicator.contains(QLatin1Char('M'))) {
        sig.MuxType = 2;
    } else if (indicator.contains(QLatin1Char('m'))) {
        sig.MuxType = 1;
        sig.MuxValue = uint16_t(toU32(QString(indicator).remove(QLatin1Char('m'))) & 0xFFFF);
    }

    if (t.size() > 3) {
        // "7|16@0+" becomes "7 16 0+": start bit 7, 16 bits, byte order 0 and unsigned.
        QString layout = t.at(3);
        layout.replace(QLatin1Char('|'), QLatin1Char(' ')).replace(QLatin1Char('@'), QLatin1Char(' '));
        const QStringList parts = layout.split(QLatin1Char(' '), Qt::KeepEmptyParts);
        if (parts.size() >= 3) {
            sig.StartBit = uint16_t(toU32(parts.at(0)) & 0xFFFF);
            sig.Length = uint16_t(toU32(parts.at(1)) & 0xFFFF);
            const QString &order = parts.at(2);
            if (order.contains(QLatin1Char('0'))) {
                sig.ByteOrder = 0;
                // The conversion of a Motorola start bit takes the length, so both numbers have to
                // be read before the order character is looked at.
                sig.StartBit = motorolaStartBit(sig.StartBit, sig.Length);
            }
            if (order.contains(QLatin1Char('1')))
                sig.ByteOrder = 1;
            if (order.contains(QLatin1Char('+')))
                sig.IsSigned = 0;
            if (order.contains(QLatin1Char('-')))
                sig.IsSigned = 1;
        } else {
            db.addProblem(line, QStringLiteral("signal %1 has no readable bit layout").arg(sig.Name));
        }
    }
    if (t.size() > 4) {
        const QStringList parts = QString(t.at(4)).remove(QLatin1Char('(')).remove(QLatin1Char(')')).split(QLatin1Char(','));
        if (parts.size() >= 2) {
            sig.Factor = toReal(parts.at(0));
            sig.Offset = toReal(parts.at(1));
        }
    }
    if (t.size() > 5) {
        const QStringList parts = QString(t.at(5)).remove(QLatin1Char('[')).remove(QLatin1Char(']')).split(QLatin1Char('|'));
        if (parts.size() >= 2) {
            sig.Min = toReal(parts.at(0));
            sig.Max = toReal(parts.at(1));
            // Equal limits such as "[0|0]" say nothing about the range, so a default one is
            // applied, after the layout and scaling have been read above.
            if (sig.Min == sig.Max)
                applyDefaultRange(sig);
        }
    }
    QStringList collected;
    for (int i = 6; i < t.size(); ++i) {
        const QString &token = t.at(i);
        // The blank split may have cut the unit. A token with both quotes is the whole unit; one
        // quote opens or closes it and the tokens in between are gathered: "per and cent" give per
        // cent. A token without a quote ahead of any opening one means that there is no unit.
        const int quotes = token.count(QLatin1Char('"'));
        if (quotes == 2) {
            sig.Unit = withoutQuotes(token);
            break;
        }
        if (quotes == 1) {
            collected << token;
            if (collected.size() > 1) {
                sig.Unit = withoutQuotes(collected.join(QLatin1Char(' ')));
                break;
            }
            continue;
        }
        if (collected.isEmpty())
            break;
        collected << token;
    }
    if (!t.last().isEmpty())
        sig.Receivers = t.last().split(QLatin1Char(','));

    DBC_MESSAGE &msg = db.Messages.last();
    // The signal is kept in spite of these problems; they only warn. The frame test is left out
    // when the message length is over 64, which has been reported with the message.
    if (sig.Length == 0 || sig.Length > 64)
        db.addProblem(line, QStringLiteral("signal %1 has %2 bits; a signal holds 1 to 64").arg(sig.Name).arg(sig.Length));
    else if (msg.Length <= 64 && !signalFitsFrame(sig, msg.Length))
        db.addProblem(line, QStringLiteral("signal %1 lies outside the %2 data bytes of message %3; "
                                           "bits beyond the frame read as 0")
                                .arg(sig.Name)
                                .arg(msg.Length)
                                .arg(msg.Name));

    const uint32_t key = messageKeys.last();
    QHash<QString, int> &names = signalTable[key];
    if (!names.contains(sig.Name))
        names.insert(sig.Name, msg.Signals.size());
    msg.Signals.append(sig);
}

// Comments on nodes or on the whole network match neither keyword and are left out.
void DBCParser::parseCommentLine(const QStringList &t)
{
    const uint32_t key = toU32(t.at(2));
    if (t.at(1) == QLatin1String("BO_")) {
        const int at = messageIndex(key);
        if (at >= 0)
            db.Messages[at].Comment = unquoteText(joinFrom(t, 3));
    } else if (t.at(1) == QLatin1String("SG_")) {
        if (DBC_SIGNAL *sig = resolveSignal(key, t.at(3)))
            sig->Comment = unquoteText(joinFrom(t, 4));
    }
}

// Value-description pairs: a value, then its quoted text.
static QStringList parseValueDescriptions(const QString &text)
{
    QStringList entries;
    QString value;
    QString desc;
    bool inQuote = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Outside quotes the characters build the value, inside them the description; the closing
        // quote ends a pair. The text 0 "Off" 1 "On" gives two entries, and a last text without
        // its closing quote gives none.
        if (!inQuote) {
            if (c == QLatin1Char('"'))
                inQuote = true;
            else if (c != QLatin1Char(' '))
                value += c;
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
            desc += QLatin1Char('"');
            ++i;
        } else if (c == QLatin1Char('"')) {
            entries << formatGeneral(toReal(value)) + QStringLiteral(" - ") + desc;
            value.clear();
            desc.clear();
            inQuote = false;
        } else {
            desc += c;
        }
    }
    return entries;
}

void DBCParser::parseValueDescLine(const QStringList &t)
{
    // Value descriptions of environment variables name no message.
    if (!isU32(t.at(1)))
        return;
    if (DBC_SIGNAL *sig = resolveSignal(toU32(t.at(1)), t.at(2)))
        sig->ValueDescs = parseValueDescriptions(joinFrom(t, 3));
}

void DBCParser::parseValueTypeLine(const QStringList &t)
{
    QString rest;
    // Joined without blanks, since the colon may stand alone or touch either side: "Sig : 1",
    // "Sig: 1" and "Sig :1" all become "Sig:1".
    for (int i = 2; i < t.size(); ++i)
        rest += t.at(i);
    const QStringList parts = rest.split(QLatin1Char(':'));
    if (parts.size() < 2)
        return;
    if (DBC_SIGNAL *sig = resolveSignal(toU32(t.at(1)), parts.at(0))) {
        const uint32_t type = toU32(parts.at(1));
        sig->ValueType = type == 1 ? 1 : type == 2 ? 2 : 0;
    }
}

void DBCParser::parseAttrDefLine(const QStringList &t)
{
    DBC_ATTRIBUTE def;
    int nameAt = 1;
    // With an object keyword the name is one token further on: BA_DEF_ BO_ "Rate" INT 0 100 has
    // its name at index 2, its type at 3 and its limits at 4 and 5. Without one the name is at
    // index 1 and ObjectType is a single blank.
    const QString &object = t.at(1);
    if (object == QLatin1String("SG_") || object == QLatin1String("BO_") || object == QLatin1String("BU_")
        || object == QLatin1String("EV_")) {
        def.ObjectType = object;
        nameAt = 2;
    } else {
        def.ObjectType = QStringLiteral(" ");
    }
    if (nameAt >= t.size())
        return;
    def.Name = withoutQuotes(t.at(nameAt));
    def.ValueType = nameAt + 1 < t.size() ? t.at(nameAt + 1) : QString();
    const QString &type = def.ValueType;
    if (type == QLatin1String("INT") || type == QLatin1String("FLOAT") || type == QLatin1String("HEX")) {
        def.Min = nameAt + 2 < t.size() ? toReal(t.at(nameAt + 2)) : 0.0;
        def.Max = nameAt + 3 < t.size() ? toReal(t.at(nameAt + 3)) : 0.0;
    } else if (type == QLatin1String("ENUM") && nameAt + 2 < t.size()) {
        // The quoted texts after the type, separated by commas (blanks
        // around the commas allowed); unquoted lists are cut at commas.
        const QString list = joinFrom(t, nameAt + 2);
        if (list.contains(QLatin1Char('"'))) {
            QString current;
            bool inQuote = false;
            for (const QChar c : list) {
                // Each quote toggles the state, and only the closing one stores a value. Text
                // between two quoted values is skipped, while a comma inside the quotes stays part
                // of the value.
                if (c == QLatin1Char('"')) {
                    if (inQuote)
                        def.EnumValues << current;
                    current.clear();
                    inQuote = !inQuote;
                } else if (inQuote) {
                    current += c;
                }
            }
        } else {
            def.EnumValues = t.at(nameAt + 2).split(QLatin1Char(','));
        }
    }
    // The first definition of a name wins, whatever its object type. The table holds positions, so
    // during the parse AttributeDefs may only grow at its end.
    if (!attributeTable.contains(def.Name)) {
        attributeTable.insert(def.Name, db.AttributeDefs.size());
        db.AttributeDefs.append(def);
    }
}

void DBCParser::parseAttrDefaultLine(const QStringList &t)
{
    // A default is matched against the definitions read so far, so the definition must stand
    // earlier in the file.
    const int at = attributeTable.value(withoutQuotes(t.at(1)), -1);
    if (at >= 0)
        db.AttributeDefs[at].Value = withoutQuotes(valueToken(t, 2));
}

void DBCParser::applyAttributeValues()
{
    for (const AttrValueLine &entry : qAsConst(attributeValues)) {
        const QStringList &t = entry.tokens;
        const int def = attributeTable.value(withoutQuotes(t.at(1)), -1);
        if (def < 0)
            continue;
        // A copy of the definition, so type, limits and enumeration texts travel with the value;
        // only Value is replaced. Unlike a default, this value keeps its quotes.
        DBC_ATTRIBUTE attr = db.AttributeDefs.at(def);
        if (t.at(2) == QLatin1String("BO_")) {
            if (t.size() < 5)
                continue;
            const int at = messageIndex(toU32(t.at(3)));
            if (at < 0)
                continue;
            attr.Value = valueToken(t, 4);
            db.Messages[at].Attributes.append(attr);
        } else if (t.at(2) == QLatin1String("SG_")) {
            if (t.size() < 6)
                continue;
            DBC_SIGNAL *sig = resolveSignal(toU32(t.at(3)), t.at(4));
            if (!sig)
                continue;
            attr.Value = valueToken(t, 5);
            sig->Attributes.append(attr);
            sig->RawValue = toU32(attr.Value);
        }
    }
}

void DBCParser::applyAttributes()
{
    bool defaultBRS = false;
    QString defaultFormat;
    bool haveDefaultFormat = false;
    bool brsSeen = false;
    bool formatSeen = false;
    for (const DBC_ATTRIBUTE &def : qAsConst(db.AttributeDefs)) {
        if (!brsSeen && def.Name == QLatin1String("CANFD_BRS")) {
            brsSeen = true;
            defaultBRS = def.Value == QLatin1String("1");
        }
        if (!formatSeen && def.Name == QLatin1String("VFrameFormat")) {
            formatSeen = true;
            bool ok = false;
            // The default is an index into the enumeration texts: with "StandardCAN","ExtendedCAN"
            // a 1 means ExtendedCAN. An index outside the list leaves no default format.
            const int index = def.Value.toInt(&ok, 10);
            if (!ok) {
                if (!def.EnumValues.isEmpty()) { // a default written as text reads as index 0
                    defaultFormat = def.EnumValues.first();
                    haveDefaultFormat = true;
                }
            } else if (index >= 0 && index < def.EnumValues.size()) {
                defaultFormat = def.EnumValues.at(index);
                haveDefaultFormat = true;
            }
        }
    }

    for (DBC_MESSAGE &msg : db.Messages) {
        // Settled before the format is looked at, since the message's attributes can come in any
        // order. The message's own CANFD_BRS beats the default.
        bool brs = defaultBRS;
        for (const DBC_ATTRIBUTE &a : qAsConst(msg.Attributes)) {
            if (a.Name == QLatin1String("CANFD_BRS")) {
                brs = a.Value == QLatin1String("1");
                break;
            }
        }
        bool ownFormat = false;
        for (const DBC_ATTRIBUTE &a : qAsConst(msg.Attributes)) {
            if (a.Name == QLatin1String("GenMsgCycleTime")
                && (a.ValueType == QLatin1String("INT") || a.ValueType == QLatin1String("FLOAT")
                    || a.ValueType == QLatin1String("HEX"))) {
                const double v = toReal(a.Value);
                // A double that does not fit uint32_t has no defined conversion, so negative, too
                // large and NaN values give 0. A fraction is cut: 10.7 becomes 10.
                msg.CycleTime = v >= 0 && v < 4294967296.0 ? uint32_t(v) : 0;
            } else if (a.Name == QLatin1String("VFrameFormat") && a.ValueType == QLatin1String("ENUM")) {
                bool ok = false;
                const int index = a.Value.toInt(&ok, 10);
                if (ok && index >= 0 && index < a.EnumValues.size()) {
                    // Set even when the text is none of those below, so a message with its own
                    // valid index never takes the default format.
                    ownFormat = true;
                    const QString &f = a.EnumValues.at(index);
                    // Frame-format table; other texts change nothing.
                    if (f == QLatin1String("StandardCAN") || f == QLatin1String("StandardCAN_FD")) {
                        // An identifier above 0x7FF cannot be a standard
                        // frame: it keeps its extended flag.
                        if ((msg.ID & 0x1FFFFFFFu) <= 0x7FF)
                            msg.ID &= ~kExtendedBit;
                        msg.CANFDFlag = f.endsWith(QLatin1String("_FD")) ? 1 : 0;
                        msg.BRSFlag = msg.CANFDFlag && brs ? 1 : 0;
                    } else if (f == QLatin1String("ExtendedCAN") || f == QLatin1String("ExtendedCAN_FD")) {
                        msg.ID |= kExtendedBit;
                        msg.CANFDFlag = f.endsWith(QLatin1String("_FD")) ? 1 : 0;
                        msg.BRSFlag = msg.CANFDFlag && brs ? 1 : 0;
                    } else if (f == QLatin1String("J1939PG")) {
                        msg.ID |= kExtendedBit;
                        msg.CANFDFlag = 0;
                        msg.BRSFlag = 0;
                    }
                }
            }
        }
        if (!ownFormat && haveDefaultFormat) {
            const QString &f = defaultFormat;
            msg.CANFDFlag = (f == QLatin1String("StandardCAN_FD") || f == QLatin1String("ExtendedCAN_FD")) ? 1 : 0;
            msg.BRSFlag = msg.CANFDFlag && brs ? 1 : 0;
            if (f == QLatin1String("ExtendedCAN") || f == QLatin1String("ExtendedCAN_FD")
                || f == QLatin1String("J1939PG"))
                msg.ID |= kExtendedBit;
            // Any other default leaves the extended flag alone: the flag
            // stands when the message statement wrote it or the identifier
            // does not fit 11 bits, and a default must not turn such a
            // message into a standard frame that never matches traffic.
        }
        // Has to come last: a 16-byte message whose format is "StandardCAN" gets CANFDFlag 0
        // above, yet classic CAN carries at most 8 bytes.
        if (msg.Length > 8)
            msg.CANFDFlag = 1;
    }
}

// ------------------------------------------------------------- DBCDecoder

DBCDecoder::DBCDecoder(const QString &fileName, const QString &codecName)
    : FileName(fileName)
    , CodecName(codecName)
{
    if (fileName.isEmpty())
        return; // no file chosen: an empty database, nothing to report
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile()) {
        addProblem(0, QStringLiteral("not a regular file"));
        logProblems();
        return;
    }
    // A missing file has size 0, passes this test and is reported by the open below with the
    // system's reason.
    if (info.size() > kMaxFileBytes) {
        addProblem(0, QStringLiteral("the file has %1 MB; DBC files of more than %2 MB are not read")
                          .arg(info.size() / (1024 * 1024))
                          .arg(kMaxFileBytes / (1024 * 1024)));
        logProblems();
        return;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        addProblem(0, QStringLiteral("cannot open the file: %1").arg(file.errorString()));
        logProblems();
        return;
    }
    // Read at most one byte beyond the limit: a file that grows meanwhile
    // (or a device) cannot make the read unbounded.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes) {
        addProblem(0, QStringLiteral("the file is larger than %1 MB and is not read").arg(kMaxFileBytes / (1024 * 1024)));
        logProblems();
        return;
    }
    // An empty Messages list alone could mean a failed read or an empty database; FileRead marks
    // that the content was obtained.
    FileRead = true;
    parseData(bytes);
    logProblems();
}

// Unlike the constructor it logs nothing; the caller finds the problems in Problems. CodecName is
// set first because the parser reads it.
DBCDecoder DBCDecoder::fromData(const QByteArray &bytes, const QString &codecName)
{
    DBCDecoder db;
    db.CodecName = codecName;
    db.FileRead = true;
    db.parseData(bytes);
    return db;
}

void DBCDecoder::parseData(const QByteArray &bytes)
{
    Messages.clear();
    AttributeDefs.clear();
    {
        // The parser writes into this object through a reference. Its scope ends before the
        // lookups are built, which frees the working tables.
        DBCParser parser(*this);
        parser.run(bytes);
    }
    if (Messages.isEmpty() && !bytes.trimmed().isEmpty())
        addProblem(0, QStringLiteral("no message (BO_) found: the file is not a DBC database or holds no messages"));
    buildLookups();
}

void DBCDecoder::buildLookups()
{
    byId.clear();
    byPgn.clear();
    byId.reserve(Messages.size());
    byPgn.reserve(Messages.size());
    for (int i = 0; i < Messages.size(); ++i) {
        // The mask keeps bit 31 and the 29 identifier bits, so a standard 0x123 and an extended
        // 0x80000123 are different keys. Where two messages share a key the first one stays.
        const uint32_t id = Messages.at(i).ID & 0x9FFFFFFFu;
        if (!byId.contains(id))
            byId.insert(id, i);
        const uint32_t pgn = j1939PGN(Messages.at(i).ID);
        if (!byPgn.contains(pgn))
            byPgn.insert(pgn, i);
    }
}

void DBCDecoder::addProblem(int line, const QString &text)
{
    // Counts every problem, while the list stops at kMaxProblems; logProblems() takes the
    // difference to say how many are not listed.
    ++ProblemCount;
    if (Problems.size() < kMaxProblems)
        Problems.append({line, text});
}

void DBCDecoder::logProblems() const
{
    for (const Problem &p : Problems) {
        if (p.line > 0)
            qWarning().noquote() << QStringLiteral("DBC file %1, line %2: %3").arg(FileName).arg(p.line).arg(p.text);
        else
            qWarning().noquote() << QStringLiteral("DBC file %1: %2").arg(FileName, p.text);
    }
    if (ProblemCount > Problems.size())
        qWarning().noquote() << QStringLiteral("DBC file %1: %2 further problems not listed")
                                    .arg(FileName)
                                    .arg(ProblemCount - Problems.size());
}

QStringList DBCDecoder::problemLines(int max) const
{
    QStringList lines;
    for (const Problem &p : Problems) {
        if (lines.size() >= max)
            break;
        lines << (p.line > 0 ? QStringLiteral("line %1: %2").arg(p.line).arg(p.text) : p.text);
    }
    return lines;
}

bool DBCDecoder::getMessageByName(const QString &messageName, DBC_MESSAGE &out) const
{
    for (const DBC_MESSAGE &m : Messages) {
        if (m.Name == messageName) {
            out = m;
            return true;
        }
    }
    return false;
}

// A message of that name without the signal does not end the search: a later one with the same
// name is tried too. out is written only on success.
bool DBCDecoder::getSignalByName(const QString &messageName, const QString &signalName, DBC_SIGNAL &out) const
{
    for (const DBC_MESSAGE &m : Messages) {
        if (m.Name != messageName)
            continue;
        for (const DBC_SIGNAL &s : m.Signals) {
            if (s.Name == signalName) {
                out = s;
                return true;
            }
        }
    }
    return false;
}

bool DBCDecoder::setMessageByName(const QString &messageName, const DBC_MESSAGE &message)
{
    for (DBC_MESSAGE &m : Messages) {
        if (m.Name == messageName) {
            // The new message may have another identifier, and the lookups are keyed by
            // identifier, so they are rebuilt. setSignalByName() needs no rebuild, since signals
            // are not in them.
            m = message;
            buildLookups();
            return true;
        }
    }
    return false;
}

bool DBCDecoder::setSignalByName(const QString &messageName, const QString &signalName, const DBC_SIGNAL &sig)
{
    for (DBC_MESSAGE &m : Messages) {
        if (m.Name != messageName)
            continue;
        for (DBC_SIGNAL &s : m.Signals) {
            if (s.Name == signalName) {
                s = sig;
                return true;
            }
        }
    }
    return false;
}

// Expects bit 31 set for extended frames; bits 29 and 30 are ignored. Gives -1 when no message
// matches.
int DBCDecoder::findMessageById(uint32_t keyValue) const
{
    return byId.value(keyValue & 0x9FFFFFFFu, -1);
}

int DBCDecoder::findMessageByPGN(uint32_t frameId) const
{
    // The stored key and the request both pass through j1939PGN(), so they compare alike. Several
    // messages with one PGN give the first.
    return byPgn.value(j1939PGN(frameId), -1);
}
