#include "canusersignalfile.h"
#include "safefile.h"

#include "csvtext.h"
#include "dbccoding.h"
#include "filewords.h"
#include "hexfield.h"
#include "logfile.h"
#include "textlines.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace CANUserSignalFile {

const char kHeader[] = "CAN User Signal File V1.0";
const char kWorkingCopyName[] = "CANUserMsgTemp.txt";

namespace {

// Lines are read at most this long: a user-signal line is a few dozen
// characters, and a longer one is no line of this file.
constexpr qint64 kMaxLine = 64 * 1024;

// Text of the first line up to its first NUL.
QString lineText(QByteArray bytes)
{
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(bytes);
}

// One line of at most kMaxLine bytes (LF, CR LF or a lone CR end it); the
// rest of a longer line is skipped.
QByteArray nextLine(QIODevice &device)
{
    QByteArray line;
    TextLines::readLine(device, &line, kMaxLine);
    return line;
}

int toInt(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    return ok ? v : 0;
}

double toReal(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

} // namespace

QStringList lines(const QList<DBC_MESSAGE> &messages)
{
    QStringList out;
    out << QString::fromLatin1(kHeader);
    for (const DBC_MESSAGE &m : messages) {
        out << csvLine({QStringLiteral("Message"), m.Name, QString::number(m.ID, 16)});
        for (const DBC_SIGNAL &s : m.Signals) {
            out << csvLine({QStringLiteral("Signal"), s.Name, QString::number(s.Length), QString::number(s.StartBit),
                            formatGeneral(s.Factor), formatGeneral(s.Offset), QString::number(s.IsSigned),
                            QString::number(s.ByteOrder), QString::number(s.ValueType), s.Unit});
        }
    }
    return out;
}

bool write(const QString &fileName, const QList<DBC_MESSAGE> &messages, QString *error)
{
    // Written to a temporary file and renamed over the old one: a failed
    // write leaves the previous file whole.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QByteArray bytes;
    for (const QString &line : lines(messages)) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    file.write(bytes);
    return SafeFile::commit(file, error);
}

bool read(const QString &fileName, QList<DBC_MESSAGE> *messages, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return read(file, messages, error);
}

bool read(QIODevice &input, QList<DBC_MESSAGE> *messages, QString *error)
{
    // A user-signal file is small; one far beyond any list a user builds
    // is not one.
    constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
    if (input.size() > kMaxBytes) {
        if (error)
            *error = QStringLiteral("the file is larger than 16 MB");
        return false;
    }
    // A file that is not all text (a zero byte, bytes that are no UTF-8, a
    // last line cut short: the writer ends every line) is refused with its
    // lines, never read up to the fault.
    QByteArray bytes = input.read(kMaxBytes + 1);
    const QList<FileLineError> faults = FileLineErrors::textFaults(bytes, true);
    if (!faults.isEmpty()) {
        const auto *f = qobject_cast<const QFile *>(&input);
        if (error)
            *error = FileLineErrors::report(f ? f->fileName() : QString(), faults);
        return false;
    }
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    if (lineText(nextLine(file)) != QLatin1String(kHeader)) {
        if (error)
            *error = QStringLiteral("the first line is not \"%1\"").arg(QLatin1String(kHeader));
        return false;
    }

    QList<DBC_MESSAGE> result;
    DBC_MESSAGE current;
    bool building = false;
    const auto close = [&] {
        if (building && !current.Name.isEmpty() && !current.Signals.isEmpty())
            result << current;
        building = false;
    };
    // A message's identifier that does not read, or lies past 32 bits, is
    // refused with its line: the file is not read rather than the message
    // taken with identifier 0. The writer puts one row on a line, so a row
    // is the line after the title's and the rows before it.
    QList<FileLineError> bad;
    const QList<QStringList> rows = csvWrittenRows(bytes.mid(int(file.pos())), int(kMaxLine));
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList &f = rows.at(i);
        if (f.size() < 3)
            continue;
        if (f.at(0) == QLatin1String("Message")) {
            close();
            current = DBC_MESSAGE();
            current.Name = f.at(1);
            const HexField::Number id = HexField::parseNumberUpTo(f.at(2), 0xFFFFFFFFu);
            if (!id.ok())
                bad.append({i + 2, QStringLiteral("message \"%1\": identifier \"%2\": %3 (0 to FFFFFFFF)")
                                       .arg(f.at(1), f.at(2), HexField::problem(id))});
            current.ID = uint32_t(id.value);
            current.Length = 8;
            building = true;
        } else if (f.at(0) == QLatin1String("Signal") && f.size() >= 10 && building) {
            DBC_SIGNAL s;
            s.Name = f.at(1);
            s.Length = uint16_t(toInt(f.at(2)));
            s.StartBit = uint16_t(toInt(f.at(3)));
            s.Factor = toReal(f.at(4));
            s.Offset = toReal(f.at(5));
            s.IsSigned = toInt(f.at(6));
            s.ByteOrder = toInt(f.at(7));
            s.ValueType = toInt(f.at(8));
            s.Unit = f.at(9);
            applyDefaultRange(s);
            current.Signals << s;
        }
    }
    close();
    if (!bad.isEmpty()) {
        const auto *f = qobject_cast<const QFile *>(&input);
        const QString report = FileLineErrors::report(f ? f->fileName() : QString(), bad);
        qCWarning(logData).noquote() << "user signal file refused:" << report;
        if (error)
            *error = report;
        return false;
    }
    *messages = result;
    return true;
}

} // namespace CANUserSignalFile
