#include "userflash.h"

#include "logfile.h"
#include "podlink.h"

#include <QDebug>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace UserFlash {

namespace {

// Every user-flash call of the library answers in its low byte.
bool ok(int r)
{
    return (r & 0xFF) != 0;
}

struct Piece
{
    uint32_t position;
    int offset; // into the part's bytes
    int length;
};

QList<Piece> piecesOf(uint32_t base, int size, int chunk)
{
    QList<Piece> out;
    if (chunk <= 0)
        chunk = std::max(size, 1);
    for (int off = 0; off < size; off += chunk)
        out << Piece{base + uint32_t(off), off, std::min(chunk, size - off)};
    return out;
}

Result erase(int handle, const Erase &e, bool reopen)
{
    if (!e.defaultArea)
        return ok(DEV_EraseUserData(handle, e.address)) ? Result::Ok : e.failure;
    if (ok(DEV_EraseDefaultUserData(handle)))
        return Result::Ok;
    if (!reopen)
        return e.failure;
    qCWarning(logAdapter) << "erase of the default user area failed; opening the adapter again";
    if (!ok(DEV_OpenUsb(handle)))
        return Result::ReopenFailed;
    return ok(DEV_EraseDefaultUserData(handle)) ? Result::Ok : e.failure;
}

class PartWriter
{
public:
    PartWriter(int handle, int total, int *done, const std::function<void(int, int)> &progress)
        : m_handle(handle)
        , m_total(total)
        , m_done(done)
        , m_progress(progress)
    {
    }

    Result write(const Part &part)
    {
        const int size = part.bytes.size();
        const int headWord = part.headWordLast ? std::min(size, 4) : 0;
        QByteArray body = part.bytes;
        std::memset(body.data(), 0xFF, size_t(headWord));
        const auto *data = reinterpret_cast<const uint8_t *>(body.constData());
        const QList<Piece> pieces = piecesOf(part.base, size, part.chunk);
        if (part.verifyEachChunk) {
            for (const Piece &c : pieces) {
                const Result r = writeVerified(c.position, data + c.offset, c.length);
                if (r != Result::Ok)
                    return r;
                advance(c.length);
            }
        } else {
            for (const Piece &c : pieces)
                if (!ok(DEV_WriteUserData(m_handle, c.position, data + c.offset, uint32_t(c.length))))
                    return Result::WriteFailed;
            QByteArray back(size, '\0');
            auto *b = reinterpret_cast<uint8_t *>(back.data());
            for (const Piece &c : pieces)
                if (!ok(DEV_ReadUserData(m_handle, c.position, b + c.offset, uint32_t(c.length))))
                    return Result::ReadFailed;
            if (back != body)
                return Result::Mismatch;
            advance(size);
        }
        if (headWord > 0) {
            const Result r =
                writeVerified(part.base, reinterpret_cast<const uint8_t *>(part.bytes.constData()), headWord);
            if (r != Result::Ok)
                return r;
            advance(0);
        }
        return Result::Ok;
    }

private:
    Result writeVerified(uint32_t at, const uint8_t *bytes, int len)
    {
        if (!ok(DEV_WriteUserData(m_handle, at, bytes, uint32_t(len))))
            return Result::WriteFailed;
        m_back.resize(len);
        if (!ok(DEV_ReadUserData(m_handle, at, reinterpret_cast<uint8_t *>(m_back.data()), uint32_t(len))))
            return Result::ReadFailed;
        if (std::memcmp(m_back.constData(), bytes, size_t(len)) != 0)
            return Result::Mismatch;
        return Result::Ok;
    }

    void advance(int bytes)
    {
        *m_done += bytes;
        if (m_progress)
            m_progress(*m_done, m_total);
    }

    const int m_handle;
    const int m_total;
    int *m_done;
    const std::function<void(int, int)> &m_progress;
    QByteArray m_back;
};

} // namespace

Job Job::image(const Place &place, bool eraseFirst, const QByteArray &image)
{
    Part p;
    p.bytes = image;
    p.headWordLast = true;
    p.limit = kImageReadBytes;
    if (place.ownArea) {
        if (eraseFirst)
            p.erasesBefore << Erase{false, place.address, Result::EraseFailed};
        p.base = place.address;
        p.chunk = kWriteChunk;
    } else {
        p.erasesBefore << Erase{true, 0, Result::EraseFailed};
    }
    Job job;
    job.parts << p;
    return job;
}

Result write(int handle, const Job &job, const std::function<void(int, int)> &progress, const std::atomic_bool *cancel)
{
    // An image has at least its head: a job without bytes to begin with, or
    // a part beyond its limit, erases nothing.
    if (job.parts.isEmpty() || job.parts.first().bytes.isEmpty())
        return Result::TooLarge;
    int total = 0;
    for (const Part &p : job.parts) {
        if (p.limit > 0 && p.bytes.size() > p.limit)
            return Result::TooLarge;
        total += p.bytes.size();
    }
    if (cancel && cancel->load())
        return Result::Cancelled;
    if (job.mustBeEmpty) {
        bool occupied = false;
        if (!areaOccupied(handle, job.emptyAddress, &occupied))
            return Result::ReadFailed;
        if (occupied)
            return Result::Occupied;
    }
    int done = 0;
    PartWriter writer(handle, total, &done, progress);
    for (const Part &part : job.parts) {
        for (const Erase &e : part.erasesBefore) {
            const Result r = erase(handle, e, job.reopenOnEraseFailure);
            if (r != Result::Ok)
                return r;
        }
        const Result r = writer.write(part);
        if (r != Result::Ok)
            return r;
    }
    return Result::Ok;
}

Result writeImage(int handle, const Place &place, bool eraseFirst, const QByteArray &image,
                  const std::function<void(int, int)> &progress)
{
    return write(handle, Job::image(place, eraseFirst, image), progress);
}

bool areaOccupied(int handle, uint32_t address, bool *occupied)
{
    uint8_t head[12];
    if (!ok(DEV_ReadUserData(handle, address, head, sizeof head)))
        return false;
    *occupied = qFromLittleEndian<uint32_t>(head) != 0xFFFFFFFFu;
    return true;
}

Result readImage(int handle, const Place &place, int chunk, QByteArray *out)
{
    chunk = std::max(1, std::min(chunk, kImageReadBytes));
    QByteArray buf(kImageReadBytes, '\0');
    auto *b = reinterpret_cast<uint8_t *>(buf.data());
    const uint32_t base = place.ownArea ? place.address : 0;
    for (int off = 0; off < kImageReadBytes; off += chunk) {
        const int len = std::min(chunk, kImageReadBytes - off);
        if (!ok(DEV_ReadUserData(handle, base + uint32_t(off), b + off, uint32_t(len))))
            return Result::ReadFailed;
    }
    *out = buf;
    return Result::Ok;
}

bool readAt(int handle, uint32_t position, int count, QByteArray *out)
{
    if (count <= 0 || count > kImageReadBytes)
        return false;
    QByteArray buf(count, '\0');
    if (!ok(DEV_ReadUserData(handle, position, reinterpret_cast<uint8_t *>(buf.data()), uint32_t(count))))
        return false;
    *out = buf;
    return true;
}

} // namespace UserFlash

ThreadWriteUserFlash::ThreadWriteUserFlash(int handle, QList<UserFlash::Job> jobs, QObject *parent)
    : QThread(parent)
    , m_handle(handle)
    , m_jobs(std::move(jobs))
{
}

ThreadWriteUserFlash::~ThreadWriteUserFlash()
{
    requestStop();
    wait();
}

void ThreadWriteUserFlash::run()
{
    if (m_reconnect && !m_reconnect([this] { return m_cancel.load(); })) {
        emit writeFinished(int(m_cancel.load() ? UserFlash::Result::Cancelled : UserFlash::Result::DeviceLost), 0);
        return;
    }
    const int n = m_jobs.size();
    for (int i = 0; i < n; ++i) {
        const UserFlash::Result r = UserFlash::write(
            m_handle, m_jobs.at(i),
            [this, i, n](int done, int total) {
                const double share = total > 0 ? double(done) / double(total) : 1.0;
                emit progress(int((double(i) + share) * 100.0 / double(n)));
            },
            &m_cancel);
        if (r != UserFlash::Result::Ok) {
            emit writeFinished(int(r), i);
            return;
        }
    }
    emit progress(100);
    emit writeFinished(int(UserFlash::Result::Ok), n);
}

ThreadReadUserFlash::ThreadReadUserFlash(int handle, Read read, QObject *parent)
    : QThread(parent)
    , m_handle(handle)
    , m_read(std::move(read))
{
}

ThreadReadUserFlash::~ThreadReadUserFlash()
{
    requestStop();
    wait();
}

void ThreadReadUserFlash::run()
{
    if (m_read)
        m_read(m_handle, [this] { return m_cancel.load(); });
    emit readFinished();
}
