#include "nodeimage.h"

#include <QFile>

#include <algorithm>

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
    Q_UNUSED(memWidth)
    blocks->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (problem)
            *problem = file.errorString();
        return Error::Unreadable;
    }
    if (kindOf(path) != Kind::Bin) {
        if (problem)
            *problem = QStringLiteral("HEX and S19 images need the image parser");
        return Error::Malformed;
    }
    NodeBootEngine::Block b;
    b.address = binStart;
    b.data = file.readAll();
    if (b.data.size() != file.size()) {
        if (problem)
            *problem = file.errorString();
        return Error::Unreadable;
    }
    blocks->append(b);
    return Error::None;
}

bool flatten(const QVector<NodeBootEngine::Block> &blocks, int memWidth, qint64 limit, QByteArray *out)
{
    out->clear();
    if (blocks.isEmpty())
        return true;
    const qint64 unit = std::max(1, memWidth);
    qint64 low = blocks.first().address, high = 0; // low in units, high in bytes
    for (const auto &b : blocks) {
        low = std::min<qint64>(low, b.address);
        high = std::max<qint64>(high, qint64(b.address) * unit + b.data.size());
    }
    const qint64 size = high - low * unit;
    if (size > limit)
        return false;
    out->fill(char(0xFF), int(size));
    for (const auto &b : blocks)
        std::copy(b.data.begin(), b.data.end(), out->begin() + int((qint64(b.address) - low) * unit));
    return true;
}

} // namespace NodeImage
