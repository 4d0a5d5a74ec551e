/*
 * Moves a window's image between the window, the adapter and files, using callbacks to build and
 * show it. Adapter transfers run in threads tracked by two guarded pointers, and a transfer
 * request is dropped while either is set. Results come back to the part's own thread before a
 * callback shows them. File actions run directly and do not look at the busy state.
 */
#include "bridgeimagepart.h"
#include "logfile.h"

#include "bridgeimages.h"
#include "userflashprompt.h"
#include "filedialogex.h"
#include "prompter.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QWidget>

#include <memory>

BridgeImagePart::BridgeImagePart(QWidget *window, const Kind &kind, Build build, Show show, Device device)
    : QObject(window)
    , m_window(window)
    , m_kind(kind)
    , m_build(std::move(build))
    , m_show(std::move(show))
    , m_device(std::move(device))
{
}

BridgeImagePart::~BridgeImagePart()
{
    // The window goes: what runs ends by itself, unseen (the threads delete
    // themselves once they have ended).
    stop();
}

void BridgeImagePart::setReadCheck(std::function<bool()> ready, const QString &refusal)
{
    m_readReady = std::move(ready);
    m_readRefusal = refusal;
}

void BridgeImagePart::setSaveImage(std::function<QByteArray()> image)
{
    m_saveImage = std::move(image);
}

void BridgeImagePart::setReader(std::function<Reader()> reader)
{
    m_readerOf = std::move(reader);
}

void BridgeImagePart::write()
{
    if (busy())
        return;
    const QByteArray img = m_build(true);
    if (img.isEmpty())
        return;
    store(img);
}

void BridgeImagePart::store(const QByteArray &image, const QByteArray &frames)
{
    // Checked here as well as in write(), since a window may call this directly with an image it
    // built itself.
    if (busy())
        return;
    QPointer<BridgeImagePart> self(this);
    // The callback holds a QPointer because the store may finish after the part has gone.
    setWriter(UserFlashPrompt::storeBridge(m_window, m_device(), image, m_kind.store, frames, true,
                                           [self](UserFlash::Result) {
                                               if (self)
                                                   self->setWriter(nullptr);
                                           }));
}

void BridgeImagePart::setWriter(QThread *writer)
{
    // Compares the state before and after, so the signal marks real changes only: a null writer
    // set while idle emits nothing.
    const bool was = busy();
    m_writer = writer;
    if (busy() != was)
        emit busyChanged(busy());
}

void BridgeImagePart::read()
{
    if (busy())
        return;
    // With no check set, the read goes ahead.
    if (m_readReady && !m_readReady()) {
        Prompter::warning(m_window, tr("警告"), m_readRefusal);
        return;
    }
    Reader reader = m_readerOf ? m_readerOf() : Reader();
    if (!reader) {
        // The image's area at 0, handed to the window as it was read.
        const int count = m_kind.readBytes;
        reader = [this, count](int handle, const std::function<bool()> &stop) -> std::function<void()> {
            QByteArray bytes;
            // A stop requested before this point skips the adapter call and leaves ok false; the
            // closure returned below is then dropped by the readFinished handler.
            const bool ok = !stop() && OfflineStore::read(handle, count, &bytes);
            return [this, ok, bytes] {
                if (!ok) {
                    qCWarning(logAdapter).noquote() << "reading" << m_kind.logName << "from the adapter failed";
                    Prompter::warning(m_window, tr("警告"), tr("读出数据出错！"));
                    return;
                }
                m_show(bytes);
            };
        };
    }
    // Filled by the worker, called here once it has ended.
    auto then = std::make_shared<std::function<void()>>();
    // The handle is fetched now, before the thread starts, so the worker never calls the window's
    // device callback. Both lambdas share ownership of the result slot, which keeps it alive
    // whichever is released first.
    auto *thread = new ThreadReadUserFlash(m_device().DevHandle, [reader, then](int handle, const std::function<bool()> &stop) {
        *then = reader(handle, stop);
    });
    QPointer<ThreadReadUserFlash> guard(thread);
    connect(thread, &ThreadReadUserFlash::readFinished, this, [this, guard, then] {
        // A stop can arrive after the bytes were read but before this runs, so it is checked
        // again. A thread object already deleted counts as stopped.
        const bool stopped = !guard || guard->stopRequested();
        // Cleared before the result is handed on, so busy() no longer counts this read and the
        // closure may start another transfer.
        m_reader = nullptr;
        emit busyChanged(busy());
        if (!stopped && *then)
            (*then)();
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Set and announced before start(), so the end of even a very short read is signalled after
    // its beginning.
    m_reader = thread;
    emit busyChanged(true);
    thread->start();
}

void BridgeImagePart::stop()
{
    if (m_reader)
        m_reader->requestStop();
    // The writer is held as a plain QThread; the cast yields null for no writer or another thread
    // type, and then nothing is asked.
    if (auto *writer = qobject_cast<ThreadWriteUserFlash *>(m_writer.data()))
        writer->requestStop();
}

void BridgeImagePart::save()
{
    FileDialogEx dlg(m_window, tr("保存文件"), QString(), m_kind.fileFilter);
    const QString name = dlg.getSaveFileName();
    if (name.isEmpty())
        return;
    // The image first: a file is written only when there is one (an
    // existing file keeps its content).
    const QByteArray img = m_saveImage ? m_saveImage() : m_build(true);
    if (img.isEmpty())
        return;
    QSaveFile f(name);
    // The tests run in order and stop at the first failure. A short write therefore never reaches
    // commit(), and QSaveFile leaves the existing file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(img) != img.size() || !f.commit()) {
        qCWarning(logData) << "writing" << name << "failed:" << f.errorString();
        Prompter::warning(m_window, tr("警告"), tr("打开文件出错！"));
    }
}

void BridgeImagePart::open()
{
    FileDialogEx dlg(m_window, tr("打开文件"), QString(), m_kind.fileFilter);
    const QString name = dlg.getOpenFileName();
    if (name.isEmpty())
        return;
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) {
        qCWarning(logData) << "opening" << name << "failed:" << f.errorString();
        Prompter::warning(m_window, tr("警告"), tr("打开文件出错！"));
        return;
    }
    // Tested before readAll(), so an oversized file is not loaded into memory; a file of exactly
    // kMaxFileBytes is accepted.
    if (f.size() <= 0 || f.size() > BridgeImage::kMaxFileBytes) {
        qCWarning(logData) << name << "is empty or too large for an image:" << f.size();
        Prompter::warning(m_window, tr("警告"), tr("文件过大或为空！"));
        return;
    }
    m_show(f.readAll());
}

void BridgeImagePart::warnNoRule(int bytes)
{
    qCWarning(logData).noquote() << m_kind.logName << "of" << bytes
                                 << "bytes holds no complete rule; the table is kept";
    // Only reports: keeping the table is up to the caller, which must not have replaced it yet.
    Prompter::warning(m_window, tr("警告"), tr("文件不完整，没有一条完整的规则！列表保持不变。"));
}

void BridgeImagePart::warnCut(int rules)
{
    qCWarning(logData).noquote() << m_kind.logName << "is cut short:" << rules << "complete rules read";
    Prompter::warning(m_window, tr("警告"), tr("文件不完整，只读取了前 %1 条完整的规则！").arg(rules));
}
