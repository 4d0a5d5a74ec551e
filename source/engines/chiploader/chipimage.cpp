#include "chipimage.h"

#include "imagefile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

ChipImage refused(const QString &reason)
{
    ChipImage r;
    r.reason = reason;
    return r;
}

} // namespace

ChipImage ChipImage::load(const QString &path, char fill, qint64 maxImageBytes, bool asHex)
{
    if (path.isEmpty())
        return refused(tr("没有选择文件"));
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return refused(tr("文件不存在"));
    const bool hex = asHex || path.right(4).toLower() == QLatin1String(".hex");
    // HEX text holds at most a sixteenth of its size as data (one byte per
    // record is the worst a sane file does).
    const qint64 maxFile = hex ? maxImageBytes * 16 + 4096 : maxImageBytes;
    if (info.size() > maxFile)
        return refused(tr("文件过大（超过%1字节）").arg(maxFile));

    ChipImage img;
    img.hex = hex;
    if (hex) {
        ImageFile::Result r;
        if (asHex) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return refused(tr("文件无法读取"));
            const QByteArray text = file.read(maxFile + 1);
            if (text.size() > maxFile)
                return refused(tr("文件过大（超过%1字节）").arg(maxFile));
            r = ImageFile::parseHex(text, 1);
        } else {
            r = ImageFile::readImage(path, 1, 0);
        }
        if (!r.ok())
            return refused(ImageFile::errorText(r));
        if (r.blocks.isEmpty())
            return refused(tr("文件中没有数据"));
        quint64 lo = r.blocks.first().start;
        quint64 hi = lo;
        for (const ImageFile::Block &b : r.blocks) {
            lo = std::min<quint64>(lo, b.start);
            hi = std::max<quint64>(hi, b.start + quint64(b.data.size()));
        }
        if (hi - lo > quint64(maxImageBytes))
            return refused(tr("程序过大（0x%1至0x%2超过%3字节）")
                               .arg(lo, 0, 16)
                               .arg(hi, 0, 16)
                               .arg(maxImageBytes));
        img.start = uint32_t(lo);
        img.bytes = ImageFile::flatten(r.blocks, fill);
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return refused(tr("文件无法读取"));
        // Read one byte more than allowed: a file that grew since the check
        // is refused, not cut.
        img.bytes = file.read(maxImageBytes + 1);
        if (file.error() != QFileDevice::NoError)
            return refused(tr("文件无法读取"));
        if (img.bytes.size() > maxImageBytes)
            return refused(tr("文件过大（超过%1字节）").arg(maxImageBytes));
        if (img.bytes.isEmpty())
            return refused(tr("文件中没有数据"));
    }
    img.ok = true;
    return img;
}
