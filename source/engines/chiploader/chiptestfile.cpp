#include "chiptestfile.h"
#include "textlines.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace ChipTestFile {

namespace {

// One line of at most kMaxLineBytes (without its end: LF, CR LF or CR);
// false at the end.
bool readLine(QIODevice &device, qint64 *budget, QByteArray *line)
{
    return TextLines::readLine(device, line, kMaxLineBytes, nullptr, budget);
}

} // namespace

BaudLine scanBaudRate(QIODevice &device)
{
    BaudLine result;
    qint64 budget = kMaxScanBytes;
    QByteArray raw;
    int number = 0;
    while (readLine(device, &budget, &raw)) {
        ++number;
        QString line = QString::fromUtf8(raw).simplified();
        line.remove(QLatin1Char(' '));
        if (line.isEmpty() || line.startsWith(QLatin1Char('*')))
            continue;
        if (!line.contains(QLatin1Char('=')) || !line.contains(QLatin1String("LINBAUDRATE")))
            continue;
        const QStringList parts = line.split(QLatin1Char('='));
        if (parts.size() < 2)
            continue;
        result.found = true;
        result.line = number;
        bool ok = false;
        const int rate = parts.at(1).toInt(&ok, 10);
        result.rate = ok && rate >= 1000 && rate <= 200000 ? rate : 0;
        return result;
    }
    return result;
}

BaudLine scanBaudRate(const QByteArray &text)
{
    QByteArray copy = text;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return scanBaudRate(buffer);
}

BaudLine scanBaudRateFile(const QString &path)
{
    QFile file(path);
    // Not in text mode: that drops every CR, and a file whose lines end in
    // a lone CR would read as one line. The line reader takes every end.
    if (!file.open(QIODevice::ReadOnly))
        return BaudLine();
    return scanBaudRate(file);
}

QString suffixOf(const QString &path)
{
    return QFileInfo(path).suffix().toLower();
}

} // namespace ChipTestFile
