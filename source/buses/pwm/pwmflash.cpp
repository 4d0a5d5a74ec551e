#include "pwmflash.h"

#include "podlink.h"

#include <cstring>

namespace PwmFlash {

namespace {

bool sameSteps(const QList<PWM_LIST_STEP> &a, const QList<PWM_LIST_STEP> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        PWM_LIST_STEP x = a.at(i);
        PWM_LIST_STEP y = b.at(i);
        x.Reserved = y.Reserved = 0;
        if (std::memcmp(&x, &y, sizeof x) != 0)
            return false;
    }
    return true;
}

} // namespace

Result write(int handle, const PwmImage::Target &target, bool eraseFirst,
             const std::function<void(int, int)> &progress)
{
    const bool erase = target.place.ownArea && eraseFirst;
    if (target.place.ownArea && !erase) {
        bool occupied = false;
        if (!UserFlash::areaOccupied(handle, target.place.address, &occupied))
            return Result::ReadFailed;
        if (occupied)
            return Result::Occupied;
    }
    switch (UserFlash::writeImage(handle, target.place, erase, target.image, progress)) {
    case UserFlash::Result::Ok: break;
    case UserFlash::Result::ReadFailed: return Result::ReadFailed;
    case UserFlash::Result::EraseFailed: return Result::EraseFailed;
    case UserFlash::Result::WriteFailed: return Result::WriteFailed;
    case UserFlash::Result::Mismatch: return Result::Mismatch;
    }
    // Read the whole image back once more and take it apart as the adapter
    // will: the steps must be those meant.
    QByteArray back(target.image.size(), '\0');
    const uint32_t at = target.place.ownArea ? target.place.address : 0;
    if (!(DEV_ReadUserData(handle, at, reinterpret_cast<uint8_t *>(back.data()), uint32_t(back.size())) & 0xFF))
        return Result::ReadFailed;
    QList<PWM_LIST_STEP> steps;
    if (!PwmImage::parse(back, &steps) || !sameSteps(steps, target.steps))
        return Result::Mismatch;
    return Result::Ok;
}

} // namespace PwmFlash

ThreadWritePwmImages::ThreadWritePwmImages(int handle, QList<PwmImage::Target> targets, QList<bool> eraseFirst,
                                           QObject *parent)
    : QThread(parent)
    , m_handle(handle)
    , m_targets(std::move(targets))
    , m_eraseFirst(std::move(eraseFirst))
{
}

ThreadWritePwmImages::~ThreadWritePwmImages()
{
    wait();
}

void ThreadWritePwmImages::run()
{
    const int n = m_targets.size();
    for (int i = 0; i < n; ++i) {
        const PwmFlash::Result r =
            PwmFlash::write(m_handle, m_targets.at(i), m_eraseFirst.value(i), [this, i, n](int done, int total) {
                const double share = total > 0 ? double(done) / double(total) : 1.0;
                emit progress(int((double(i) + share) * 100.0 / double(n)));
            });
        if (r != PwmFlash::Result::Ok) {
            emit writeFinished(int(r), i);
            return;
        }
    }
    emit progress(100);
    emit writeFinished(int(PwmFlash::Result::Ok), n);
}
