#include "offlinestore.h"

#include "offlineimage.h"
#include "podlink.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMaxImageBytes = 65536;
constexpr uint32_t kArea2 = 0x080A0000u;
constexpr uint32_t kArea3 = 0x080C0000u;
constexpr uint32_t kArea4 = 0x080E0000u;

bool ok(int r)
{
    return (r & 0xFF) != 0;
}

} // namespace

OfflineStore::Params OfflineStore::can2Lin()
{
    Params p;
    p.threshold = 0x01070000u;
    p.requiredText = tr("要求的最低固件版本为：v1.7.1\n");
    return p;
}

OfflineStore::Params OfflineStore::can2Pwm()
{
    Params p;
    p.threshold = 0x01060004u;
    p.requiredText = tr("要求的最低固件版本为：v1.6.5\n");
    return p;
}

OfflineStore::Params OfflineStore::relay()
{
    Params p;
    p.threshold = 0x01060007u;
    p.requiredText = tr("要求的最低固件版本为：v1.6.8\n");
    return p;
}

OfflineStore::Params OfflineStore::singleKey()
{
    Params p;
    p.threshold = 0x01060007u;
    p.requiredText = tr("要求的最低固件版本为：v1.6.8\n");
    p.refuseLow = true;
    p.exemptKQV0504 = true;
    p.plan = Plan::Chunks;
    p.chunkBytes = 5120;
    p.eraseRecovery = true;
    return p;
}

OfflineStore::Params OfflineStore::keyCombination()
{
    Params p;
    p.threshold = 0x01080001u;
    p.requiredText = tr("要求的最低固件版本为：v1.8.2\n");
    p.refuseLow = true;
    p.exemptKQV0504 = true;
    p.plan = Plan::Combination;
    p.chunkBytes = 10240;
    p.eraseRecovery = true;
    return p;
}

OfflineStore::Gate OfflineStore::checkFirmware(uint32_t firmware, const QString &model, const Params &p)
{
    if (int32_t(firmware) > int32_t(p.threshold))
        return Gate::Go;
    if (p.exemptKQV0504 && model == QLatin1String("KQV0504"))
        return Gate::Go;
    return p.refuseLow ? Gate::Refuse : Gate::Ask;
}

QString OfflineStore::lowFirmwareText(uint32_t firmware, const Params &p)
{
    return tr("当前固件版本太低，可能会导致此功能不正常，请先升级固件！\n") + p.requiredText
           + tr("当前固件版本为：%1").arg(OfflineImage::firmwareText(firmware)) + QLatin1Char('\n');
}

QString OfflineStore::questionLine()
{
    return tr("是否要继续写入数据？");
}

QString OfflineStore::messageOf(Step step)
{
    switch (step) {
    case Step::Ok: return tr("数据写入成功！\n将适配器通过USB充电器供电即可自动启动该功能！");
    case Step::TooLarge: return tr("写入数据太多，请减小写入数据量！");
    case Step::EraseFailed: return tr("擦除用户区数据出错！");
    case Step::ReopenFailed: return tr("擦除用户区数据出错，重新打开设备失败！");
    case Step::Erase2Failed: return tr("擦除用户区2数据出错！");
    case Step::Erase3Failed: return tr("擦除用户区3数据出错！");
    case Step::Erase4Failed: return tr("擦除用户区4数据出错！");
    case Step::WriteFailed: return tr("写入数据出错！");
    case Step::ReadFailed: return tr("读出数据出错！");
    case Step::Mismatch: return tr("数据写入失败，写入数据跟读出的数据不一致！");
    case Step::Cancelled: return QString();
    }
    return QString();
}

QList<OfflineStore::Piece> OfflineStore::chunks(uint32_t base, int size, int chunkBytes)
{
    QList<Piece> out;
    if (chunkBytes <= 0)
        chunkBytes = std::max(size, 1);
    for (int off = 0; off < size; off += chunkBytes)
        out << Piece{base + uint32_t(off), off, std::min(chunkBytes, size - off)};
    return out;
}

OfflineStore::Step OfflineStore::store(int handle, const QByteArray &image, const Params &p, const QByteArray &frames,
                                       const std::function<void(int, int)> &progress, const std::atomic_bool *cancel)
{
    if (image.size() > kMaxImageBytes || image.isEmpty())
        return Step::TooLarge;
    if (p.plan == Plan::Combination && frames.size() > 0x60000)
        return Step::TooLarge;
    if (cancel && cancel->load())
        return Step::Cancelled;

    // Erase the default area (the key tools open the adapter again once and
    // repeat the erase; after a repeated erase the store goes on).
    if (!ok(DEV_EraseDefaultUserData(handle))) {
        if (!p.eraseRecovery)
            return Step::EraseFailed;
        qWarning() << "erase of the default user area failed; opening the adapter again";
        if (!ok(DEV_OpenUsb(handle)))
            return Step::ReopenFailed;
        if (!ok(DEV_EraseDefaultUserData(handle)))
            return Step::EraseFailed;
    }

    const auto *bytes = reinterpret_cast<const uint8_t *>(image.constData());
    const int total = image.size() + (p.plan == Plan::Combination ? frames.size() : 0);
    int done = 0;

    auto writeAll = [&](const QList<Piece> &pieces, const uint8_t *src) {
        for (const Piece &c : pieces)
            if (!ok(DEV_WriteUserData(handle, c.position, src + c.offset, uint32_t(c.length))))
                return Step::WriteFailed;
        return Step::Ok;
    };
    auto readBack = [&](const QList<Piece> &pieces, QByteArray *back) {
        for (const Piece &c : pieces)
            if (!ok(DEV_ReadUserData(handle, c.position, reinterpret_cast<uint8_t *>(back->data()) + c.offset,
                                     uint32_t(c.length))))
                return Step::ReadFailed;
        return Step::Ok;
    };

    // The default area: the whole image (Single, Chunks) or the head
    // (Combination), written, read back the same way, compared.
    {
        const QList<Piece> pieces =
            chunks(0, image.size(), p.plan == Plan::Chunks ? p.chunkBytes : image.size());
        Step s = writeAll(pieces, bytes);
        if (s != Step::Ok)
            return s;
        QByteArray back(image.size(), '\0');
        s = readBack(pieces, &back);
        if (s != Step::Ok)
            return s;
        if (back != image)
            return Step::Mismatch;
        done += image.size();
        if (progress)
            progress(done, total);
    }
    if (p.plan != Plan::Combination)
        return Step::Ok;

    // Frames of the key combinations: areas 2 (and 3, 4 as they are needed)
    // erased, then written in chunks, each read back and compared.
    if (!ok(DEV_EraseUserData(handle, kArea2)))
        return Step::Erase2Failed;
    if (frames.size() > 0x20000 && !ok(DEV_EraseUserData(handle, kArea3)))
        return Step::Erase3Failed;
    if (frames.size() > 0x40000 && !ok(DEV_EraseUserData(handle, kArea4)))
        return Step::Erase4Failed;
    const auto *fb = reinterpret_cast<const uint8_t *>(frames.constData());
    QByteArray back;
    for (const Piece &c : chunks(kArea2, frames.size(), p.chunkBytes)) {
        if (!ok(DEV_WriteUserData(handle, c.position, fb + c.offset, uint32_t(c.length))))
            return Step::WriteFailed;
        back.resize(c.length);
        if (!ok(DEV_ReadUserData(handle, c.position, reinterpret_cast<uint8_t *>(back.data()), uint32_t(c.length))))
            return Step::ReadFailed;
        if (std::memcmp(back.constData(), fb + c.offset, size_t(c.length)) != 0)
            return Step::Mismatch;
        done += c.length;
        if (progress)
            progress(done, total);
    }
    return Step::Ok;
}

bool OfflineStore::read(int handle, int count, QByteArray *out)
{
    return readAt(handle, 0, count, out);
}

bool OfflineStore::readAt(int handle, uint32_t position, int count, QByteArray *out)
{
    if (count <= 0 || count > kMaxImageBytes)
        return false;
    QByteArray buf(count, '\0');
    if (!ok(DEV_ReadUserData(handle, position, reinterpret_cast<uint8_t *>(buf.data()), uint32_t(count))))
        return false;
    *out = buf;
    return true;
}

ThreadOfflineStore::ThreadOfflineStore(int handle, QByteArray image, OfflineStore::Params params, QByteArray frames,
                                       QObject *parent)
    : QThread(parent)
    , m_handle(handle)
    , m_image(std::move(image))
    , m_params(std::move(params))
    , m_frames(std::move(frames))
{
}

ThreadOfflineStore::~ThreadOfflineStore()
{
    requestStop();
    wait();
}

void ThreadOfflineStore::run()
{
    const OfflineStore::Step s = OfflineStore::store(
        m_handle, m_image, m_params, m_frames,
        [this](int done, int total) { emit progress(total > 0 ? int(qint64(done) * 100 / total) : 100); },
        &m_cancel);
    emit storeFinished(int(s));
}
