#include "linfileconverter.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <cstring>

namespace {

constexpr int kHeaderBytes = 256;
constexpr qint64 kReadBlock = 20 * 65536;

QList<LIN_EX_MSG> readRaw(QFile &file)
{
    QList<LIN_EX_MSG> list;
    if (!file.seek(kHeaderBytes))
        return list;
    list.reserve(int(qMin<qint64>((file.size() - kHeaderBytes) / 20, 1 << 26)));
    for (;;) {
        const QByteArray block = file.read(kReadBlock);
        const int n = block.size() / int(sizeof(LIN_EX_MSG));
        for (int i = 0; i < n; ++i) {
            LIN_EX_MSG m;
            std::memcpy(&m, block.constData() + i * int(sizeof m), sizeof m);
            list << m;
        }
        if (block.size() < kReadBlock)
            break;
    }
    return list;
}

// "  1.234567 L1 23 Rx 2 01 02 checksum = ..." (time in seconds).
QList<LIN_EX_MSG> readAsc(QFile &file)
{
    QList<LIN_EX_MSG> list;
    static const QRegularExpression line(
        QStringLiteral("^\\s*(\\d+(?:\\.\\d+)?)\\s+L(\\d+)\\s+([0-9A-Fa-f]{1,2})\\s+(Rx|Tx)\\s+(\\d)((?:\\s+[0-9A-Fa-f]{2}){0,8})"));
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString text = in.readLine();
        const QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch())
            continue;
        LIN_EX_MSG r;
        std::memset(&r, 0, sizeof r);
        const qint64 ms = qint64(m.captured(1).toDouble() * 1000.0 + 0.5);
        r.Timestamp = uint32_t(ms);
        r.TimestampHigh = uint8_t(quint64(ms) >> 32);
        r.PID = uint8_t(m.captured(3).toUInt(nullptr, 16) & 0x3F);
        r.MsgType = m.captured(4) == QLatin1String("Tx") ? 1 : 2;
        const QStringList bytes = m.captured(6).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const int dlc = qMin(m.captured(5).toInt(), 8);
        r.DataLen = uint8_t(qMin(dlc, bytes.size()));
        for (int i = 0; i < r.DataLen; ++i)
            r.Data[i] = uint8_t(bytes.at(i).toUInt(nullptr, 16));
        r.ChannelKind = uint8_t((m.captured(2).toInt() - 1) & 0x0F);
        list << r;
    }
    return list;
}

} // namespace

bool LINFileConverter::isRawLINHeader(const QString &firstLine)
{
    for (const char *prefix : {"PODLCANFD&LIN", "PODLCAN&LIN", "PODLINK"}) {
        if (firstLine == QLatin1String(prefix) + QLatin1String("_LIN_DATA"))
            return true;
    }
    return firstLine.contains(QLatin1String("KQV")) && firstLine.contains(QLatin1String("_LIN_DATA"));
}

QList<LIN_EX_MSG> LINFileConverter::getLINMsg(const QString &fileName, int keepTimes, int playbackFile, QString *info)
{
    Q_UNUSED(playbackFile)
    Q_UNUSED(info)
    QList<LIN_EX_MSG> list;
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        return list;
    QByteArray head = file.peek(kHeaderBytes);
    const int zero = head.indexOf('\0');
    if (zero >= 0)
        head.truncate(zero);
    const int end = head.indexOf('\n');
    QString first = QString::fromUtf8(end >= 0 ? head.left(end) : head);
    first.remove(QLatin1Char('\r'));
    first.remove(QLatin1Char(','));
    if (isRawLINHeader(first))
        list = readRaw(file);
    else if (fileName.endsWith(QLatin1String(".asc"), Qt::CaseInsensitive))
        list = readAsc(file);
    if (!keepTimes) {
        for (int i = 0; i < list.size(); ++i) {
            const auto timeOf = [](const LIN_EX_MSG &m) { return (quint64(m.TimestampHigh) << 32) | m.Timestamp; };
            const quint64 delta = i + 1 < list.size() ? timeOf(list.at(i + 1)) - timeOf(list.at(i)) : 0;
            list[i].Timestamp = uint32_t(delta);
            list[i].TimestampHigh = 0;
        }
    }
    return list;
}
