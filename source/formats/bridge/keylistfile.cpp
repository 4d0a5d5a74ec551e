#include "keylistfile.h"

#include "listwords.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace {

const char kNoType[] = "-"; // the LIN type text of a frame of none of the three types
constexpr int kMaxErrors = 10000; // the list is refused long before; stop reading there

// The lines of a list one at a time, the line end and a leading byte-order
// mark dropped; nothing but the current line is held.
class LineSource
{
public:
    virtual ~LineSource() = default;
    // False at the end. `tooLong` is set for a line longer than
    // KeyListFile::kMaxLineBytes, whose text is then not given.
    virtual bool next(QByteArray *line, bool *tooLong) = 0;
    // True when reading stopped at KeyListFile::kMaxFileBytes.
    virtual bool overflow() const { return false; }
};

class TextLines : public LineSource
{
public:
    explicit TextLines(const QByteArray &text) : m_text(text)
    {
        if (m_text.startsWith("\xEF\xBB\xBF"))
            m_pos = 3;
    }
    bool next(QByteArray *line, bool *tooLong) override
    {
        if (m_pos >= m_text.size())
            return false;
        int end = m_text.indexOf('\n', m_pos);
        if (end < 0)
            end = m_text.size();
        const int n = end - m_pos;
        *tooLong = n > KeyListFile::kMaxLineBytes;
        *line = *tooLong ? QByteArray() : m_text.mid(m_pos, n);
        m_pos = end + 1;
        return true;
    }

private:
    const QByteArray &m_text;
    int m_pos = 0;
};

class FileLines : public LineSource
{
public:
    explicit FileLines(QFile *file) : m_file(file), m_buffer(KeyListFile::kMaxLineBytes + 2, '\0') {}
    bool next(QByteArray *line, bool *tooLong) override
    {
        if (m_overflow || m_file->atEnd())
            return false;
        qint64 n = m_file->readLine(m_buffer.data(), m_buffer.size());
        if (n < 0)
            return false;
        m_total += n;
        const bool ended = n > 0 && m_buffer.at(int(n) - 1) == '\n';
        *tooLong = !ended && n > KeyListFile::kMaxLineBytes;
        if (*tooLong) {
            // Drop the rest of the line without keeping it.
            char c = 0;
            while (m_file->getChar(&c) && c != '\n')
                ++m_total;
            line->clear();
        } else {
            *line = QByteArray(m_buffer.constData(), int(ended ? n - 1 : n));
            if (m_first && line->startsWith("\xEF\xBB\xBF"))
                line->remove(0, 3);
        }
        m_first = false;
        if (m_total > KeyListFile::kMaxFileBytes) {
            // A file that grows while it is read, or no plain file.
            m_overflow = true;
            return false;
        }
        return true;
    }
    bool overflow() const override { return m_overflow; }

private:
    QFile *m_file;
    QByteArray m_buffer;
    qint64 m_total = 0;
    bool m_first = true;
    bool m_overflow = false;
};

QString clean(const QByteArray &line)
{
    QString s = QString::fromUtf8(line);
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
}

// A line with fewer separators than a record needs is skipped unread (blank
// lines above all).
bool tooFewFields(const QByteArray &line, int fields)
{
    return line.count(',') < fields - 1;
}

uint32_t hexValue(QString s)
{
    if (s.startsWith(QLatin1String("0x")) || s.startsWith(QLatin1String("0X")))
        s = s.mid(2);
    bool ok = false;
    const uint v = s.toUInt(&ok, 16);
    return ok ? v : 0;
}

uint32_t decValue(const QString &s)
{
    bool ok = false;
    const int v = s.toInt(&ok, 10);
    return ok ? uint32_t(v) : 0;
}

QString lineTooLong()
{
    return KeyListFile::tr("该行太长（超过 %1 字节）").arg(KeyListFile::kMaxLineBytes);
}

// Opens `path` for the readers: CannotOpen or TooLarge when it cannot be read.
bool openList(QFile *f, KeyListFile::Read *result)
{
    if (!f->open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "list file cannot be opened:" << f->fileName() << f->errorString();
        if (result)
            *result = KeyListFile::Read::CannotOpen;
        return false;
    }
    if (f->size() > KeyListFile::kMaxFileBytes) {
        qWarning().noquote() << "list file too large:" << f->fileName() << f->size() << "bytes";
        if (result)
            *result = KeyListFile::Read::TooLarge;
        return false;
    }
    return true;
}

bool saveFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

QString hexBytes(const uint8_t *data, int n)
{
    QStringList parts;
    for (int i = 0; i < n; ++i)
        parts << QStringLiteral("%1").arg(data[i], 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(' '));
}

// Reads the magic line; false (WrongFormat) when the list has none.
bool magicLine(LineSource &source, const QString &magic, KeyListFile::Read *result)
{
    QByteArray line;
    bool tooLong = false;
    if (!source.next(&line, &tooLong) || tooLong || clean(line) != magic) {
        if (result)
            *result = source.overflow() ? KeyListFile::Read::TooLarge : KeyListFile::Read::WrongFormat;
        return false;
    }
    return true;
}

// The lines after the title line with at least `fields` fields, split,
// with their 1-based line numbers; the rest is skipped. Reading stops at
// kMaxErrors refused lines (the list is refused anyway).
template <typename Use>
void forEachRecord(LineSource &source, int fields, QList<FileLineError> *errors, Use use)
{
    QByteArray line;
    bool tooLong = false;
    int number = 1;
    while (source.next(&line, &tooLong)) {
        ++number;
        if (number == 2)
            continue; // column titles
        if (tooLong) {
            if (errors)
                errors->append({number, lineTooLong()});
        } else if (!tooFewFields(line, fields)) {
            const QStringList f = clean(line).split(QLatin1Char(','));
            if (f.size() >= fields && f.at(0) != QLatin1String("0"))
                use(f, number);
        }
        if (errors && errors->size() >= kMaxErrors)
            return;
    }
}

QList<OFFLINE_CAN_DATA> canRecords(LineSource &source, KeyListFile::Read *result, QList<FileLineError> *errors)
{
    QList<OFFLINE_CAN_DATA> out;
    if (!magicLine(source, KeyListFile::canMagic(), result))
        return out;
    const FileWords frameType = ListWords::canFrameType();
    const FileWords canType = ListWords::canType();
    const FileWords frameFormat = ListWords::canFrameFormat();
    forEachRecord(source, 9, errors, [&](const QStringList &f, int number) {
        const int type = frameType.meaning(f.at(4));
        const int kind = canType.meaning(f.at(5));
        const int format = frameFormat.meaning(f.at(6));
        if (type < 0 || kind < 0 || format < 0) {
            if (errors) {
                const QString message = type < 0 ? FileLineErrors::unknownWord(KeyListFile::tr("帧类型"), f.at(4), frameType)
                    : kind < 0 ? FileLineErrors::unknownWord(KeyListFile::tr("CAN类型"), f.at(5), canType)
                               : FileLineErrors::unknownWord(KeyListFile::tr("帧格式"), f.at(6), frameFormat);
                errors->append({number, message});
            }
            return;
        }
        OFFLINE_CAN_DATA r = {};
        r.ID = hexValue(f.at(1)) & 0x1FFFFFFFu;
        bool ok = false;
        const int len = f.at(2).toInt(&ok);
        r.DataLen = uint8_t(ok ? std::clamp(len, 0, 64) : 0);
        const QStringList pieces = f.at(3).split(QLatin1Char(' '));
        for (int k = 0; k < r.DataLen && k < pieces.size(); ++k)
            r.Data[k] = uint8_t(hexValue(pieces.at(k)) & 0xFF);
        if (type == 1)
            r.ID |= 0x80000000u;
        r.Flags = kind == 2 ? 5 : kind == 1 ? 4 : 0;
        if (format == 1)
            r.ID |= 0x40000000u;
        r.DelayMs = decValue(f.at(7));
        r.SendTimes = decValue(f.at(8));
        if (out.size() < KeyListFile::kMaxRecords)
            out << r;
    });
    if (source.overflow()) {
        if (result)
            *result = KeyListFile::Read::TooLarge;
        return {};
    }
    if (result)
        *result = KeyListFile::Read::Ok;
    return out;
}

QList<OFFLINE_LIN_DATA> linRecords(LineSource &source, KeyListFile::Read *result, QList<FileLineError> *errors)
{
    QList<OFFLINE_LIN_DATA> out;
    if (!magicLine(source, KeyListFile::linMagic(), result))
        return out;
    const FileWords types = ListWords::linType();
    const FileWords checks = ListWords::linCheck();
    static const uint8_t kTypeCodes[3] = {5, 1, 2};
    forEachRecord(source, 7, errors, [&](const QStringList &f, int number) {
        // "-" is what the writer gives a frame of no send-list type (type 0).
        const bool noType = f.at(1).trimmed() == QLatin1String(kNoType);
        const int type = noType ? 0 : types.meaning(f.at(1));
        const int check = checks.meaning(f.at(2));
        if (type < 0 || check < 0) {
            if (errors) {
                const QString message = type < 0
                    ? FileLineErrors::unknownWord(KeyListFile::tr("数据类型"), f.at(1), types)
                    : FileLineErrors::unknownWord(KeyListFile::tr("校验模式"), f.at(2), checks);
                errors->append({number, message});
            }
            return;
        }
        OFFLINE_LIN_DATA r = {};
        r.FrameInfo = noType ? 0 : kTypeCodes[type];
        if (check == 1)
            r.FrameInfo |= 0x08;
        r.FrameID = uint8_t(hexValue(f.at(3)) & 0xFF);
        const QStringList pieces = f.at(4).split(QLatin1Char(' '));
        const int n = std::min<int>(pieces.size(), 8);
        for (int k = 0; k < n; ++k)
            r.Data[k] = uint8_t(hexValue(pieces.at(k)) & 0xFF);
        r.FrameInfo |= uint8_t(n << 4);
        r.Sync = 0x55;
        r.FramePeriodMs = decValue(f.at(5));
        r.SendTimes = decValue(f.at(6));
        if (out.size() < KeyListFile::kMaxRecords)
            out << r;
    });
    if (source.overflow()) {
        if (result)
            *result = KeyListFile::Read::TooLarge;
        return {};
    }
    if (result)
        *result = KeyListFile::Read::Ok;
    return out;
}

} // namespace

QString KeyListFile::canMagic()
{
    return QStringLiteral("QUELLAN CAN List File V1.0");
}

QString KeyListFile::linMagic()
{
    return QStringLiteral("QUELLAN LIN List File V1.0");
}

QList<OFFLINE_CAN_DATA> KeyListFile::parseCan(const QByteArray &text, Read *result, QList<FileLineError> *errors)
{
    TextLines lines(text);
    return canRecords(lines, result, errors);
}

QList<OFFLINE_LIN_DATA> KeyListFile::parseLin(const QByteArray &text, Read *result, QList<FileLineError> *errors)
{
    TextLines lines(text);
    return linRecords(lines, result, errors);
}

QList<OFFLINE_CAN_DATA> KeyListFile::readCan(const QString &path, Read *result, QList<FileLineError> *errors)
{
    QFile f(path);
    if (!openList(&f, result))
        return {};
    FileLines lines(&f);
    return canRecords(lines, result, errors);
}

QList<OFFLINE_LIN_DATA> KeyListFile::readLin(const QString &path, Read *result, QList<FileLineError> *errors)
{
    QFile f(path);
    if (!openList(&f, result))
        return {};
    FileLines lines(&f);
    return linRecords(lines, result, errors);
}

QByteArray KeyListFile::canText(const QList<OFFLINE_CAN_DATA> &records)
{
    QStringList lines;
    lines << canMagic();
    lines << QStringList{tr("选择"), QStringLiteral("ID(Hex)"), tr("数据长度"), tr("数据(Hex)"), tr("帧类型"),
                         tr("CAN类型"), tr("帧格式"), tr("延时(ms)"), tr("发送次数"), tr("备注"), tr("E2E"),
                         tr("DID(Hex)")}
                 .join(QLatin1Char(','));
    const FileWords frameType = ListWords::canFrameType();
    const FileWords canType = ListWords::canType();
    const FileWords frameFormat = ListWords::canFrameFormat();
    const FileWords e2e = ListWords::canE2E();
    for (const OFFLINE_CAN_DATA &r : records) {
        const int len = std::min<int>(r.DataLen, 64);
        const int kind = (r.Flags & 5) == 5 ? 2 : (r.Flags & 4) ? 1 : 0;
        lines << QStringList{QStringLiteral("1"), QStringLiteral("0x") + QString::number(r.ID & 0x1FFFFFFFu, 16),
                             QString::number(len), hexBytes(r.Data, len),
                             frameType.stored((r.ID & 0x80000000u) ? 1 : 0), canType.stored(kind),
                             frameFormat.stored((r.ID & 0x40000000u) ? 1 : 0), QString::number(r.DelayMs),
                             QString::number(r.SendTimes), QString(), e2e.stored(0), QStringLiteral("0")}
                     .join(QLatin1Char(','));
    }
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

QByteArray KeyListFile::linText(const QList<OFFLINE_LIN_DATA> &records)
{
    QStringList lines;
    lines << linMagic();
    lines << QStringList{tr("选择"), tr("数据类型"), tr("校验模式"), tr("帧ID(Hex)"), tr("数据(Hex)"),
                         tr("帧周期(ms)"), tr("发送次数"), tr("备注"), tr("E2E"), tr("DID(Hex)")}
                 .join(QLatin1Char(','));
    const FileWords types = ListWords::linType();
    const FileWords checks = ListWords::linCheck();
    const FileWords e2e = ListWords::linE2E();
    for (const OFFLINE_LIN_DATA &r : records) {
        const int n = std::min(r.FrameInfo >> 4, 8);
        QString type;
        switch (r.FrameInfo & 7) {
        case 5: type = types.stored(0); break;
        case 1: type = types.stored(1); break;
        case 2: type = types.stored(2); break;
        default: type = QLatin1String(kNoType); break; // no type of the send list: reads back as 0
        }
        lines << QStringList{QStringLiteral("1"), type, checks.stored((r.FrameInfo & 8) ? 1 : 0),
                             QStringLiteral("0x") + QString::number(r.FrameID, 16), hexBytes(r.Data, n),
                             QString::number(r.FramePeriodMs), QString::number(r.SendTimes), QString(), e2e.stored(0),
                             QStringLiteral("0")}
                     .join(QLatin1Char(','));
    }
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

bool KeyListFile::writeCan(const QString &path, const QList<OFFLINE_CAN_DATA> &records, QString *error)
{
    return saveFile(path, canText(records), error);
}

bool KeyListFile::writeLin(const QString &path, const QList<OFFLINE_LIN_DATA> &records, QString *error)
{
    return saveFile(path, linText(records), error);
}
