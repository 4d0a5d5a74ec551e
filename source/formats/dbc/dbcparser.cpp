/*
 * Reads the statements of a DBC file into the records of a DBCDecoder. run() takes them from
 * DBCStatementReader one by one, classifies them by keyword, decodes them to text, splits them at
 * blanks and passes the tokens to the handler for that kind. Signals join the message read last,
 * and later statements find messages and signals through hash tables keyed by the identifier as
 * the file wrote it. Attribute values are stored during the loop and applied after it, followed by
 * frame formats, long names and notes. A statement that cannot be read is reported and the loop
 * goes on.
 */
#include "dbcparser.h"

#include "filewords.h"
#include "textlines.h"

#include "dbccoding.h"
#include "dbcdecoder.h"
#include "dbcstatements.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextCodec>

#include <cstring>

namespace {

const uint32_t kExtendedBit = 0x80000000u;
// Kept for the whole run of the program because parseSignalLine() inserts a QStringRef to it among
// the tokens, and such a reference does not own its text.
const QString kColon = QStringLiteral(":");

using Tokens = DBCParser::Tokens;

// The keywords of the statements a DBC file holds besides those the parser
// reads (VERSION, NS_, BS_, BU_, value tables, signal groups, relations,
// environment variables, ...), and the names the NS_ block lists: a file
// with any of them is a DBC file.
bool isSkippedKeyword(const QByteArray &s)
{
    // Keywords that the parser does read stand here too: a bare "CM_" in the NS_ block has no
    // blank after it, so classify() gives Kind::None and this list recognises it.
    static const char *const kKeywords[] = {
        "VERSION", "NS_", "NS_DESC_", "BS_", "BU_", "VAL_TABLE_", "BO_TX_BU_", "EV_", "ENVVAR_DATA_", "EV_DATA_",
        "SGTYPE_", "SGTYPE_VAL_", "BA_DEF_SGTYPE_", "BA_SGTYPE_", "SIG_TYPE_REF_", "SIG_GROUP_", "SIGTYPE_VALTYPE_",
        "BA_DEF_REL_", "BA_REL_", "BA_DEF_DEF_REL_", "BU_SG_REL_", "BU_EV_REL_", "BU_BO_REL_", "CAT_DEF_", "CAT_",
        "FILTER", "SG_MUL_VAL_", "SIG_VALTYPE_", "VAL_", "CM_", "BA_DEF_", "BA_", "BA_DEF_DEF_", "BO_", "SG_"};
    int end = 0;
    while (end < s.size() && s.at(end) != ' ' && s.at(end) != ':')
        ++end;
    if (end == 0)
        return false;
    for (const char *k : kKeywords) {
        // The lengths must agree as well, or "BU_SG_REL_" would already match "BU_".
        if (int(std::strlen(k)) == end && std::memcmp(s.constData(), k, size_t(end)) == 0)
            return true;
    }
    return false;
}

// An unsigned 32-bit number with C base prefixes (0x hex, 0 octal); 0 when
// the text is not one.
uint32_t toU32(const QStringRef &text)
{
    bool ok = false;
    const uint v = text.toUInt(&ok, 0);
    // A number above 4294967295 also gives 0; callers that must tell a written 0 from unreadable
    // text ask isU32() first.
    return ok ? uint32_t(v) : 0;
}

bool isU32(const QStringRef &text)
{
    bool ok = false;
    text.toUInt(&ok, 0);
    return ok;
}

bool isReal(const QStringRef &text)
{
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

// "1+", "0-", ...: byte order 1 (Intel) or 0 (Motorola), then the sign.
bool isByteOrderAndSign(const QStringRef &text)
{
    return text.size() == 2 && (text.at(0) == QLatin1Char('0') || text.at(0) == QLatin1Char('1'))
        && (text.at(1) == QLatin1Char('+') || text.at(1) == QLatin1Char('-'));
}

double toReal(const QStringRef &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : 0.0;
}

QString withoutQuotes(const QStringRef &text)
{
    if (!text.contains(QLatin1Char('"')))
        return text.toString();
    QString s = text.toString();
    s.remove(QLatin1Char('"'));
    return s;
}

// The text of a comment: what lies between its first and its last quote,
// each backslash-escaped quote read as a quote and everything else as
// written (a doubled quote stays doubled), as other DBC tools read it.
QString commentText(const QString &quoted)
{
    // Cuts the first and last characters without looking at them, so the caller must have checked
    // that they are quotes, as parseCommentLine() does. The written text "a \"b\" c" becomes a "b"
    // c.
    QString text = quoted.mid(1, quoted.size() - 2);
    text.replace(QLatin1String("\\\""), QLatin1String("\""));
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
        if (c == QLatin1Char('\\') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
            out += QLatin1Char('"');
            ++i;
        } else if (c != QLatin1Char('"')) {
            out += c;
        }
    }
    return out;
}

// Tokens from `from` on, joined with single blanks: the statement's text
// from that token to its end.
QString joinFrom(const Tokens &tokens, int from)
{
    if (from >= tokens.size())
        return QString();
    // The text is cut by position from the string behind the first token, so the tokens from
    // `from` on must be views of that same string. Blanks inside quoted text come back as they
    // stood in it.
    const QStringRef &first = tokens.at(from);
    const QStringRef &last = tokens.last();
    return first.string()->mid(first.position(), last.position() + last.size() - first.position());
}

// The value written at token `at`: a quoted text that the blank split cut
// apart is joined again (quotes kept); anything else is the token itself.
QString valueToken(const Tokens &tokens, int at)
{
    const QStringRef &first = tokens.at(at);
    // A token that is a lone quote opens a text beginning with a blank, hence the size test. The
    // tokens "my, long and name" come back as "my long name"; without a closing quote the value
    // runs to the last token. The caller makes sure that `at` is a valid index.
    if (!first.startsWith(QLatin1Char('"')) || (first.size() > 1 && first.endsWith(QLatin1Char('"'))))
        return first.toString();
    int end = at;
    for (int i = at + 1; i < tokens.size(); ++i) {
        end = i;
        if (tokens.at(i).endsWith(QLatin1Char('"')))
            break;
    }
    const QStringRef &last = tokens.at(end);
    return first.string()->mid(first.position(), last.position() + last.size() - first.position());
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
        // An escaped quote must not switch inQuote, or the semicolon in "a\"; b" would be taken
        // for a terminator.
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

// Splits `text` at any of the separator characters, after removing every
// character of `drop`, into at most `max` parts; returns the part count.
// Without anything to drop the parts refer into `text`; otherwise into
// `scratch`.
int splitParts(const QStringRef &text, const char *separators, const char *drop, QStringRef *parts, int max,
               QString &scratch)
{
    QStringRef s = text;
    bool needsDrop = false;
    for (const char *d = drop; *d; ++d) {
        if (text.contains(QLatin1Char(*d)))
            needsDrop = true;
    }
    if (needsDrop) {
        // The parts then point into `scratch`, so it must outlive them; parseSignalLine() uses one
        // scratch for several calls and reads the parts before the next call.
        scratch = text.toString();
        for (const char *d = drop; *d; ++d)
            scratch.remove(QLatin1Char(*d));
        s = QStringRef(&scratch);
    }
    int n = 0;
    int start = 0;
    // The loop runs one past the end so that the last part is closed as well. With the separators
    // "|@ " the text 0|16@1+ gives 0, 16 and 1+. Once `max` parts are found the rest of the text
    // is left out.
    for (int i = 0; i <= s.size() && n < max; ++i) {
        const ushort u = i < s.size() ? s.at(i).unicode() : 0;
        // strchr() also finds the zero that ends `separators`, so a zero character is ruled out
        // first.
        const bool sep = u != 0 && u < 128 && std::strchr(separators, char(u));
        if (i == s.size() || sep) {
            parts[n++] = s.mid(start, i - start);
            start = i + 1;
        }
    }
    return n;
}

// Indexed by int(kind) in run(), so the order of the names must follow the values of
// DBCParser::Kind.
const char *kindName(int kind)
{
    static const char *const names[] = {"statement",
                                        "message (BO_)",
                                        "signal (SG_)",
                                        "comment (CM_)",
                                        "value description (VAL_)",
                                        "signal value type (SIG_VALTYPE_)",
                                        "attribute default (BA_DEF_DEF_)",
                                        "attribute definition (BA_DEF_)",
                                        "attribute value (BA_)",
                                        "extended multiplexing (SG_MUL_VAL_)"};
    return names[kind];
}

} // namespace

DBCParser::DBCParser(DBCDecoder &db, const QByteArray &encoding)
    : db(db)
{
    codec = QTextCodec::codecForName(encoding);
    if (!codec) {
        db.addProblem(0, tr("没有%1文本编码，文件按UTF-8读取")
                             .arg(QString::fromLatin1(encoding)));
        codec = QTextCodec::codecForName("UTF-8");
    }
    // 106 is the registered MIB number of UTF-8. Asking the codec instead of the name makes the
    // fallback above count as UTF-8 too.
    utf8 = codec->mibEnum() == 106;
}

DBCParser::Kind DBCParser::classify(const QByteArray &s)
{
    // Needs a blank right after the keyword: "BA_DEF_ ..." therefore does not pass as BA_, and the
    // order of the tests below does not matter. The size test comes first because it bounds both
    // the index and the comparison.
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
        if (is("SG_MUL_VAL_", 11))
            return Kind::MuxValue;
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

void DBCParser::run(const QByteArray &data)
{
    // A UTF-8 file that ends inside a character was cut short there.
    if (utf8) {
        // Faults of other kinds are passed over here; decode() reports undecodable bytes with the
        // line of the first statement that has them.
        for (const TextLines::LineFault &f : TextLines::faults(data, false)) {
            if (f.fault == TextLines::Fault::Cut)
                db.addProblem(f.line, FileLineErrors::cutShort());
        }
    }
    DBCStatementReader reader(data);
    DBCStatement st;
    QByteArray simplified;
    QString text;
    // Views into `text`, so they hold until the next decode() fills it again; the handlers copy
    // what they keep.
    Tokens tokens;
    QByteArray clean;
    while (reader.next(st)) {
        if (st.strayQuote)
            db.addProblem(st.line, tr("引号中的文本没有结束，只读取这一行"));
        if (std::memchr(st.begin, 0, size_t(st.end - st.begin))) {
            // Zero bytes belong to no DBC text: dropped, and said so.
            clean = QByteArray(st.begin, int(st.end - st.begin));
            clean.replace('\0', QByteArray());
            // Reported before problemsBefore is taken below, so this alone does not keep the
            // statement out of ValidStatements. The stray-quote report above works the same way.
            db.addProblem(st.line, tr("已忽略语句中的零字节"));
            DBCStatementReader::simplify(clean.constData(), clean.constData() + clean.size(), simplified);
        } else {
            DBCStatementReader::simplify(st.begin, st.end, simplified);
        }
        const Kind kind = classify(simplified);
        if (kind == Kind::None) {
            if (isSkippedKeyword(simplified))
                ++db.ValidStatements;
            else if (!simplified.isEmpty())
                db.addProblem(st.line, tr("这一行不是DBC语句，已跳过"));
            continue;
        }
        // Valid: read without a problem, or it gave a message or signal.
        const int problemsBefore = db.ProblemCount;
        const int messagesBefore = db.Messages.size();
        const int signalsBefore = db.Messages.isEmpty() ? 0 : db.Messages.last().Signals.size();
        decode(simplified, st.line, text);
        // Done before the split, since a ";" left on the last token would make "8;" fail as a
        // number.
        removeTerminators(text);
        if (kind == Kind::AttrValue) {
            // Applied after the last statement.
            if (!attributeValueReadable(text)) {
                db.addProblem(st.line, tr("属性值（BA_）语句不完整，已跳过"));
            } else {
                // Counted as valid for being complete; whether the name and the object exist is
                // settled in applyAttributeValues(), when the definitions and messages of the
                // whole file are known.
                attributeValues.append({st.line, text});
                ++db.ValidStatements;
            }
            continue;
        }
        tokens = text.splitRef(QLatin1Char(' '), Qt::KeepEmptyParts);
        // The least number of tokens a statement of that kind can do with: SG_ Name : 0|8@1+ (1,0)
        // [0|255] "km" makes 7. The handlers rely on it when they index the first tokens.
        const int needed = kind == Kind::Signal ? 7
            : (kind == Kind::AttrDef || kind == Kind::AttrDefault) ? 3
            : kind == Kind::Comment ? 2
            : kind == Kind::MuxValue ? 5 : 4;
        if (tokens.size() < needed) {
            db.addProblem(st.line,
                          tr("%1语句不完整，已跳过").arg(QLatin1String(kindName(int(kind)))));
            // The signals after a lost message would otherwise be added to the message before it.
            if (kind == Kind::Message)
                signalsRejected = true;
            continue;
        }
        switch (kind) {
        case Kind::Message:
            parseMessageLine(tokens, st.line);
            break;
        case Kind::Signal:
            parseSignalLine(tokens, st.line);
            break;
        case Kind::Comment:
            parseCommentLine(tokens, st.line);
            break;
        case Kind::MuxValue:
            parseMuxValueLine(tokens, st.line);
            break;
        case Kind::ValueDesc:
            parseValueDescLine(tokens, st.line);
            break;
        case Kind::ValueType:
            parseValueTypeLine(tokens, st.line);
            break;
        case Kind::AttrDef:
            parseAttrDefLine(tokens, st.line);
            break;
        case Kind::AttrDefault:
            parseAttrDefaultLine(tokens);
            break;
        default:
            break;
        }
        // A message or signal that was added counts even when the handler reported something about
        // it, such as a duplicate identifier.
        if (db.ProblemCount == problemsBefore || db.Messages.size() > messagesBefore
            || (!db.Messages.isEmpty() && db.Messages.last().Signals.size() > signalsBefore))
            ++db.ValidStatements;
    }
    // The order matters: this call fills the Attributes lists and node names that the next two
    // read, and the notes look at the finished records.
    applyAttributeValues();
    applyAttributes();
    applyLongNames();
    noteDifferences();
}

void DBCParser::noteDifferences()
{
    int openRanges = 0, partial = 0;
    for (const DBC_MESSAGE &msg : qAsConst(db.Messages)) {
        // Found in a pass of its own, because the signal with a switch name may stand after the
        // one being counted.
        bool extended = false;
        for (const DBC_SIGNAL &s : msg.Signals)
            extended = extended || !s.MuxSwitchName.isEmpty();
        for (const DBC_SIGNAL &s : msg.Signals) {
            if (s.RangeComputed)
                ++openRanges;
            if (extended && s.MuxType == 1 && s.MuxSwitchName.isEmpty())
                ++partial;
        }
    }
    if (openRanges)
        db.Notes << QCoreApplication::translate("DBCNotes", "%1 个信号的范围为 [0|0]（未给出）：按原始值范围（有符号时为补码范围）经系数和偏移计算（canmatrix 保留 0..0）")
                        .arg(openRanges);
    if (partial)
        db.Notes << QCoreApplication::translate("DBCNotes", "%1 个多路信号在使用 SG_MUL_VAL_ 的报文中没有自己的 SG_MUL_VAL_：按报文的多路开关和其 m 值解码（canmatrix 不解码）")
                        .arg(partial);
    if (db.TextEncoding != QLatin1String("UTF-8"))
        db.Notes << QCoreApplication::translate("DBCNotes", "文件不是 UTF-8 编码，按 %1 读取").arg(db.TextEncoding);
}

bool DBCParser::decode(const QByteArray &bytes, int line, QString &text)
{
    bool ascii = true;
    for (const char c : bytes) {
        if (uchar(c) >= 0x80 || c == 0) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        text = QString::fromLatin1(bytes);
        return true;
    }
    int size = bytes.size();
    if (utf8) {
        const int zero = bytes.indexOf('\0');
        if (zero >= 0)
            size = zero;
    }
    QTextCodec::ConverterState state;
    text = codec->toUnicode(bytes.constData(), size, &state);
    // One report stands for the file; a wrong encoding could otherwise fill Problems with an entry
    // per statement.
    if (state.invalidChars > 0 && !encodingReported) {
        encodingReported = true;
        db.addProblem(line, utf8 ? tr("文本不是有效的UTF-8（文件是否为GBK编码？），无法读取的字符已替换")
                                 : tr("文本不是有效的GBK（文件是否为UTF-8编码？），无法读取的字符已替换"));
    }
    return true;
}

int DBCParser::messageIndex(uint32_t key) const
{
    // The identifier as the message statement wrote it; files that name an
    // extended message without (or with) its flag bit are matched too.
    int at = messageTable.value(key, -1);
    // The exact number is tried first, so 0x100 and 0x80000100 stay apart when the file defines
    // both. The flipped bit is tried when that fails: 0x18FEF100 then finds 0x98FEF100.
    if (at < 0)
        at = messageTable.value(key ^ kExtendedBit, -1);
    return at;
}

DBC_SIGNAL *DBCParser::resolveSignal(uint32_t key, const QStringRef &name)
{
    int at = messageTable.value(key, -1);
    uint32_t k = key;
    if (at < 0) {
        // Remembers which form of the key matched, because signalTable is filled under the number
        // the message statement wrote.
        k = key ^ kExtendedBit;
        at = messageTable.value(k, -1);
    }
    if (at < 0)
        return nullptr;
    const auto table = signalTable.constFind(k);
    if (table == signalTable.constEnd())
        return nullptr;
    const int pos = table->value(name.toString(), -1);
    DBC_MESSAGE &msg = db.Messages[at];
    if (pos < 0 || pos >= msg.Signals.size())
        return nullptr;
    // Points into the message's own list, so use it before signals or messages are added.
    return &msg.Signals[pos];
}

void DBCParser::parseMessageLine(Tokens &t, int line)
{
    if (!isU32(t.at(1))) {
        db.addProblem(line, tr("报文标识符%1不是数字，已跳过该报文及其信号")
                                .arg(t.at(1).left(40).toString()));
        signalsRejected = true;
        return;
    }
    const uint32_t n = toU32(t.at(1));
    QString name = t.at(2).toString();
    // Both "Name: 8" and "Name : 8" leave the data length at token 3.
    if (name.contains(QLatin1Char(':')))
        name.remove(QLatin1Char(':'));
    else if (t.size() > 3 && t.at(3).contains(QLatin1Char(':')))
        t.remove(3);
    if (name.isEmpty()) {
        db.addProblem(line, tr("已跳过没有名称的报文及其信号"));
        signalsRejected = true;
        return;
    }
    // Asked again because a colon token may just have been removed: "BO_ 100 Name :" has four
    // tokens before and three after.
    if (t.size() < 4) {
        db.addProblem(line, tr("报文（BO_）语句不完整，已跳过"));
        signalsRejected = true;
        return;
    }
    if (!isU32(t.at(3))) {
        db.addProblem(line, tr("报文%1：数据长度%2不是数字，已跳过该报文及其信号")
                                .arg(name, t.at(3).left(40).toString()));
        signalsRejected = true;
        return;
    }
    // From here on the message is kept, so the signals that follow may join it; the returns above
    // leave the flag set.
    signalsRejected = false;

    DBC_MESSAGE msg;
    msg.Name = name;
    // 2048 is the first number that does not fit 11 bits: 2047 stays a standard identifier, 2048
    // becomes 0x80000800 even without the flag in the file.
    msg.ID = n < 2048 ? n : (n | kExtendedBit);
    const uint32_t length = toU32(t.at(3));
    msg.Length = uint8_t(length & 0xFF);
    if (length > 64)
        db.addProblem(line, tr("报文%1有%2个数据字节，一帧最多64个").arg(name).arg(length));
    if (t.size() > 4)
        msg.Sender = t.at(4).toString();
    // More than 8 data bytes need CAN FD; applyAttributes() may change the flag later and restores
    // it for such lengths.
    msg.CANFDFlag = msg.Length > 8 ? 1 : 0;

    // The tables use the number as written, not msg.ID, whose extended flag may have been added
    // above or may change in applyAttributes().
    const uint32_t key = n;
    if (messageTable.contains(key)) {
        db.addProblem(line, tr("报文标识符%1重复定义（首次定义在第%2行）")
                                .arg(n)
                                .arg(messageLine.value(key)));
    } else {
        messageTable.insert(key, db.Messages.size());
        messageLine.insert(key, line);
    }
    db.Messages.append(msg);
    // Runs parallel to db.Messages: entry i is the written number of message i.
    messageKeys.append(key);
}

void DBCParser::parseSignalLine(Tokens &t, int line)
{
    if (db.Messages.isEmpty() || signalsRejected) {
        db.addProblem(line, db.Messages.isEmpty()
                                ? tr("已跳过第一个报文之前的信号")
                                : tr("已跳过无法读取的报文的信号"));
        return;
    }
    // "SG_ Name: ..." writes the colon against the name; read it as if a
    // blank stood between them.
    if (t.at(1).size() > 1 && t.at(1).endsWith(QLatin1Char(':')) && t.at(1).count(QLatin1Char(':')) == 1) {
        // Turns "Speed:" into "Speed" and ":", which brings the layout to token 3 as in the spaced
        // form. The new token refers to kColon, not to the statement text.
        t[1] = t.at(1).left(t.at(1).size() - 1);
        t.insert(2, QStringRef(&kColon));
    }
    DBC_SIGNAL sig;
    sig.Name = t.at(1).toString();
    if (sig.Name.isEmpty()) {
        db.addProblem(line, tr("已跳过没有名称的信号"));
        return;
    }

    QStringRef indicator = t.at(2);
    QString scratch;
    if (indicator.contains(QLatin1Char(':'))) {
        scratch = indicator.toString().remove(QLatin1Char(':'));
        indicator = QStringRef(&scratch);
    } else if (t.size() > 3 && t.at(3).contains(QLatin1Char(':'))) {
        // "m3 :" is two tokens; with the colon gone the layout again stands at token 3.
        t.remove(3);
    }
    // Tested before the capital M, since "m3M" contains both. It gives MuxType 1, MuxIsSwitch 1
    // and MuxValue 3, while a plain "M" gives MuxType 2.
    if (indicator.contains(QLatin1Char('m'))) {
        // "m3", or "m3M": multiplexed, and a switch itself.
        sig.MuxType = 1;
        sig.MuxIsSwitch = indicator.contains(QLatin1Char('M')) ? 1 : 0;
        QString value = indicator.toString();
        value.remove(QLatin1Char('m'));
        value.remove(QLatin1Char('M'));
        sig.MuxValue = uint16_t(toU32(QStringRef(&value)) & 0xFFFF);
    } else if (indicator.contains(QLatin1Char('M'))) {
        sig.MuxType = 2;
    }

    QStringRef parts[3];
    QString partScratch;
    bool layoutUnread = false; // said once: its 0 bits are not said again
    if (t.size() > 3) {
        // start|length@order sign
        if (splitParts(t.at(3), "|@ ", "", parts, 3, partScratch) >= 3 && isU32(parts[0]) && isU32(parts[1])
            && isByteOrderAndSign(parts[2])) {
            sig.StartBit = uint16_t(toU32(parts[0]) & 0xFFFF);
            sig.Length = uint16_t(toU32(parts[1]) & 0xFFFF);
            const QStringRef &order = parts[2];
            if (order.contains(QLatin1Char('0'))) {
                sig.ByteOrder = 0;
                // Needs Length, which is therefore read first. The start bit as written is
                // replaced by what motorolaStartBit() makes of it.
                sig.StartBit = motorolaStartBit(sig.StartBit, sig.Length);
            }
            if (order.contains(QLatin1Char('1')))
                sig.ByteOrder = 1;
            if (order.contains(QLatin1Char('+')))
                sig.IsSigned = 0;
            if (order.contains(QLatin1Char('-')))
                sig.IsSigned = 1;
        } else {
            db.addProblem(line, tr("信号%1没有可读取的位布局").arg(sig.Name));
            layoutUnread = true;
        }
    }
    // "(0.1,-40)" gives factor 0.1 and offset -40. Both parts must read as numbers before anything
    // is stored, so half a pair is not used.
    if (t.size() > 4 && splitParts(t.at(4), ",", "()", parts, 2, partScratch) >= 2 && isReal(parts[0])
        && isReal(parts[1])) {
        sig.Factor = toReal(parts[0]);
        sig.Offset = toReal(parts[1]);
    } else if (t.size() > 4) {
        db.addProblem(line, tr("信号%1没有可读取的系数和偏移量，使用1和0").arg(sig.Name));
    }
    if (t.size() > 5 && splitParts(t.at(5), "|", "[]", parts, 2, partScratch) >= 2 && isReal(parts[0])
        && isReal(parts[1])) {
        sig.Min = toReal(parts[0]);
        sig.Max = toReal(parts[1]);
        // Equal limits such as [0|0] give no range, so one is computed. It rests on layout, sign,
        // factor and offset, which must be set by now; RangeComputed lets noteDifferences() count
        // these signals.
        if (sig.Min == sig.Max) {
            applyDefaultRange(sig);
            sig.RangeComputed = 1;
        }
    } else if (t.size() > 5) {
        db.addProblem(line, tr("信号%1没有可读取的范围").arg(sig.Name));
    }
    int collectedFrom = -1;
    int afterUnit = 7; // the receivers follow the unit
    // A unit may hold blanks and so spread over tokens: "deg opens it and C" closes it, and the
    // text between is cut from the statement. A token with two quotes is a whole unit, also when
    // it is empty. If the first token has no quote there is no unit, and afterUnit stays 7.
    for (int i = 6; i < t.size(); ++i) {
        const QStringRef &token = t.at(i);
        const int quotes = token.count(QLatin1Char('"'));
        if (quotes == 2) {
            sig.Unit = withoutQuotes(token);
            afterUnit = i + 1;
            break;
        }
        if (quotes == 1) {
            if (collectedFrom < 0) {
                collectedFrom = i;
                continue;
            }
            const QStringRef &first = t.at(collectedFrom);
            sig.Unit = withoutQuotes(QStringRef(first.string(), first.position(),
                                                token.position() + token.size() - first.position()));
            afterUnit = i + 1;
            break;
        }
        if (collectedFrom < 0)
            break;
    }
    // Every receiver: "A,B", "A, B" and "A B" all name two.
    for (int i = afterUnit; i < t.size(); ++i) {
        for (const QString &r : t.at(i).toString().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString name = r.trimmed();
            if (!name.isEmpty())
                sig.Receivers << name;
        }
    }

    DBC_MESSAGE &msg = db.Messages.last();
    // The pseudo-message of signals that belong to no frame (its
    // identifier has bit 30 set) has no data bytes to lie in.
    const bool pseudo = msg.ID & 0x40000000u;
    if (layoutUnread) {
        // Said above.
    } else if (sig.Length == 0 || sig.Length > 64) {
        db.addProblem(line, tr("信号%1有%2位，信号为1到64位").arg(sig.Name).arg(sig.Length));
    } else if (!pseudo && msg.Length <= 64 && !signalFitsFrame(sig, msg.Length)) {
        // Lengths above 64 bytes were reported with the message and are not held against its
        // signals again.
        db.addProblem(line, tr("信号%1超出报文%3的%2个数据字节，帧外的位读作0")
                                .arg(sig.Name)
                                .arg(msg.Length)
                                .arg(msg.Name));
    }

    // Filed under the written number, as resolveSignal() expects. Of two signals with one name the
    // first keeps the entry, and the size before the append is the index of the new signal.
    QHash<QString, int> &names = signalTable[messageKeys.last()];
    if (!names.contains(sig.Name))
        names.insert(sig.Name, msg.Signals.size());
    msg.Signals.append(sig);
}

void DBCParser::parseCommentLine(const Tokens &t, int line)
{
    // CM_ [BU_ <node> | BO_ <id> | SG_ <id> <signal> | EV_ <variable>] "<text>"
    const QStringRef &object = t.at(1);
    // Index of the first token of the text: CM_ SG_ 100 Speed "..." has it at 4, a network comment
    // at 1.
    int textAt = 1;
    if (object == QLatin1String("BU_") || object == QLatin1String("EV_"))
        textAt = 3;
    else if (object == QLatin1String("BO_"))
        textAt = 3;
    else if (object == QLatin1String("SG_"))
        textAt = 4;
    const QString text = textAt < t.size() ? joinFrom(t, textAt) : QString();
    // The size test refuses a lone quote, which both starts and ends with one; commentText()
    // relies on two.
    if (text.size() < 2 || !text.startsWith(QLatin1Char('"')) || !text.endsWith(QLatin1Char('"'))) {
        db.addProblem(line, tr("无法读取的注释（CM_）：%1之后应为带引号的文本")
                                .arg(textAt == 1 ? QStringLiteral("CM_") : joinFrom(t, 1).left(40)));
        return;
    }
    if ((object == QLatin1String("BO_") || object == QLatin1String("SG_")) && !isU32(t.at(2))) {
        db.addProblem(line, tr("无法读取的注释（CM_）：报文标识符%1不是数字")
                                .arg(t.at(2).left(40).toString()));
        return;
    }
    if (textAt == 1) {
        db.Comment = commentText(text);
    } else if (object == QLatin1String("BO_")) {
        // A comment for an unknown message is dropped without a report, and a second one for the
        // same message replaces the first.
        const int at = messageIndex(toU32(t.at(2)));
        if (at >= 0)
            db.Messages[at].Comment = commentText(text);
    } else if (object == QLatin1String("SG_")) {
        if (DBC_SIGNAL *sig = resolveSignal(toU32(t.at(2)), t.at(3)))
            sig->Comment = commentText(text);
    }
    // Node and environment-variable comments have no place here.
}

void DBCParser::parseMuxValueLine(const Tokens &t, int line)
{
    // SG_MUL_VAL_ <message id> <signal> <switch> <from>-<to>[, <from>-<to>...]
    DBC_SIGNAL *sig = resolveSignal(toU32(t.at(1)), t.at(2));
    if (!sig) {
        db.addProblem(line, tr("扩展多路复用指定的报文%2的信号%1没有定义")
                                .arg(t.at(2).toString(), t.at(1).toString()));
        return;
    }
    QList<QPair<uint64_t, uint64_t>> ranges;
    // Joined again because blanks after the commas split the list: "0-3, 5-5" is two tokens and
    // gives the ranges 0 to 3 and 5 to 5.
    const QString list = joinFrom(t, 4);
    for (const QString &part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList ends = part.trimmed().split(QLatin1Char('-'));
        bool okA = false, okB = false;
        const qulonglong a = ends.value(0).trimmed().toULongLong(&okA);
        // A part without exactly one dash leaves okB false and is reported below, as is a range
        // that runs backwards.
        const qulonglong b = ends.size() == 2 ? ends.value(1).trimmed().toULongLong(&okB) : 0;
        if (!okA || !okB || b < a) {
            db.addProblem(line, tr("信号%1的扩展多路复用：无法读取的数值范围“%2”")
                                    .arg(sig->Name, part.trimmed()));
            continue;
        }
        ranges.append(qMakePair(uint64_t(a), uint64_t(b)));
    }
    if (sig->MuxType != 1) {
        db.addProblem(line, tr("信号%1有扩展多路复用，但它不是多路复用信号").arg(sig->Name));
        return;
    }
    sig->MuxSwitchName = t.at(3).toString();
    sig->MuxRanges = ranges;
}

// Value-description pairs: a value, then its quoted text. `bad` gets the
// first value that is no number, or text left without its quotes.
static QStringList parseValueDescriptions(const QString &text, QString *bad)
{
    QStringList entries;
    QString value;
    QString desc;
    bool inQuote = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!inQuote) {
            if (c == QLatin1Char('"')) {
                inQuote = true;
                // The value is complete once its text opens, so it is checked here. A quote with
                // no value before it is reported too, since empty text is no number.
                if (bad->isEmpty() && !isReal(QStringRef(&value)))
                    *bad = value.isEmpty() ? DBCParser::tr("没有数值的文本") : value;
            } else if (c != QLatin1Char(' ')) {
                value += c;
            }
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
            desc += QLatin1Char('"');
            ++i;
        } else if (c == QLatin1Char('"')) {
            // For 0 "Off" 1 "On" two entries result, made of the number as formatGeneral() writes
            // it, a dash and the text. Clearing `value` afterwards marks the pair as finished.
            entries << formatGeneral(toReal(QStringRef(&value))) + QStringLiteral(" - ") + desc;
            value.clear();
            desc.clear();
            inQuote = false;
        } else {
            desc += c;
        }
    }
    // Catches a value with no text after it and also a text whose closing quote is absent, because
    // `value` is cleared at the closing quote.
    if (bad->isEmpty() && !value.isEmpty())
        *bad = value;
    return entries;
}

void DBCParser::parseValueDescLine(const Tokens &t, int line)
{
    // Value descriptions of environment variables name no message (and
    // begin one token earlier).
    const bool signalValues = isU32(t.at(1));
    QString bad;
    // VAL_ 100 Gear 0 "P" has its pairs from token 3, VAL_ EnvName 0 "P" from token 2.
    const QStringList entries = parseValueDescriptions(joinFrom(t, signalValues ? 3 : 2), &bad);
    if (!bad.isEmpty()) {
        db.addProblem(line, tr("无法读取%1的值描述（VAL_）：“%2”不是数值，已跳过该语句")
                                .arg(t.at(signalValues ? 2 : 1).left(40).toString(), bad.left(40)));
        return;
    }
    if (!signalValues)
        return;
    if (DBC_SIGNAL *sig = resolveSignal(toU32(t.at(1)), t.at(2)))
        sig->ValueDescs = entries;
}

void DBCParser::parseValueTypeLine(const Tokens &t, int line)
{
    // Joined without blanks so that "Speed : 1", "Speed: 1" and "Speed :1" become "Speed:1".
    QString rest;
    for (int i = 2; i < t.size(); ++i)
        rest += t.at(i);
    const QVector<QStringRef> parts = rest.splitRef(QLatin1Char(':'));
    if (!isU32(t.at(1)) || parts.size() != 2 || parts.at(0).isEmpty() || !isU32(parts.at(1))) {
        db.addProblem(line, tr("无法读取的信号值类型（SIG_VALTYPE_）语句已跳过"));
        return;
    }
    if (DBC_SIGNAL *sig = resolveSignal(toU32(t.at(1)), parts.at(0))) {
        const uint32_t type = toU32(parts.at(1));
        // In DBC files 1 marks a 32-bit float and 2 a 64-bit one; another number leaves the signal
        // an integer.
        sig->ValueType = type == 1 ? 1 : type == 2 ? 2 : 0;
    }
}

void DBCParser::parseAttrDefLine(const Tokens &t, int line)
{
    DBC_ATTRIBUTE def;
    int nameAt = 1;
    const QStringRef &object = t.at(1);
    if (object == QLatin1String("SG_") || object == QLatin1String("BO_") || object == QLatin1String("BU_")
        || object == QLatin1String("EV_")) {
        def.ObjectType = object.toString();
        nameAt = 2;
    } else {
        def.ObjectType = QStringLiteral(" ");
    }
    if (nameAt >= t.size())
        return;
    def.Name = withoutQuotes(t.at(nameAt));
    def.ValueType = nameAt + 1 < t.size() ? t.at(nameAt + 1).toString() : QString();
    const QString &type = def.ValueType;
    // Given up before it reaches attributeTable, so this statement defines nothing, and values of
    // that name are passed over unless another statement defines it.
    if (type != QLatin1String("INT") && type != QLatin1String("HEX") && type != QLatin1String("FLOAT")
        && type != QLatin1String("STRING") && type != QLatin1String("ENUM")) {
        db.addProblem(line, tr("%1的属性定义（BA_DEF_）：未知的值类型%2，已跳过该语句")
                                .arg(def.Name.left(40), type.left(40)));
        return;
    }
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
                if (c == QLatin1Char('"')) {
                    // Added at the closing quote, even when empty, so the positions stay true to
                    // the indexes that values use: "No","","Yes" keeps Yes at 2. Commas outside
                    // quotes are ignored.
                    if (inQuote)
                        def.EnumValues << current;
                    current.clear();
                    inQuote = !inQuote;
                } else if (inQuote) {
                    current += c;
                }
            }
        } else {
            def.EnumValues = t.at(nameAt + 2).toString().split(QLatin1Char(','));
        }
    }
    // The first definition of a name wins; the table gives its position in db.AttributeDefs, which
    // therefore must not be reordered.
    if (!attributeTable.contains(def.Name)) {
        attributeTable.insert(def.Name, db.AttributeDefs.size());
        db.AttributeDefs.append(def);
    }
}

void DBCParser::parseAttrDefaultLine(const Tokens &t)
{
    const int at = attributeTable.value(withoutQuotes(t.at(1)), -1);
    if (at >= 0)
        db.AttributeDefs[at].Value = valueToken(t, 2).remove(QLatin1Char('"'));
}

// BA_ "<name>" [BU_ <node> | BO_ <id> | SG_ <id> <signal> | EV_ <variable>] <value>
bool DBCParser::attributeValueReadable(const QString &text) const
{
    const Tokens t = text.splitRef(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (t.size() < 3)
        return false;
    const QStringRef &object = t.at(2);
    // BA_ "GenMsgCycleTime" BO_ 100 20 makes five tokens, and the signal form has one more for the
    // signal name. These counts let applyAttributeValues() reach the value token.
    if (object == QLatin1String("BO_"))
        return t.size() >= 5 && isU32(t.at(3));
    if (object == QLatin1String("SG_"))
        return t.size() >= 6 && isU32(t.at(3));
    if (object == QLatin1String("BU_") || object == QLatin1String("EV_"))
        return t.size() >= 5;
    return true;
}

bool DBCParser::numberOrNamed(const DBC_ATTRIBUTE &attr, const QString &owner, int line)
{
    const QString &type = attr.ValueType;
    if (type != QLatin1String("INT") && type != QLatin1String("HEX") && type != QLatin1String("FLOAT"))
        return true;
    const QStringRef value(&attr.Value);
    if (isReal(value) || isU32(value))
        return true;
    db.addProblem(line, tr("%1的属性%2：值“%3”不是数字，不使用该值").arg(owner, attr.Name, attr.Value.left(40)));
    return false;
}

void DBCParser::applyAttributeValues()
{
    for (const AttrValueLine &entry : qAsConst(attributeValues)) {
        const Tokens t = entry.text.splitRef(QLatin1Char(' '), Qt::KeepEmptyParts);
        if (t.size() < 3)
            continue;
        const int def = attributeTable.value(withoutQuotes(t.at(1)), -1);
        if (def < 0)
            continue;
        // A copy of the definition, so the entry stored with a message or signal carries its type
        // and enumeration texts as well; the default in it is overwritten by the value.
        DBC_ATTRIBUTE attr = db.AttributeDefs.at(def);
        if (t.at(2) == QLatin1String("BU_")) {
            if (t.size() >= 5 && attr.Name == QLatin1String("SystemNodeLongSymbol"))
                nodeLongNames.insert(t.at(3).toString(), unquoteText(valueToken(t, 4)));
            continue;
        }
        if (t.at(2) == QLatin1String("BO_")) {
            if (t.size() < 5)
                continue;
            const int at = messageIndex(toU32(t.at(3)));
            if (at < 0)
                continue;
            // valueToken() keeps the quotes of a text, which applyLongNames() removes when it
            // reads the name.
            attr.Value = valueToken(t, 4);
            if (!numberOrNamed(attr, tr("报文%1").arg(db.Messages.at(at).Name), entry.line))
                continue;
            db.Messages[at].Attributes.append(attr);
        } else if (t.at(2) == QLatin1String("SG_")) {
            if (t.size() < 6)
                continue;
            DBC_SIGNAL *sig = resolveSignal(toU32(t.at(3)), t.at(4));
            if (!sig)
                continue;
            attr.Value = valueToken(t, 5);
            if (!numberOrNamed(attr, tr("信号%1").arg(sig->Name), entry.line))
                continue;
            sig->Attributes.append(attr);
            sig->RawValue = toU32(QStringRef(&attr.Value));
        }
    }
}

void DBCParser::applyLongNames()
{
    // Names longer than 32 characters are written cut, with the whole name
    // in an attribute; the whole name is the name.
    const auto longName = [](const QList<DBC_ATTRIBUTE> &attrs, const char *which, QString *out) {
        // Takes the first attribute of that name with a text in it; without one `out` keeps its
        // value, so the short name stays.
        for (const DBC_ATTRIBUTE &a : attrs) {
            if (a.Name == QLatin1String(which)) {
                const QString v = unquoteText(a.Value);
                if (!v.isEmpty()) {
                    *out = v;
                    return true;
                }
            }
        }
        return false;
    };
    const auto node = [this](QString &name) {
        const auto it = nodeLongNames.constFind(name);
        if (it != nodeLongNames.constEnd() && !it->isEmpty())
            name = *it;
    };
    for (DBC_MESSAGE &msg : db.Messages) {
        longName(msg.Attributes, "SystemMessageLongSymbol", &msg.Name);
        node(msg.Sender);
        QHash<QString, QString> renamed;
        for (DBC_SIGNAL &sig : msg.Signals) {
            QString name = sig.Name;
            if (longName(sig.Attributes, "SystemSignalLongSymbol", &name)) {
                renamed.insert(sig.Name, name);
                sig.Name = name;
            }
            for (QString &r : sig.Receivers)
                node(r);
        }
        if (!renamed.isEmpty()) {
            // A second pass, since a switch may stand after the signals that refer to it.
            // SG_MUL_VAL_ names it by its short name, so a switch name left unchanged would match
            // no signal.
            for (DBC_SIGNAL &sig : msg.Signals) {
                if (!sig.MuxSwitchName.isEmpty())
                    sig.MuxSwitchName = renamed.value(sig.MuxSwitchName, sig.MuxSwitchName);
            }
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
            // A default may be a number, taken as an index: with the texts StandardCAN and
            // ExtendedCAN the default 1 gives ExtendedCAN. An index outside the list gives no
            // default format.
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
                const double v = toReal(QStringRef(&a.Value));
                // The range test comes before the cast because converting a double outside the
                // range of uint32_t is undefined in C++. 100.7 becomes 100, -1 becomes 0.
                msg.CycleTime = v >= 0 && v < 4294967296.0 ? uint32_t(v) : 0;
            } else if (a.Name == QLatin1String("VFrameFormat") && a.ValueType == QLatin1String("ENUM")) {
                bool ok = false;
                const int index = a.Value.toInt(&ok, 10);
                if (ok && index >= 0 && index < a.EnumValues.size()) {
                    // Set before the text is looked at, so a format outside the table still keeps
                    // the default away.
                    ownFormat = true;
                    const QString &f = a.EnumValues.at(index);
                    // Frame-format table; other texts change nothing.
                    if (f == QLatin1String("StandardCAN") || f == QLatin1String("StandardCAN_FD")) {
                        // An identifier above 0x7FF cannot be a standard
                        // frame: it keeps its extended flag.
                        if ((msg.ID & 0x1FFFFFFFu) <= 0x7FF)
                            msg.ID &= ~kExtendedBit;
                        msg.CANFDFlag = f.endsWith(QLatin1String("_FD")) ? 1 : 0;
                        // Bit rate switching belongs to CAN FD frames, hence the flag needs both.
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
            // Overwrites what parseMessageLine() derived from the length; the test at the end of
            // the loop sets it again for messages over 8 bytes.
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
        // Comes last, after the formats: a classic frame carries at most 8 bytes, so a 12-byte
        // message is CAN FD whatever its attributes say. BRSFlag stays as it was.
        if (msg.Length > 8)
            msg.CANFDFlag = 1;
    }
}
