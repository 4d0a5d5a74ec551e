#include "keylistfile.h"

#include "listwords.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace {

constexpr qint64 kMaxListBytes = 64 * 1024 * 1024; // no send list is near this
const char kNoType[] = "-"; // the LIN type text of a frame of none of the three types

QList<QByteArray> linesOf(const QByteArray &text)
{
    QByteArray t = text;
    if (t.startsWith("\xEF\xBB\xBF"))
        t.remove(0, 3);
    QList<QByteArray> lines = t.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty() && t.endsWith('\n'))
        lines.removeLast();
    return lines;
}

QString clean(const QByteArray &line)
{
    QString s = QString::fromUtf8(line);
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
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

bool readFile(const QString &path, QByteArray *out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxListBytes)
        return false;
    *out = f.readAll();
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
    QList<OFFLINE_CAN_DATA> out;
    const QList<QByteArray> lines = linesOf(text);
    if (lines.isEmpty() || clean(lines.first()) != canMagic()) {
        if (result)
            *result = Read::WrongFormat;
        return out;
    }
    const FileWords frameType = ListWords::canFrameType();
    const FileWords canType = ListWords::canType();
    const FileWords frameFormat = ListWords::canFrameFormat();
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList f = clean(lines.at(i)).split(QLatin1Char(','));
        if (f.size() < 9 || f.at(0) == QLatin1String("0"))
            continue;
        const int type = frameType.meaning(f.at(4));
        const int kind = canType.meaning(f.at(5));
        const int format = frameFormat.meaning(f.at(6));
        if (type < 0 || kind < 0 || format < 0) {
            if (errors) {
                const QString message = type < 0 ? FileLineErrors::unknownWord(tr("帧类型"), f.at(4), frameType)
                    : kind < 0                   ? FileLineErrors::unknownWord(tr("CAN类型"), f.at(5), canType)
                                                 : FileLineErrors::unknownWord(tr("帧格式"), f.at(6), frameFormat);
                errors->append({i + 1, message});
            }
            continue;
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
        out << r;
    }
    if (result)
        *result = Read::Ok;
    return out;
}

QList<OFFLINE_LIN_DATA> KeyListFile::parseLin(const QByteArray &text, Read *result, QList<FileLineError> *errors)
{
    QList<OFFLINE_LIN_DATA> out;
    const QList<QByteArray> lines = linesOf(text);
    if (lines.isEmpty() || clean(lines.first()) != linMagic()) {
        if (result)
            *result = Read::WrongFormat;
        return out;
    }
    const FileWords types = ListWords::linType();
    const FileWords checks = ListWords::linCheck();
    static const uint8_t kTypeCodes[3] = {5, 1, 2};
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList f = clean(lines.at(i)).split(QLatin1Char(','));
        if (f.size() < 7 || f.at(0) == QLatin1String("0"))
            continue;
        // "-" is what the writer gives a frame of no send-list type (type 0).
        const bool noType = f.at(1).trimmed() == QLatin1String(kNoType);
        const int type = noType ? 0 : types.meaning(f.at(1));
        const int check = checks.meaning(f.at(2));
        if (type < 0 || check < 0) {
            if (errors) {
                const QString message = type < 0 ? FileLineErrors::unknownWord(tr("数据类型"), f.at(1), types)
                                                 : FileLineErrors::unknownWord(tr("校验模式"), f.at(2), checks);
                errors->append({i + 1, message});
            }
            continue;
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
        out << r;
    }
    if (result)
        *result = Read::Ok;
    return out;
}

QList<OFFLINE_CAN_DATA> KeyListFile::readCan(const QString &path, Read *result, QList<FileLineError> *errors)
{
    QByteArray text;
    if (!readFile(path, &text)) {
        if (result)
            *result = Read::CannotOpen;
        return {};
    }
    return parseCan(text, result, errors);
}

QList<OFFLINE_LIN_DATA> KeyListFile::readLin(const QString &path, Read *result, QList<FileLineError> *errors)
{
    QByteArray text;
    if (!readFile(path, &text)) {
        if (result)
            *result = Read::CannotOpen;
        return {};
    }
    return parseLin(text, result, errors);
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
