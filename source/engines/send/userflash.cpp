#include "userflash.h"

#include "podlink.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace UserFlash {

bool areaOccupied(int handle, uint32_t address, bool *occupied)
{
    uint8_t head[12];
    if (!(DEV_ReadUserData(handle, address, head, sizeof head) & 0xFF))
        return false;
    *occupied = qFromLittleEndian<uint32_t>(head) != 0xFFFFFFFFu;
    return true;
}

Result writeImage(int handle, const Place &place, bool eraseFirst, const QByteArray &image,
                  const std::function<void(int, int)> &progress)
{
    // The image's first word (its magic number) stays erased until everything
    // after it is written and verified, and is written (and verified) last:
    // an area whose write failed half-way reads as empty, so the adapter
    // never sends half a list on its own.
    const int total = image.size();
    const int headWord = std::min(total, 4);
    QByteArray body = image;
    std::memset(body.data(), 0xFF, size_t(headWord));
    const auto *data = reinterpret_cast<const uint8_t *>(body.constData());
    const uint32_t base = place.ownArea ? place.address : 0;
    QByteArray back;
    auto writeVerified = [&](uint32_t at, const uint8_t *bytes, int len) {
        if (!(DEV_WriteUserData(handle, at, bytes, uint32_t(len)) & 0xFF))
            return Result::WriteFailed;
        back.resize(len);
        if (!(DEV_ReadUserData(handle, at, reinterpret_cast<uint8_t *>(back.data()), uint32_t(len)) & 0xFF))
            return Result::ReadFailed;
        if (std::memcmp(back.constData(), bytes, size_t(len)) != 0)
            return Result::Mismatch;
        return Result::Ok;
    };
    if (!place.ownArea) {
        if (!(DEV_EraseDefaultUserData(handle) & 0xFF))
            return Result::EraseFailed;
        const Result r = writeVerified(0, data, total);
        if (r != Result::Ok)
            return r;
    } else {
        if (eraseFirst && !(DEV_EraseUserData(handle, place.address) & 0xFF))
            return Result::EraseFailed;
        for (int offset = 0; offset < total; offset += kWriteChunk) {
            const int len = std::min(kWriteChunk, total - offset);
            const Result r = writeVerified(base + uint32_t(offset), data + offset, len);
            if (r != Result::Ok)
                return r;
            if (progress && offset + len < total)
                progress(offset + len, total);
        }
    }
    if (headWord > 0) {
        const Result r = writeVerified(base, reinterpret_cast<const uint8_t *>(image.constData()), headWord);
        if (r != Result::Ok)
            return r;
    }
    if (progress)
        progress(total, total);
    return Result::Ok;
}

Result readImage(int handle, const Place &place, int chunk, QByteArray *out)
{
    chunk = std::max(1, std::min(chunk, kImageReadBytes));
    QByteArray buf(kImageReadBytes, '\0');
    auto *b = reinterpret_cast<uint8_t *>(buf.data());
    const uint32_t base = place.ownArea ? place.address : 0;
    for (int off = 0; off < kImageReadBytes; off += chunk) {
        const int len = std::min(chunk, kImageReadBytes - off);
        if (!(DEV_ReadUserData(handle, base + uint32_t(off), b + off, uint32_t(len)) & 0xFF))
            return Result::ReadFailed;
    }
    *out = buf;
    return Result::Ok;
}

} // namespace UserFlash

ThreadWriteUserFlash::ThreadWriteUserFlash(int handle, UserFlash::Place place, bool eraseFirst, QByteArray image,
                                           QObject *parent)
    : QThread(parent)
    , m_handle(handle)
    , m_place(place)
    , m_eraseFirst(eraseFirst)
    , m_image(std::move(image))
{
}

ThreadWriteUserFlash::~ThreadWriteUserFlash()
{
    wait();
}

void ThreadWriteUserFlash::run()
{
    const UserFlash::Result r =
        UserFlash::writeImage(m_handle, m_place, m_eraseFirst, m_image, [this](int done, int total) {
            emit progress(total > 0 ? int(qint64(done) * 100 / total) : 100);
        });
    emit writeFinished(int(r));
}
