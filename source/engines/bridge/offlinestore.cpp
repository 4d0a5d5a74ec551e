#include "offlinestore.h"

#include "offlineimage.h"
#include "podlink.h"

namespace {

constexpr int kMaxImageBytes = UserFlash::kImageReadBytes;
constexpr int kMaxFrameBytes = 0x60000;
constexpr uint32_t kArea2 = 0x080A0000u;
constexpr uint32_t kArea3 = 0x080C0000u;
constexpr uint32_t kArea4 = 0x080E0000u;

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

UserFlash::Job OfflineStore::job(const QByteArray &image, const Params &p, const QByteArray &frames)
{
    using UserFlash::Erase;
    using UserFlash::Part;
    using UserFlash::Result;
    UserFlash::Job job;
    job.reopenOnEraseFailure = p.eraseRecovery;
    // The default area: the whole image (Single, Chunks) or the head
    // (Combination), written, read back the same way, compared.
    Part head;
    head.erasesBefore << Erase{true, 0, Result::EraseFailed};
    head.bytes = image;
    head.limit = kMaxImageBytes;
    if (p.plan == Plan::Chunks) {
        head.chunk = p.chunkBytes;
        head.verifyEachChunk = false;
    }
    job.parts << head;
    if (p.plan != Plan::Combination)
        return job;
    // Frames of the key combinations: areas 2 (and 3, 4 as they are needed)
    // erased, then written in chunks, each read back and compared.
    Part rest;
    rest.erasesBefore << Erase{false, kArea2, Result::Erase2Failed};
    if (frames.size() > 0x20000)
        rest.erasesBefore << Erase{false, kArea3, Result::Erase3Failed};
    if (frames.size() > 0x40000)
        rest.erasesBefore << Erase{false, kArea4, Result::Erase4Failed};
    rest.base = kArea2;
    rest.bytes = frames;
    rest.chunk = p.chunkBytes;
    rest.limit = kMaxFrameBytes;
    job.parts << rest;
    return job;
}
