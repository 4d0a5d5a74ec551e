#ifndef BRIDGEIMAGEPART_H
#define BRIDGEIMAGEPART_H

// The adapter-image buttons of a bridge window (CAN-to-LIN, CAN relay,
// CAN-to-PWM, key trigger): write the window's image into the adapter, read the stored
// one back, save it to a file and open one. The window keeps its table and
// says how its image is built and shown; the part does the rest the same
// way for every window:
//
// - write: the window's image (none: its warning was shown, nothing is
//   called) is stored through UserFlashPrompt (firmware gate, worker,
//   progress, one message for the outcome) in the adapter the window names;
// - read: when the window has its device (else its refusal), the
//   stored image of `readBytes` is read in a worker (ThreadReadUserFlash)
//   and handed to the window; a failed read is said and logged, the table
//   stays. A window whose image takes more than one read gives its own
//   reader (setReader);
// - save: a file name first, then the image (the window's saveImage, by
//   default a build with warnings); a file is written, through QSaveFile,
//   only when there is an image, so an existing file keeps its bytes;
// - open: a file of 1 to BridgeImage::kMaxFileBytes bytes is handed to
//   the window; an unreadable, empty or too large one is said and logged.
//
// And the two warnings of a parse that fell short (no complete rule: the
// table is kept; an image cut short: the first rules were read).
//
// One write or read runs at a time; busy() says whether one runs and
// busyChanged() follows each start and end, so that the window locks its
// boxes meanwhile (RunningWork). stop() asks the running one to end: a read
// ends before its next adapter call and hands nothing on, a write ends
// before it changes the flash or else completes its job (bounded by the
// adapter's own time-outs), and shows no box. The window calls it whenever
// it goes away; the part's end asks the same. No adapter call is made in
// the GUI thread. GUI thread only; the part belongs to its window (a child
// object).

#include "devstate.h"
#include "offlinestore.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QThread;
class QWidget;
class ThreadReadUserFlash;

class BridgeImagePart : public QObject
{
    Q_OBJECT

public:
    struct Kind
    {
        QString fileFilter;         // "CAN2LIN List File (*.clf)"
        OfflineStore::Params store; // OfflineStore::can2Lin() ...
        int readBytes = 0;          // what a read takes from the adapter
        QString logName;            // "the CAN to LIN image", for the log
    };
    // The window's image; empty when it cannot be built (warned when `warn`).
    using Build = std::function<QByteArray(bool warn)>;
    // Shows image bytes (read or opened) in the window.
    using Show = std::function<void(const QByteArray &bytes)>;
    // The adapter written to and read from.
    using Device = std::function<DEV_STATE()>;
    // A read of the window's own, run in the worker with the adapter's
    // handle and the stop check (adapter calls and files only, no widget,
    // nothing of the window but the values it captured). It returns what
    // is then done in the GUI thread with what it read: called unless the
    // read was stopped or the window has gone.
    using Reader = std::function<std::function<void()>(int handle, const std::function<bool()> &stop)>;

    BridgeImagePart(QWidget *window, const Kind &kind, Build build, Show show, Device device);
    ~BridgeImagePart() override;
    // A read goes ahead only when `ready` says so; else `refusal` is shown.
    void setReadCheck(std::function<bool()> ready, const QString &refusal);
    // The image a save writes (empty: nothing written), in place of a build
    // with warnings.
    void setSaveImage(std::function<QByteArray()> image);
    // The read of read() (made when read() is called, in the GUI thread),
    // in place of the `readBytes` at 0 handed to `show`.
    void setReader(std::function<Reader()> reader);

    void write();
    // Stores an image the window built itself (`frames`: a key
    // combination's frame areas), as write() does after its build.
    void store(const QByteArray &image, const QByteArray &frames = {});
    void read();
    void save();
    void open();

    bool busy() const { return m_writer || m_reader; }
    void stop();

    // The parse found no complete rule (bytes: the image's size): the
    // table is kept.
    void warnNoRule(int bytes);
    // The image was cut short after `rules` complete rules.
    void warnCut(int rules);

signals:
    void busyChanged(bool busy);

private:
    void setWriter(QThread *writer);

    QWidget *m_window;
    Kind m_kind;
    Build m_build;
    Show m_show;
    Device m_device;
    std::function<bool()> m_readReady;
    QString m_readRefusal;
    std::function<QByteArray()> m_saveImage;
    std::function<Reader()> m_readerOf;
    QPointer<QThread> m_writer;
    QPointer<ThreadReadUserFlash> m_reader;
};

#endif // BRIDGEIMAGEPART_H
