#include "linusersignalfile.h"

#include "csvtext.h"
#include "filewords.h"
#include "safefile.h"
#include "textlines.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

namespace LINUserSignalFile {

const char kHeader[] = "LIN User Signal File V1.0";
const char kWorkingCopyName[] = "LINUserFrameTemp.txt";

namespace {

// Lines are read at most this long: a user-signal line is a few dozen
// characters, and a longer one is no line of this file.
constexpr qint64 kMaxLine = 64 * 1024;

QString number(double v)
{
    return QString::asprintf("%g", v);
}

// The first line's text up to its first NUL.
QString decodeLine(const QByteArray &bytes)
{
    const int nul = bytes.indexOf('\0');
    const QByteArray cut = nul >= 0 ? bytes.left(nul) : bytes;
    QString text = QString::fromLatin1(cut);
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

// One line of at most kMaxLine bytes (LF, CR LF or CR end it); the rest of
// a longer line is skipped.
QByteArray readLine(QIODevice &device)
{
    QByteArray line;
    TextLines::readLine(device, &line, kMaxLine);
    return line;
}

} // namespace

LDFDecoder::LIN_SIGNAL makeSignal(const QString &name, int size, int startBit, double scale, double offset,
                                  const QString &unit)
{
    LDFDecoder::LIN_SIGNAL s;
    s.Name = name;
    s.Size = uint32_t(qMax(0, size));
    s.Offset = startBit;
    LDFDecoder::LIN_PHYSICAL_VALUE range;
    range.Scale = scale;
    range.Offset = offset;
    range.Min = 0;
    range.Max = size >= 32 ? 0xFFFFFFFFu : size <= 0 ? 0u : uint32_t((uint64_t(1) << size) - 1);
    range.Unit = unit;
    s.PhysicalValues << range;
    s.MinValue = offset;
    s.MaxValue = offset + double(range.Max) * scale;
    s.EncodingName = name + QStringLiteral("_coding");
    return s;
}

QStringList lines(const QList<LDFDecoder::LIN_FRAME> &frames)
{
    QStringList out{QLatin1String(kHeader)};
    for (const LDFDecoder::LIN_FRAME &f : frames) {
        out << csvLine({QStringLiteral("Frame"), f.Name, QString::number(f.ID)});
        for (const LDFDecoder::LIN_SIGNAL &s : f.Signals) {
            const LDFDecoder::LIN_PHYSICAL_VALUE r =
                s.PhysicalValues.isEmpty() ? LDFDecoder::LIN_PHYSICAL_VALUE{0, 1, 0, 0, QString()}
                                           : s.PhysicalValues.first();
            out << csvLine({QStringLiteral("Signal"), s.Name, QString::number(s.Size), QString::number(s.Offset),
                            number(r.Scale), number(r.Offset), r.Unit});
        }
    }
    return out;
}

bool write(const QString &fileName, const QList<LDFDecoder::LIN_FRAME> &frames, QString *error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QByteArray bytes;
    for (const QString &line : lines(frames))
        bytes += line.toUtf8() + "\r\n";
    file.write(bytes);
    return SafeFile::commit(file, error);
}

bool read(QIODevice &input, QList<LDFDecoder::LIN_FRAME> *frames, QString *error)
{
    // A file that is not all text (a zero byte, bytes that are no UTF-8, a
    // last line cut short: the writer ends every line) is refused with its
    // lines, never read up to the fault.
    constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
    QByteArray bytes = input.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes) {
        if (error)
            *error = QStringLiteral("the file is larger than 16 MB");
        return false;
    }
    const QList<FileLineError> faults = FileLineErrors::textFaults(bytes, true);
    if (!faults.isEmpty()) {
        const auto *file = qobject_cast<const QFile *>(&input);
        if (error)
            *error = FileLineErrors::report(file ? file->fileName() : QString(), faults);
        return false;
    }
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    if (decodeLine(readLine(device)) != QLatin1String(kHeader)) {
        if (error)
            *error = QStringLiteral("the first line is not \"%1\"").arg(QLatin1String(kHeader));
        return false;
    }
    QList<LDFDecoder::LIN_FRAME> result;
    LDFDecoder::LIN_FRAME building;
    const auto close = [&] {
        if (!building.Name.isEmpty() && !building.Signals.isEmpty())
            result << building;
    };
    for (const QStringList &f : csvWrittenRows(bytes.mid(int(device.pos())), int(kMaxLine))) {
        if (f.size() < 3)
            continue;
        if (f.at(0) == QLatin1String("Frame")) {
            close();
            building = LDFDecoder::LIN_FRAME();
            building.Name = f.at(1);
            building.ID = uint8_t(f.at(2).toInt());
        } else if (f.at(0) == QLatin1String("Signal") && f.size() >= 6) {
            building.Signals << makeSignal(f.at(1), f.at(2).toInt(), f.at(3).toInt(), f.at(4).toDouble(),
                                           f.at(5).toDouble(), f.value(6));
        }
    }
    close();
    *frames = result;
    return true;
}

bool read(const QString &fileName, QList<LDFDecoder::LIN_FRAME> *frames, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return read(file, frames, error);
}

} // namespace LINUserSignalFile
