#ifndef PWMFLASH_H
#define PWMFLASH_H

// Writing stand-alone PWM images (pwmimage.h) into the adapter's user flash
// with the shared user-flash transfers (userflash.h), one image after the
// other, each read back: the bytes compared, then parsed again and its
// steps compared with what was meant. An image is reported written only when
// both agree.
//
// The caller decides which writes erase their erase unit first (the user
// was told that the partner channel's image goes too); a channel area found
// holding data without that stops the write with Occupied.
//
// ThreadWritePwmImages runs the writes in a thread of its own and reports
// through queued signals; its destructor waits for the run.

#include "pwmimage.h"

#include <QList>
#include <QThread>

namespace PwmFlash {

enum class Result { Ok, ReadFailed, EraseFailed, WriteFailed, Mismatch, Occupied };

// Writes one image. progress(done, total) as UserFlash::writeImage.
Result write(int handle, const PwmImage::Target &target, bool eraseFirst,
             const std::function<void(int, int)> &progress = {});

} // namespace PwmFlash

class ThreadWritePwmImages : public QThread
{
    Q_OBJECT

public:
    // eraseFirst[i]: target i erases its erase unit before it is written.
    ThreadWritePwmImages(int handle, QList<PwmImage::Target> targets, QList<bool> eraseFirst,
                         QObject *parent = nullptr);
    ~ThreadWritePwmImages() override;

signals:
    void progress(int percent);
    // result: PwmFlash::Result as int; target: the index that failed (or the
    // count written).
    void writeFinished(int result, int target);

protected:
    void run() override;

private:
    const int m_handle;
    const QList<PwmImage::Target> m_targets;
    const QList<bool> m_eraseFirst;
};

#endif // PWMFLASH_H
