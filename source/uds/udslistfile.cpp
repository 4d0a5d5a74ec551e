#include "udslistfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextCodec>

namespace UdsListFile {

const char *const Magic = "QUELLAN CAN UDS List File V1.0";

namespace {

const char *const kPhysical = QT_TRANSLATE_NOOP("FormCANUDS", "物理地址");
const char *const kFunctional = QT_TRANSLATE_NOOP("FormCANUDS", "功能地址");

// List files are small; anything larger is not one.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

QString tr(const char *text)
{
    return QCoreApplication::translate("FormCANUDS", text);
}

// One line's text: UTF-8 up to its first zero byte, without CR and LF. A
// byte-order mark is read as a character like any other (QString::fromUtf8
// would drop one at the start of every line), so what a field holds is
// written back and read again unchanged.
QString lineText(const QByteArray &raw)
{
    QByteArray b = raw;
    const int nul = b.indexOf('\0');
    if (nul >= 0)
        b.truncate(nul);
    b.replace('\r', QByteArray());
    b.replace('\n', QByteArray());
    static QTextCodec *const utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return utf8->toUnicode(b.constData(), b.size(), &state);
}

} // namespace

bool operator==(const Row &a, const Row &b)
{
    return a.selected == b.selected && a.name == b.name && a.pdu == b.pdu && a.addrType == b.addrType
           && a.suppress == b.suppress && a.check == b.check && a.expected == b.expected && a.delay == b.delay;
}

QStringList headerFields()
{
    return {QCoreApplication::translate("FormCANUDS", "选择"),       QCoreApplication::translate("FormCANUDS", "名称"),
            QCoreApplication::translate("FormCANUDS", "请求PDU"),    QCoreApplication::translate("FormCANUDS", "请求地址类型"),
            QCoreApplication::translate("FormCANUDS", "抑制响应"),   QCoreApplication::translate("FormCANUDS", "校验响应"),
            QCoreApplication::translate("FormCANUDS", "延时(ms)")};
}

QString storedAddrType(uint8_t addrType)
{
    return QString::fromUtf8(addrType ? kFunctional : kPhysical);
}

uint8_t parseAddrType(const QString &textIn)
{
    const QString text = textIn.trimmed();
    if (text == QLatin1String("1") || text == QString::fromUtf8(kFunctional) || text == tr(kFunctional)
        || text.compare(QLatin1String("Functional address"), Qt::CaseInsensitive) == 0
        || text.compare(QLatin1String("Functional"), Qt::CaseInsensitive) == 0)
        return 1;
    return 0;
}

namespace {

// Splits at commas outside quoted fields; *open tells whether the text ends
// inside a quoted field (its line break belongs to the field).
QStringList split(const QString &line, bool *open)
{
    QStringList fields;
    *open = false;
    const int n = line.size();
    int i = 0;
    for (;;) {
        QString field;
        if (i < n && line.at(i) == QLatin1Char('"')) {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = line.at(i++);
                if (c == QLatin1Char('"')) {
                    if (i < n && line.at(i) == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        ++i;
                    } else {
                        closed = true;
                        break;
                    }
                } else {
                    field += c;
                }
            }
            if (!closed)
                *open = true;
            // Anything between the closing quote and the next comma belongs to the field.
            while (i < n && line.at(i) != QLatin1Char(','))
                field += line.at(i++);
        } else {
            const int comma = line.indexOf(QLatin1Char(','), i);
            const int end = comma < 0 ? n : comma;
            field = line.mid(i, end - i);
            i = end;
        }
        fields.append(field);
        if (i >= n)
            break;
        ++i; // the comma
        if (i == n) {
            fields.append(QString());
            break;
        }
    }
    return fields;
}

} // namespace

QStringList splitLine(const QString &line)
{
    bool open = false;
    return split(line, &open);
}

QString joinFields(const QStringList &fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString &f : fields) {
        if (f.contains(QLatin1Char(',')) || f.contains(QLatin1Char('"')) || f.contains(QLatin1Char('\n'))
            || f.contains(QLatin1Char('\r'))) {
            QString q = f;
            q.replace(QLatin1String("\""), QLatin1String("\"\""));
            out.append(QLatin1Char('"') + q + QLatin1Char('"'));
        } else {
            out.append(f);
        }
    }
    return out.join(QLatin1Char(','));
}

QByteArray encode(const QList<Row> &rows)
{
    QByteArray out("\xEF\xBB\xBF");
    out += Magic;
    out += '\n';
    out += headerFields().join(QLatin1Char(',')).toUtf8();
    out += '\n';
    for (const Row &r : rows) {
        const QStringList fields = {r.selected ? QStringLiteral("1") : QStringLiteral("0"),
                                    r.name,
                                    r.pdu,
                                    storedAddrType(r.addrType),
                                    r.suppress ? QStringLiteral("1") : QStringLiteral("0"),
                                    (r.check ? QStringLiteral("1 ") : QStringLiteral("0 ")) + r.expected,
                                    r.delay};
        out += joinFields(fields).toUtf8();
        out += '\n';
    }
    return out;
}

ReadResult decode(const QByteArray &bytes)
{
    ReadResult r;
    // Lines of the file; a quoted field may hold a line break, so lines
    // are joined again while a quote is open.
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty()) {
        r.status = ReadStatus::NotAListFile;
        return r;
    }
    QString first = lineText(lines.at(0));
    if (first.startsWith(QChar(0xFEFF)))
        first.remove(0, 1);
    if (first != QLatin1String(Magic)) {
        r.status = ReadStatus::NotAListFile;
        return r;
    }
    // lines[1] is the header, ignored.
    for (int i = 2; i < lines.size(); ++i) {
        if (i == lines.size() - 1 && lines.at(i).isEmpty())
            break; // after the last line feed
        QString text = lineText(lines.at(i));
        bool open = false;
        QStringList f = split(text, &open);
        // A quoted field with a line break goes on in the next line (a
        // quote left open by a damaged file ends after a hundred lines).
        for (int joined = 0; open && i + 1 < lines.size() && joined < 100; ++joined) {
            text += QLatin1Char('\n') + lineText(lines.at(++i));
            f = split(text, &open);
        }
        if (f.size() < 7) {
            ++r.skippedLines;
            continue;
        }
        Row row;
        row.selected = f.at(0) == QLatin1String("1");
        row.name = f.at(1);
        row.pdu = f.at(2);
        row.addrType = parseAddrType(f.at(3));
        row.suppress = f.at(4) == QLatin1String("1");
        const QStringList check = f.at(5).split(QLatin1Char(' '));
        row.check = check.at(0) == QLatin1String("1");
        row.expected = check.mid(1).join(QLatin1Char(' '));
        row.delay = f.at(6);
        r.rows.append(row);
    }
    return r;
}

bool save(const QString &path, const QList<Row> &rows, QString *error)
{
    QSaveFile f(path);
    const QByteArray bytes = encode(rows);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

ReadResult load(const QString &path)
{
    ReadResult r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileSize) {
        r.status = ReadStatus::CannotOpen;
        return r;
    }
    return decode(f.read(kMaxFileSize));
}

void moveSelectedUp(QList<Row> &rows)
{
    for (int i = 0; i + 1 < rows.size(); ++i) {
        if (rows.at(i).selected != rows.at(i + 1).selected && !rows.at(i).selected)
            rows.swapItemsAt(i, i + 1);
    }
}

void moveSelectedDown(QList<Row> &rows)
{
    for (int i = rows.size() - 1; i >= 1; --i) {
        if (rows.at(i).selected != rows.at(i - 1).selected && !rows.at(i).selected)
            rows.swapItemsAt(i, i - 1);
    }
}

void removeSelected(QList<Row> &rows)
{
    for (int i = rows.size() - 1; i >= 0; --i) {
        if (rows.at(i).selected)
            rows.removeAt(i);
    }
}

} // namespace UdsListFile
