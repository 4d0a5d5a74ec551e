#include "dbcdecoder.h"

#include "dbccoding.h"
#include "dbcparser.h"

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
    if (info.exists() && !info.isFile()) {
        addProblem(0, QStringLiteral("not a regular file"));
        logProblems();
        return;
    }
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
    FileRead = true;
    parseData(bytes);
    logProblems();
}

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

int DBCDecoder::findMessageById(uint32_t keyValue) const
{
    return byId.value(keyValue & 0x9FFFFFFFu, -1);
}

int DBCDecoder::findMessageByPGN(uint32_t frameId) const
{
    return byPgn.value(j1939PGN(frameId), -1);
}
