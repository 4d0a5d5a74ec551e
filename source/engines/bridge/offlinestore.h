#ifndef OFFLINESTORE_H
#define OFFLINESTORE_H

// Storing an adapter image (bridges, relay, key-triggered sending) in the
// adapter's user flash and reading it back: the firmware gate, erase, the
// write plan, read-back and compare, with one outcome per step.
//
// The store never reports success without having written and verified the
// image: a key tool's erase recovery (reopen, erase again) goes on to write
// and verify after a successful repeat, and a failed reopen is an outcome of
// its own. An image over 65536 bytes is refused before anything is erased.
//
// store() calls the adapter library and blocks until the flash is done; the
// windows run it in ThreadOfflineStore behind a progress dialog. No Qt
// widgets here.

#include <QCoreApplication>
#include <QByteArray>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <functional>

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

    enum class Step {
        Ok,
        TooLarge,     // more than 65536 bytes: nothing erased
        EraseFailed,
        ReopenFailed, // erase recovery could not open the adapter again
        Erase2Failed,
        Erase3Failed,
        Erase4Failed,
        WriteFailed,
        ReadFailed,
        Mismatch,
        Cancelled // stopped before the erase (a closing window)
    };
    // The message of a failed step (the warning's text), or the success text.
    static QString messageOf(Step step);

    // The write plan's pieces: (position, bytes) in order.
    struct Piece {
        uint32_t position;
        int offset; // into the bytes written
        int length;
    };
    static QList<Piece> chunks(uint32_t base, int size, int chunkBytes);

    // Stores `image` (for Combination: the 228 head bytes, with `frames`
    // for area 2). progress(done, total) after each verified piece.
    static Step store(int handle, const QByteArray &image, const Params &p, const QByteArray &frames = {},
                      const std::function<void(int, int)> &progress = {},
                      const std::atomic_bool *cancel = nullptr);

    // Reads `count` bytes from position 0; false when the adapter refused.
    static bool read(int handle, int count, QByteArray *out);
    // Reads `count` bytes at `position`.
    static bool readAt(int handle, uint32_t position, int count, QByteArray *out);
};

// Runs OfflineStore::store in a thread of its own and reports progress in
// per cent and the outcome (OfflineStore::Step as int) through queued
// signals. requestStop() stops before the erase; once the flash is being
// changed the store runs to its end. The destructor waits for the thread
// (a store is bounded by the adapter calls' own time-outs).
class ThreadOfflineStore : public QThread
{
    Q_OBJECT

public:
    ThreadOfflineStore(int handle, QByteArray image, OfflineStore::Params params, QByteArray frames = {},
                       QObject *parent = nullptr);
    ~ThreadOfflineStore() override;
    void requestStop() { m_cancel = true; }

signals:
    void progress(int percent);
    void storeFinished(int step);

protected:
    void run() override;

private:
    const int m_handle;
    const QByteArray m_image;
    const OfflineStore::Params m_params;
    const QByteArray m_frames;
    std::atomic_bool m_cancel{false};
};

#endif // OFFLINESTORE_H
