#include "chipreadout.h"

#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

QString ChipReadOut::makeHexRecord(uint8_t count, uint16_t address, uint8_t type, const uint8_t *data)
{
    uint32_t sum = count + (address >> 8) + (address & 0xFF) + type;
    QString line = QStringLiteral(":%1%2%3%4")
                       .arg(count, 2, 16, QLatin1Char('0'))
                       .arg(address >> 8, 2, 16, QLatin1Char('0'))
                       .arg(address & 0xFF, 2, 16, QLatin1Char('0'))
                       .arg(type, 2, 16, QLatin1Char('0'));
    for (int i = 0; i < count; ++i) {
        sum += data[i];
        line += QStringLiteral("%1").arg(data[i], 2, 16, QLatin1Char('0'));
    }
    line += QStringLiteral("%1").arg(uint8_t(0x100 - (sum & 0xFF)), 2, 16, QLatin1Char('0'));
    return line.toUpper() + QLatin1Char('\n');
}

QByteArray ChipReadOut::hexText(const QByteArray &data, uint32_t base)
{
    QByteArray out;
    auto extended = [&](uint32_t upper) {
        const uint8_t b[2] = {uint8_t(upper >> 8), uint8_t(upper)};
        out += makeHexRecord(2, 0, 4, b).toLatin1();
    };
    uint32_t upper = base >> 16;
    extended(upper);
    const auto *bytes = reinterpret_cast<const uint8_t *>(data.constData());
    for (int offset = 0; offset < data.size(); offset += 16) {
        const uint32_t address = base + uint32_t(offset);
        if (address >> 16 != upper) {
            upper = address >> 16;
            extended(upper);
        }
        const int n = qMin(16, data.size() - offset);
        out += makeHexRecord(uint8_t(n), uint16_t(address), 0, bytes + offset).toLatin1();
    }
    out += makeHexRecord(0, 0, 1, nullptr).toLatin1();
    return out;
}

bool ChipReadOut::writeHexFile(const QByteArray &data, QIODevice &file, uint32_t base)
{
    const QByteArray text = hexText(data, base);
    return file.write(text) == text.size();
}

bool ChipReadOut::isRawPath(const QString &path)
{
    // The file's own suffix decides; a folder or an inner dot does not.
    return QFileInfo(path).suffix().compare(QLatin1String("bin"), Qt::CaseInsensitive) == 0;
}

bool ChipReadOut::readRangeOk(uint32_t start, uint32_t size)
{
    return start <= 0xFFFF && size >= 1 && size <= 0x10000 - start;
}

ChipReadOut::Result ChipReadOut::save(const QString &path, const QByteArray &data, uint32_t base)
{
    Result r;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        r.error = tr("文件“%1”无法写入：%2").arg(path, file.errorString());
        return r;
    }
    const bool written = isRawPath(path) ? file.write(data) == data.size() : writeHexFile(data, file, base);
    if (!written || !file.commit()) {
        r.error = tr("文件“%1”写入失败：%2").arg(path, file.errorString());
        return r;
    }
    r.ok = true;
    return r;
}
