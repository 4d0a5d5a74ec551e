#ifndef CANOFFLINEWRITE_H
#define CANOFFLINEWRITE_H

// The stand-alone write of a send list as every CAN send page runs it, once
// the page has built the image (CanOffline::buildImage): the questions
// before it (firmware older than 1.6.8 except on "KQV0504"; on firmware
// with per-channel areas, an occupied area whose erase takes the partner
// channel's list too), the write behind a progress dialog
// (UserFlashPrompt::start), and the message of its result.
//
// GUI thread. The job is a child of the page; it deletes itself after it
// has reported, and its destructor waits for a write still running.

#include "canofflineimage.h"
#include "userflash.h"
#include "devstate.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

class QThread;
class QWidget;

class CanOfflineWriteJob : public QObject
{
    Q_OBJECT

public:
    // Starts the write of `image` for the device's channel; null when nothing
    // was started (the user declined, or the area could not be read, which
    // was reported).
    static CanOfflineWriteJob *start(QWidget *page, const DEV_STATE &dev, int channel, const QByteArray &image);
    // Asks whether to go on with the first `capacity` frames only.
    static bool confirmTruncation(QWidget *page, int capacity);
    // Asks for the input that starts the stand-alone list and how
    // (DialogWriteReadOfflineData); false when the user cancelled.
    static bool askStartKey(QWidget *page, const DEV_STATE &dev, uint8_t *key, uint8_t *trigger);

    ~CanOfflineWriteJob() override;

signals:
    // UserFlash::Result as int, after its message was shown.
    void finished(int result);

private:
    explicit CanOfflineWriteJob(QWidget *page);
    void done(int result);

    QPointer<QThread> m_writer;
};

#endif // CANOFFLINEWRITE_H
