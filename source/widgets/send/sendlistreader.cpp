/*
 * Runs a list read in its own thread and keeps a page to one current read at a time.
 * SendListReadSlot::start() gives up the previous reader, then queues the finished handler that
 * clears the slot, frees the progress bar and calls `done`. A given-up reader loses its finished
 * connections and deletes itself.
 */
#include "sendlistreader.h"

#include <QProgressBar>

SendListReader::SendListReader(const QString &path, std::function<void(const QString &path)> read)
    : m_path(path)
    , m_read(std::move(read))
{
    setObjectName(QStringLiteral("SendListReader"));
}

void SendListReader::abandon()
{
    requestInterruption();
    disconnect(this, &QThread::finished, nullptr, nullptr);
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    // With the thread not running, finished may already have been emitted, so the connection above
    // cannot be relied on for the deletion.
    if (isFinished() || !isRunning())
        deleteLater();
}

void SendListReader::run()
{
    if (m_read)
        m_read(m_path);
}

SendListReadSlot::SendListReadSlot(QProgressBar *bar, std::function<bool()> barTaken)
    : m_bar(bar)
    , m_barTaken(std::move(barTaken))
{
}

SendListReadSlot::~SendListReadSlot()
{
    if (m_reader)
        m_reader->abandon();
}

void SendListReadSlot::start(SendListReader *reader, QObject *context, std::function<void(SendListReader *)> done)
{
    // A read still running is for a file no longer wanted.
    abandon();
    m_reader = reader;
    QObject::connect(reader, &QThread::finished, context, [this, reader, done = std::move(done)] {
        // A finished call already queued when its reader was replaced is dropped here.
        if (reader != m_reader)
            return;
        // Cleared before `done`, which may therefore start the next read itself.
        m_reader = nullptr;
        reader->deleteLater();
        endProgress();
        if (done)
            done(reader);
    });
    // The bar shows the read going on (it is the sends' while one runs).
    if (m_bar && !(m_barTaken && m_barTaken())) {
        m_showsProgress = true;
        m_bar->setMaximum(0);
        m_bar->setValue(0);
    }
    reader->start();
}

void SendListReadSlot::abandon()
{
    if (m_reader)
        m_reader->abandon();
    m_reader = nullptr;
    endProgress();
}

void SendListReadSlot::endProgress()
{
    if (!m_showsProgress)
        return;
    m_showsProgress = false;
    // If a send took the bar meanwhile, its range and value are left alone.
    if (m_bar && !(m_barTaken && m_barTaken())) {
        m_bar->setMaximum(1);
        m_bar->setValue(0);
    }
}
