#ifndef SENDLISTREADER_H
#define SENDLISTREADER_H

// Reads a list file in a thread of its own, so that a long list does not
// hold up the page. The page hands it the read (a function of the path that
// keeps its result where the page finds it) and takes the result in its own
// thread once `finished` arrives there (a queued signal). A reader whose
// result is no longer wanted is abandoned: the read may end early (it sees
// QThread::currentThread()->isInterruptionRequested()), nothing is reported,
// and the reader deletes itself once its thread has ended.
//
// Made and driven in the GUI thread; the read touches no widget.

#include <QPointer>
#include <QThread>

#include <functional>

class QProgressBar;

class SendListReader : public QThread
{
    Q_OBJECT

public:
    SendListReader(const QString &path, std::function<void(const QString &path)> read);

    QString path() const { return m_path; }
    void abandon();

    // Files up to this size are read at once (a thread costs more).
    static constexpr qint64 kReadAtOnceBytes = 64 * 1024;

protected:
    void run() override;

private:
    const QString m_path;
    const std::function<void(const QString &)> m_read;
};

// A page's list read: at most one runs. start() abandons a read still
// running, shows the new one on the page's bar (busy) unless the bar is the
// sends' at that moment, and hands the reader to `done` in the GUI thread
// once it has read (the bar as it was, the reader deleted later). abandon()
// ends a read that is no longer wanted (a new table, the page closing or
// going away): `done` never runs for it.
//
// GUI thread only.
class SendListReadSlot
{
public:
    // barTaken: whether a send shows its progress on the bar now.
    SendListReadSlot(QProgressBar *bar, std::function<bool()> barTaken);
    // A read still running is abandoned (the bar left as it is).
    ~SendListReadSlot();
    SendListReadSlot(const SendListReadSlot &) = delete;
    SendListReadSlot &operator=(const SendListReadSlot &) = delete;

    // `done` runs in the thread of `context`, and only while it exists.
    void start(SendListReader *reader, QObject *context, std::function<void(SendListReader *)> done);
    void abandon();
    // The read running (null when none).
    SendListReader *running() const { return m_reader.data(); }

private:
    void endProgress();

    QProgressBar *m_bar;
    std::function<bool()> m_barTaken;
    QPointer<SendListReader> m_reader;
    bool m_showsProgress = false;
};

#endif // SENDLISTREADER_H
