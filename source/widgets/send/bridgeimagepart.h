#ifndef BRIDGEIMAGEPART_H
#define BRIDGEIMAGEPART_H

// The adapter-image buttons of a bridge window (CAN-to-LIN, CAN relay,
// CAN-to-PWM): write the window's image into the adapter, read the stored
// one back, save it to a file and open one. The window keeps its table and
// says how its image is built and shown; the part does the rest the same
// way for every window:
//
// - write: the window's image (none: its warning was shown, nothing is
//   called) is stored through UserFlashPrompt (firmware gate, worker,
//   progress, one message for the outcome) in the adapter the window names;
// - read: when the window has its device (else its refusal), the
//   stored image of `readBytes` is read and handed to the window; a failed
//   read is said and logged, the table stays;
// - save: a file name first, then the image (the window's saveImage, by
//   default a build with warnings); a file is written, through QSaveFile,
//   only when there is an image, so an existing file keeps its bytes;
// - open: a file of 1 to BridgeImage::kMaxFileBytes bytes is handed to
//   the window; an unreadable, empty or too large one is said and logged.
//
// And the two warnings of a parse that fell short (no complete rule: the
// table is kept; an image cut short: the first rules were read). GUI
// thread only; the part belongs to its window (a child object).

#include "devstate.h"
#include "offlinestore.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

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

    BridgeImagePart(QWidget *window, const Kind &kind, Build build, Show show, Device device);
    // A read goes ahead only when `ready` says so; else `refusal` is shown.
    void setReadCheck(std::function<bool()> ready, const QString &refusal);
    // The image a save writes (empty: nothing written), in place of a build
    // with warnings.
    void setSaveImage(std::function<QByteArray()> image);

    void write();
    void read();
    void save();
    void open();

    // The parse found no complete rule (bytes: the image's size): the
    // table is kept.
    void warnNoRule(int bytes);
    // The image was cut short after `rules` complete rules.
    void warnCut(int rules);

private:
    QWidget *m_window;
    Kind m_kind;
    Build m_build;
    Show m_show;
    Device m_device;
    std::function<bool()> m_readReady;
    QString m_readRefusal;
    std::function<QByteArray()> m_saveImage;
};

#endif // BRIDGEIMAGEPART_H
