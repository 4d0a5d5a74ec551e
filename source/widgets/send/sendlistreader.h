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

#include <QThread>

#include <functional>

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

#endif // SENDLISTREADER_H
