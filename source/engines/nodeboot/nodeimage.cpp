#include "nodeimage.h"

#include <QFile>

#include <algorithm>
#include <new>

namespace NodeImage {

Kind kindOf(const QString &path)
{
    const QString upper = path.toUpper();
    if (upper.contains(QLatin1String(".HEX")))
        return Kind::Hex;
    if (upper.contains(QLatin1String(".S19")))
        return Kind::S19;
    return Kind::Bin;
}

Error load(const QString &path, int memWidth, uint32_t binStart, QVector<NodeBootEngine::Block> *blocks,
           QString *problem)
{
    blocks->clear();
    QFile file(path);
    QByteArray bytes;
    bool read = file.open(QIODevice::ReadOnly);
    if (read && file.size() > MaxFileBytes) {
        if (problem)
            *problem = QStringLiteral("the file has %1 bytes, more than the %2 a node image may have")
                           .arg(file.size())
                           .arg(MaxFileBytes);
        return Error::TooLarge;
    }
    if (read) {
        try {
            bytes = file.read(MaxFileBytes);
        } catch (const std::bad_alloc &) {
            read = false;
        }
        read = read && file.error() == QFileDevice::NoError && bytes.size() == file.size();
    }
    if (!read) {
        if (problem)
            *problem = file.errorString();
        return Error::Unreadable;
    }
    const Kind kind = kindOf(path);
    if (kind == Kind::Bin) {
        blocks->append(NodeBootEngine::Block{binStart, bytes});
        return Error::None;
    }
    ImageFile::Result r = kind == Kind::Hex ? ImageFile::parseHex(bytes, memWidth) : ImageFile::parseS19(bytes, memWidth);
    if (r.error == ImageFile::Error::Empty)
        return Error::None; // no data: the caller says so, nothing is erased
    if (r.ok() && r.blocks.size() > MaxBlocks)
        r.error = ImageFile::Error::TooManyBlocks;
    if (!r.ok()) {
        if (problem)
            *problem = ImageFile::errorText(r);
        return r.error == ImageFile::Error::TooManyBlocks ? Error::TooManyBlocks : Error::Malformed;
    }
    *blocks = r.blocks;
    return Error::None;
}

bool flatten(const QVector<NodeBootEngine::Block> &blocks, int memWidth, qint64 limit, QByteArray *out)
{
    out->clear();
    if (blocks.isEmpty())
        return true;
    // Byte addresses from the lowest block on; the data is shared, not copied.
    const qint64 unit = std::max(1, memWidth);
    qint64 low = blocks.first().start, high = 0; // low in units, high in bytes
    for (const auto &b : blocks) {
        low = std::min<qint64>(low, b.start);
        high = std::max<qint64>(high, qint64(b.start) * unit + b.data.size());
    }
    if (high - low * unit > limit)
        return false;
    QVector<ImageFile::Block> bytes;
    bytes.reserve(blocks.size());
    for (const auto &b : blocks)
        bytes.append(ImageFile::Block{uint32_t((qint64(b.start) - low) * unit), b.data});
    *out = ImageFile::flatten(bytes);
    return true;
}

} // namespace NodeImage
