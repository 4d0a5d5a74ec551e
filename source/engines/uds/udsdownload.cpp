#include "udsdownload.h"

#include <algorithm>

namespace UdsDownload {

QByteArray bigEndian(quint64 value, int bytes)
{
    QByteArray out(std::max(bytes, 0), '\0');
    value &= 0xFFFFFFFFull;
    for (int k = 0; k < bytes; ++k) {
        const int shift = 8 * (bytes - 1 - k);
        out[k] = shift < 32 ? char((value >> shift) & 0xFF) : '\0';
    }
    return out;
}

int checkCodeBytes(const CrcModel &model)
{
    return (model.width + 7) / 8;
}

QByteArray requestDownload(const QByteArray &request, int addrSize, int lenSize, quint32 address, quint32 length)
{
    QByteArray r;
    r.append(request.size() > 0 ? request.at(0) : char(UdsStep::Download));
    r.append(request.size() > 1 ? request.at(1) : '\0');
    r.append(char(((lenSize * 16) + (addrSize & 0x0F)) & 0xFF));
    r.append(bigEndian(address, addrSize));
    r.append(bigEndian(length, lenSize));
    return r;
}

QByteArray eraseWithRange(const QByteArray &erase, int addrSize, int lenSize, quint32 address, quint32 length)
{
    return erase + bigEndian(address, addrSize) + bigEndian(length, lenSize);
}

QByteArray transferExit(const UDSTxFilePara &para, quint32 blockCode, int codeBytes, char emptyGives)
{
    if (!para.CRCCheckEnable[0])
        return QByteArray(1, char(0x37));
    if (para.CRCParaType1.isEmpty())
        return QByteArray(1, emptyGives);
    if (para.CRCParaType1.size() == 1)
        return para.CRCParaType1 + bigEndian(blockCode, codeBytes);
    return para.CRCParaType1;
}

QByteArray checkRequest(const QByteArray &head, quint32 code, int codeBytes)
{
    return head + bigEndian(code, codeBytes);
}

quint64 maxBlockLength(const QByteArray &answer, int maxFieldBytes)
{
    if (answer.size() < 2)
        return 0;
    const int announced = (uchar(answer.at(1)) >> 4) & 0x0F;
    const int n = std::min(announced, maxFieldBytes);
    if (answer.size() < 2 + n)
        return 0;
    quint64 v = 0;
    for (int i = 0; i < n; ++i) {
        if (v > 0xFFFFFFFFull)
            return 0xFFFFFFFFull;  // saturate: no ECU buffer is that large
        v = v << 8 | uchar(answer.at(2 + i));
    }
    return std::min<quint64>(v, 0xFFFFFFFFull);
}

int pieceSize(quint64 maxBlockLength, int transportMax)
{
    if (maxBlockLength < 3)
        return 0;
    const quint64 limit = quint64(std::max(transportMax, 3));
    return int(std::min(maxBlockLength, limit) - 2);
}

QVector<int> pieces(qint64 length, int size)
{
    QVector<int> out;
    if (size <= 0)
        return out;
    for (qint64 off = 0; off < length; off += size)
        out.append(int(std::min<qint64>(size, length - off)));
    return out;
}

ImageFile::Result plan(const UDSTxFilePara &para, Plan *out)
{
    *out = Plan();
    ImageFile::Result r = ImageFile::readImage(para.AppFileName, para.MemType ? para.MemType : 1, para.StartAddr,
                                               UdsStep::MaxBlocks);
    if (!r.ok())
        return r;
    out->blocks = r.blocks;
    QByteArray selected;
    for (int i = 0; i < out->blocks.size(); ++i) {
        if (para.BlockEnable[size_t(i)]) {
            out->enabled.append(i);
            selected.append(out->blocks[i].data);
        }
    }
    out->total = selected.size();
    out->imageCode = calcCrc(para.Crc, reinterpret_cast<const quint8 *>(selected.constData()), quint32(selected.size()));
    return r;
}

QString percent(qint64 done, qint64 total)
{
    const double p = total > 0 ? double(done) * 100.0 / double(total) : 100.0;
    return QString::number(p, 'f', 1);
}

double kibPerSecond(qint64 bytes, qint64 elapsedMs)
{
    if (elapsedMs <= 0)
        return 0.0;
    return double(bytes) / 1024.0 / (double(elapsedMs) / 1000.0);
}

} // namespace UdsDownload
