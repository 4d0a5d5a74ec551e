#ifndef USERFLASH_H
#define USERFLASH_H

// The adapter's user flash: the one writer of every image an adapter keeps
// and runs on its own after power-up (the send lists of every bus, the PWM
// outputs, the bridge, relay and key images), its reads and the thread that
// runs writes behind the windows' progress dialogs.
//
// Where an image lives: in an area of its own (firmware above 1.8.0: one
// 64 KiB area per channel; DEV_EraseUserData erases the whole erase unit
// that holds the area, so two partner channels lose their images together)
// or at address 0 of the default user area (DEV_EraseDefaultUserData erases
// it). The bridge tools' key combinations use both: a head at 0 and frames
// in the areas from 0x080A0000 on.
//
// A write is a Job: the erases and the parts to write, each part written in
// chunks and read back in the same chunks, and compared (after each chunk
// or once after the whole part); every adapter call is judged the same way
// (the low byte of its result). write() runs a job and never reports
// success without having written and compared every byte.
//
// The transfer functions call the adapter and block for as long as the
// flash takes; windows run writes in ThreadWriteUserFlash behind the
// progress dialog of userflashprompt.h, and reads in ThreadReadUserFlash.
// No Qt widgets here.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <functional>

namespace UserFlash {

constexpr int kWriteChunk = 5120;      // bytes per write into an own area, each read back
constexpr int kImageReadBytes = 65536; // what a read of an image returns; the largest image
// The first bytes of the adapter's erase units of user data (user areas 1
// to 4, each erased whole by DEV_EraseUserData), in the order a full erase
// takes them; the default user area comes apart (DEV_EraseDefaultUserData).
constexpr uint32_t kUserAreas[4] = {0x08010000u, 0x080A0000u, 0x080C0000u, 0x080E0000u};

enum class Result {
    Ok,
    TooLarge,     // refused before anything was erased
    EraseFailed,
    ReopenFailed, // erase recovery could not open the adapter again
    Erase2Failed, // the key combinations' frame areas
    Erase3Failed,
    Erase4Failed,
    WriteFailed,
    ReadFailed,
    Mismatch,
    Occupied,   // an own area that must be empty held data: nothing written
    DeviceLost, // the adapter did not answer before the write: nothing written
    Cancelled   // stopped before the job changed the flash
};

struct Place
{
    bool ownArea = false;  // false: the default user area
    uint32_t address = 0;  // the area's first byte (ownArea), else 0
};

// An erase before a part: the default area, or the erase unit holding
// `address`. `failure` is the outcome when the adapter refuses it.
struct Erase
{
    bool defaultArea = false;
    uint32_t address = 0;
    Result failure = Result::EraseFailed;
};

// Bytes written from `base`, `chunk` bytes per write (0: all in one).
struct Part
{
    QList<Erase> erasesBefore;
    uint32_t base = 0;
    QByteArray bytes;
    int chunk = 0;
    // true: every chunk is read back and compared before the next is
    // written; false: all chunks written, then read back in the same
    // chunks, then one compare.
    bool verifyEachChunk = true;
    // The first word (an image's magic number) stays erased until the rest
    // is written and verified, and is written (and verified) last: a write
    // that failed half-way leaves an area that reads as empty, so the
    // adapter never runs half an image on its own.
    bool headWordLast = false;
    // More bytes than this (or none) are refused before anything is erased
    // (0: no limit).
    int limit = 0;
};

struct Job
{
    QList<Part> parts;
    // A refused erase of the default area: the adapter is opened again once
    // and the erase repeated; after a successful repeat the job goes on.
    bool reopenOnEraseFailure = false;
    // The own area at this place must read empty (its first word erased)
    // before anything is written, else Occupied.
    bool mustBeEmpty = false;
    uint32_t emptyAddress = 0;

    // The image of a send list or PWM output at `place`: an own area (its
    // erase unit erased first when eraseFirst) in chunks of kWriteChunk
    // bytes, each read back; or the default area, erased, written whole and
    // read back whole. The first word goes last.
    static Job image(const Place &place, bool eraseFirst, const QByteArray &image);
};

// Runs `job`; progress(done, total) follows every verified piece, `cancel`
// is looked at before the job changes the flash.
Result write(int handle, const Job &job, const std::function<void(int, int)> &progress = {},
             const std::atomic_bool *cancel = nullptr);

// write(Job::image(place, eraseFirst, image)).
Result writeImage(int handle, const Place &place, bool eraseFirst, const QByteArray &image,
                  const std::function<void(int, int)> &progress = {});

// Reads the first word of the area at `address`: `occupied` is true when it
// is not 0xFFFFFFFF (erased). False when the read failed.
bool areaOccupied(int handle, uint32_t address, bool *occupied);

// Reads the kImageReadBytes that may hold an image, `chunk` bytes per call.
Result readImage(int handle, const Place &place, int chunk, QByteArray *out);

// Reads `count` bytes (1 .. kImageReadBytes) at `position` in one call;
// false when the adapter refused (or the count is out of range).
bool readAt(int handle, uint32_t position, int count, QByteArray *out);

} // namespace UserFlash

// Runs UserFlash::write for a list of jobs, one after the other, in a thread
// of its own; reports progress in per cent over all of them and the outcome
// through queued signals. A job that fails ends the run. requestStop() stops
// before the next job begins (a job that changes the flash runs to its end:
// it is bounded by the adapter calls' own time-outs); the destructor asks so
// and waits.
class ThreadWriteUserFlash : public QThread
{
    Q_OBJECT

public:
    ThreadWriteUserFlash(int handle, QList<UserFlash::Job> jobs, QObject *parent = nullptr);
    ~ThreadWriteUserFlash() override;
    void requestStop() { m_cancel = true; }
    bool stopRequested() const { return m_cancel; }
    // Runs in the worker before the first job (before start()): the
    // window's reconnect of the adapter (stop: a stop was asked). False ends
    // the run with DeviceLost.
    void setReconnect(std::function<bool(const std::function<bool()> &stop)> reconnect)
    {
        m_reconnect = std::move(reconnect);
    }

signals:
    void progress(int percent);
    // result: UserFlash::Result as int; job: the index of the job that
    // failed, or the number of jobs when all were written.
    void writeFinished(int result, int job);

protected:
    void run() override;

private:
    const int m_handle;
    const QList<UserFlash::Job> m_jobs;
    std::function<bool(const std::function<bool()> &)> m_reconnect;
    std::atomic_bool m_cancel{false};
};

// Runs a read of the user flash in a thread of its own: `read` gets the
// adapter's handle and a stop check, which it looks at before each of its
// adapter calls; it makes adapter calls and writes files, and touches no
// widget. readFinished() follows once it returned (queued to the
// receiver). requestStop() asks it to end before its next call; the
// destructor asks so and waits (bounded by the adapter calls' own
// time-outs).
class ThreadReadUserFlash : public QThread
{
    Q_OBJECT

public:
    using Read = std::function<void(int handle, const std::function<bool()> &stop)>;

    ThreadReadUserFlash(int handle, Read read, QObject *parent = nullptr);
    ~ThreadReadUserFlash() override;
    void requestStop() { m_cancel = true; }
    bool stopRequested() const { return m_cancel; }

signals:
    void readFinished();

protected:
    void run() override;

private:
    const int m_handle;
    const Read m_read;
    std::atomic_bool m_cancel{false};
};

#endif // USERFLASH_H
