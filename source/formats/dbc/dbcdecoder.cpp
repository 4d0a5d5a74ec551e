/*
 * Turns a DBC file into message records and answers questions about them. The constructor checks
 * the path, reads the bytes under a size limit and hands them to parseData(), which picks the text
 * encoding, lets DBCParser fill the records and then builds two hash tables from message
 * identifiers to list positions. Frame look-ups go through these tables, while look-ups by name
 * walk the lists. Faults met on the way are collected in Problems, up to a fixed number, and the
 * constructor writes them to the log.
 */
#include "dbcdecoder.h"

#include "dbccoding.h"
#include "dbcparser.h"
#include "logfile.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

// ------------------------------------------------------------- DBCDecoder

DBCDecoder::DBCDecoder(const QString &fileName, const QString &codecName)
    : FileName(fileName)
    , CodecName(codecName)
{
    if (fileName.isEmpty())
        return; // no file chosen: an empty database, nothing to report
    const QFileInfo info(fileName);
    // A path that does not exist passes this test and the size test, and open() below then
    // supplies the system's error text.
    if (info.exists() && !info.isFile()) {
        addProblem(0, tr("不是普通文件"));
        logProblems();
        return;
    }
    if (info.size() > kMaxFileBytes) {
        addProblem(0, tr("文件有%1 MB，不读取超过%2 MB的DBC文件")
                          .arg(info.size() / (1024 * 1024))
                          .arg(kMaxFileBytes / (1024 * 1024)));
        logProblems();
        return;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        addProblem(0, tr("无法打开文件：%1").arg(file.errorString()));
        logProblems();
        return;
    }
    // Read at most one byte beyond the limit: a file that grows meanwhile
    // (or a device) cannot make the read unbounded.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes) {
        addProblem(0, tr("文件大于%1 MB，不读取").arg(kMaxFileBytes / (1024 * 1024)));
        logProblems();
        return;
    }
    // Set before parsing, so a file that was read but holds no statement differs from one that
    // could not be read.
    FileRead = true;
    parseData(bytes);
    logProblems();
}

bool DBCDecoder::sameDatabase(const DBCDecoder *a, const DBCDecoder *b)
{
    // Two null pointers end here as equal, so the next test can treat a single null as a
    // difference.
    if (a == b)
        return true;
    if (!a || !b || a->FileName != b->FileName || a->CodecName != b->CodecName || a->Protocol != b->Protocol ||
        a->Messages.size() != b->Messages.size())
        return false;
    // Messages and signals are compared by position: the same messages in another order count as a
    // different database.
    for (int i = 0; i < a->Messages.size(); ++i) {
        const DBC_MESSAGE &x = a->Messages.at(i);
        const DBC_MESSAGE &y = b->Messages.at(i);
        if (x.ID != y.ID || x.Name != y.Name || x.Length != y.Length || x.Signals.size() != y.Signals.size())
            return false;
        for (int k = 0; k < x.Signals.size(); ++k)
            if (x.Signals.at(k).Name != y.Signals.at(k).Name)
                return false;
    }
    return true;
}

DBCDecoder DBCDecoder::fromData(const QByteArray &bytes, const QString &codecName)
{
    // Problems stay in the object here: logProblems() is not called, so a caller reads them from
    // Problems.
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
    Comment.clear();
    ValidStatements = 0;
    TextEncoding = QString::fromLatin1(detectEncoding(bytes, CodecName == QLatin1String("GBK")));
    {
        DBCParser parser(*this, TextEncoding.toLatin1());
        parser.run(bytes);
    }
    if (!bytes.trimmed().isEmpty()) {
        if (ValidStatements == 0) {
            // Said first: the lines that did not read follow it.
            ++ProblemCount;
            // addProblem() would append, so the count is raised by hand, and a full list gives up
            // its last entry to stay within kMaxProblems. The dropped entry remains in
            // ProblemCount and is logged as one of the further problems.
            if (Problems.size() >= kMaxProblems)
                Problems.removeLast();
            Problems.prepend({0, tr("不是DBC文件：其中没有DBC语句")});
        }
        else if (Messages.isEmpty())
            addProblem(0, tr("没有找到报文（BO_）：数据库中没有报文"));
    }
    // Must follow the parser, whose last passes can still set or clear the extended flag in ID;
    // tables built earlier would hold outdated keys.
    buildLookups();
}

void DBCDecoder::buildLookups()
{
    byId.clear();
    byPgn.clear();
    byId.reserve(Messages.size());
    byPgn.reserve(Messages.size());
    for (int i = 0; i < Messages.size(); ++i) {
        if (Messages.at(i).ID & 0x40000000u)
            continue; // the pseudo-message: no frame is it
        const uint32_t id = Messages.at(i).ID & 0x9FFFFFFFu;
        // With two messages of one identifier the first keeps the key, which is what
        // findMessageById() promises.
        if (!byId.contains(id))
            byId.insert(id, i);
        if (!(Messages.at(i).ID & 0x80000000u))
            continue; // a parameter group is a 29-bit identifier
        const uint32_t pgn = j1939PGN(Messages.at(i).ID);
        if (!byPgn.contains(pgn))
            byPgn.insert(pgn, i);
    }
}

void DBCDecoder::addProblem(int line, const QString &text)
{
    ++ProblemCount;
    if (Problems.size() < kMaxProblems)
        Problems.append({line, text});
}

void DBCDecoder::logProblems() const
{
    for (const Problem &p : Problems) {
        if (p.line > 0)
            qCWarning(logData).noquote() << QStringLiteral("DBC file %1, line %2: %3").arg(FileName).arg(p.line).arg(p.text);
        else
            qCWarning(logData).noquote() << QStringLiteral("DBC file %1: %2").arg(FileName, p.text);
    }
    if (ProblemCount > Problems.size())
        qCWarning(logData).noquote() << QStringLiteral("DBC file %1: %2 further problems not listed")
                                    .arg(FileName)
                                    .arg(ProblemCount - Problems.size());
}

QStringList DBCDecoder::problemLines(int max) const
{
    QStringList lines;
    for (const Problem &p : Problems) {
        if (lines.size() >= max)
            break;
        lines << (p.line > 0 ? tr("第%1行：%2").arg(p.line).arg(p.text) : p.text);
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

int DBCDecoder::findMessageById(uint32_t keyValue) const
{
    // The mask matches the one in buildLookups(). A key of 0xB8FEF100 becomes 0x98FEF100, so bit
    // 29 makes no difference, while bit 31 still separates 0x123 from 0x80000123.
    return byId.value(keyValue & 0x9FFFFFFFu, -1);
}

int DBCDecoder::findMessageByPGN(uint32_t frameId) const
{
    return byPgn.value(j1939PGN(frameId), -1);
}

QByteArray DBCDecoder::detectEncoding(const QByteArray &bytes, bool preferGbk)
{
    const int n = bytes.size();
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    // UTF-8: every sequence well formed (no overlong forms or surrogates).
    bool utf8 = true;
    for (int i = 0; i < n && utf8;) {
        const uchar c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more;
        uint32_t cp;
        // 0xC0 and 0xC1 could start only overlong forms, and 0xF5 upwards lies beyond U+10FFFF, so
        // neither is accepted as a lead byte.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            cp = c & 0x07;
        } else {
            utf8 = false;
            break;
        }
        bool cut = false;
        for (int k = 1; k <= more; ++k) {
            if (i + k >= n) {
                // The file ends inside the character: a UTF-8 file cut
                // short (the reader says so), not another encoding.
                cut = true;
                break;
            }
            if ((p[i + k] & 0xC0) != 0x80) {
                utf8 = false;
                break;
            }
            // Six bits are added per trail byte: E4 B8 AD gives 0x4, then 0x138, then 0x4E2D.
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (cut)
            break;
        // E0 80 80 gives 0, below 0x800, and is refused as overlong; ED A0 80 gives 0xD800, a
        // surrogate.
        if (utf8 && ((more == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF))))
            utf8 = false;
        i += more + 1;
    }
    if (utf8)
        return "UTF-8";
    // GBK: lead 0x81..0xFE, trail 0x40..0xFE but not 0x7F. Runs of bytes
    // above 0x7F tell the rest: Chinese text (both bytes mostly 0xA1 and
    // above) makes runs of even length, Windows-1252 mostly single letters.
    bool gbk = true;
    for (int i = 0; i < n;) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        if (p[i] == 0x80 || p[i] == 0xFF || i + 1 >= n || p[i + 1] < 0x40 || p[i + 1] == 0x7F || p[i + 1] == 0xFF) {
            gbk = false;
            break;
        }
        i += 2;
    }
    int runs = 0, oddRuns = 0;
    for (int i = 0; i < n;) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < n && p[i] >= 0x80)
            ++i;
        ++runs;
        if ((i - start) % 2)
            ++oddRuns;
    }
    // A tie counts as GBK: two odd runs out of four pass, three do not. The bytes E9 6C ("él" in
    // Windows-1252) form a valid pair, but their single run has length 1, so without preferGbk the
    // answer is Windows-1252.
    if (gbk && (preferGbk || oddRuns * 2 <= runs))
        return "GBK";
    return "Windows-1252";
}
