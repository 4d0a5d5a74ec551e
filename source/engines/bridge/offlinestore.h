#ifndef OFFLINESTORE_H
#define OFFLINESTORE_H

// The bridge, relay and key tools' images in the adapter's user flash: the
// firmware gate of each tool and its write plan, as a job of the one
// user-flash writer (userflash.h: erase, chunked writes, read-back and
// compare, one outcome per step).
//
// The plans never report success without having written and verified the
// image: a key tool's erase recovery (reopen, erase again) goes on to write
// and verify after a successful repeat, and a failed reopen is an outcome of
// its own. An image over 65536 bytes is refused before anything is erased.
// The windows run the job through UserFlashPrompt. No Qt widgets here.

#include "userflash.h"

#include <QCoreApplication>
#include <QByteArray>
#include <QString>

#include <cstdint>

class OfflineStore
{
    Q_DECLARE_TR_FUNCTIONS(OfflineStore)

public:
    enum class Plan {
        Single,      // one write at 0, one read back
        Chunks,      // chunks of chunkBytes from 0, read back in the same chunks, one compare
        Combination  // head at 0 (written, read back, compared), frames in area 2 onwards
    };

    struct Params {
        uint32_t threshold = 0;      // the store goes on above this firmware word (signed compare)
        QString requiredText;        // "要求的最低固件版本为：v1.7.1\n"
        bool refuseLow = false;      // true: refuse a low version, false: ask
        bool exemptKQV0504 = false;  // the key tools store on "KQV0504" with any firmware
        Plan plan = Plan::Single;
        int chunkBytes = 0;          // Chunks: 5120; Combination: 10240 for the frames
        bool eraseRecovery = false;  // the key tools reopen and erase once more
    };
    static Params can2Lin();
    static Params can2Pwm();
    static Params relay();
    static Params singleKey();
    static Params keyCombination();

    enum class Gate { Go, Ask, Refuse };
    static Gate checkFirmware(uint32_t firmware, const QString &model, const Params &p);
    // The text of a low-version message (without the question line).
    static QString lowFirmwareText(uint32_t firmware, const Params &p);
    static QString questionLine();

    // The job that stores `image` (for Combination: the 228 head bytes, with
    // `frames` for area 2 onwards).
    static UserFlash::Job job(const QByteArray &image, const Params &p, const QByteArray &frames = {});

    // Reads `count` bytes from position 0; false when the adapter refused.
    static bool read(int handle, int count, QByteArray *out) { return UserFlash::readAt(handle, 0, count, out); }
    // Reads `count` bytes at `position`.
    static bool readAt(int handle, uint32_t position, int count, QByteArray *out)
    {
        return UserFlash::readAt(handle, position, count, out);
    }
};

#endif // OFFLINESTORE_H
