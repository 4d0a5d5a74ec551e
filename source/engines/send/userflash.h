#ifndef USERFLASH_H
#define USERFLASH_H

// Offline images in the adapter's user flash: the send lists of every bus
// that an adapter keeps and sends on its own after power-up. The image
// layouts are the buses' own (CanOffline, LinOffline); writing, reading back
// and erasing work alike for all of them and live here.
//
// An image lives either in an area of its own (firmware above 1.8.0: one
// 64 KiB area per channel; DEV_EraseUserData erases the whole erase unit
// that holds the area, so two partner channels lose their images together)
// or at address 0 of the default user area (older firmware;
// DEV_EraseDefaultUserData erases it).
//
// The transfer functions call the adapter and block for as long as the
// flash takes: pages run writes in ThreadWriteUserFlash behind a progress
// dialog (userflashprompt.h, with the question before erasing a partner's
// image).

#include <QByteArray>
#include <QString>
#include <QThread>

#include <cstdint>
#include <functional>

namespace UserFlash {

constexpr int kWriteChunk = 5120;      // bytes per write into an own area, each read back
constexpr int kImageReadBytes = 65536; // what a read of an image returns

enum class Result { Ok, ReadFailed, EraseFailed, WriteFailed, Mismatch };

struct Place
{
    bool ownArea = false;  // false: the default user area
    uint32_t address = 0;  // the area's first byte (ownArea), else 0
};

// Reads the first word of the area at `address`: `occupied` is true when it
// is not 0xFFFFFFFF (erased). False when the read failed.
bool areaOccupied(int handle, uint32_t address, bool *occupied);

// Writes `image`: into an own area (erasing its unit first when eraseFirst)
// in chunks of kWriteChunk bytes, each read back and compared; or into the
// default area (erased, written whole, read back whole, compared).
// progress(done, total) follows every verified chunk.
Result writeImage(int handle, const Place &place, bool eraseFirst, const QByteArray &image,
                  const std::function<void(int, int)> &progress = {});

// Reads the kImageReadBytes that may hold an image, `chunk` bytes per call.
Result readImage(int handle, const Place &place, int chunk, QByteArray *out);

} // namespace UserFlash

// Runs UserFlash::writeImage in a thread of its own; reports progress in per
// cent and the result (UserFlash::Result as int) through queued signals. The
// destructor waits for the thread.
class ThreadWriteUserFlash : public QThread
{
    Q_OBJECT

public:
    ThreadWriteUserFlash(int handle, UserFlash::Place place, bool eraseFirst, QByteArray image,
                         QObject *parent = nullptr);
    ~ThreadWriteUserFlash() override;

signals:
    void progress(int percent);
    void writeFinished(int result);

protected:
    void run() override;

private:
    const int m_handle;
    const UserFlash::Place m_place;
    const bool m_eraseFirst;
    const QByteArray m_image;
};

#endif // USERFLASH_H
