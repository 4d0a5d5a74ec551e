#ifndef CHIPREADSTATION_H
#define CHIPREADSTATION_H

// A programming station with a read-out group (Melexis, Elmos): besides
// the forms' runs (ChipStation), one chip's memory read into a file.
//
// The group's channel box lists the usable channels (ChipStation::
// channelUsable) in device and channel order, titled as the forms are; an
// entry's item data is its place in the device list (device index * 16 +
// channel), so a read-out takes its device record from the list, never from
// the entry's text. A read-out on a channel that leaves the list stops
// before the box names another one.
//
// A read-out is a loader in its own thread, in a run keeper of the
// station's own (so read-outs are not logged or counted as programming
// runs): refused for a range beyond 64 KiB (ChipReadOut::readRangeOk) and
// on a channel a run uses; while it runs the group's channel box and read
// buttons are locked. The file is written (ChipReadOut::save, through
// QSaveFile) only after a complete read; a failed read leaves an existing
// file untouched and says so in the group's status.
//
// Closing during a read-out asks like closing during runs (ChipStation); an
// accepted close stops the read-out and switches the forms'
// auto-programming off (ChipPinForm).
//
// Its test-file list ("TestFiles" in the settings group): the stored files
// at bindTestFiles(), the add and clear buttons write the list back and
// hand it to the forms (applySettingsToForms).
//
// A family derives from it, builds its read-out group, hands it to
// bindReadOut(), and in startRead(): readChannel() (its own message when
// there is none), its own checks of the file, readAllowed(), then a loader
// with the family's settings to runReadOut().

#include "chipstation.h"

#include <QPointer>

#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

class ChipReadStation : public ChipStation
{
    Q_OBJECT

public:
    QComboBox *readChannelBox() const { return m_r.channel; }
    QLabel *readStatusLabel() const { return m_r.status; }
    bool readRunning() const { return m_reader != nullptr; }
    QStringList testFiles() const;

protected:
    // The group: its channel box, progress bar and status, and its read
    // buttons (program memory, data memory), which start startRead() and
    // are locked with the box while a read-out runs.
    struct ReadWidgets
    {
        QComboBox *channel = nullptr;
        QProgressBar *progress = nullptr;
        QLabel *status = nullptr;
        QPushButton *readProgram = nullptr, *readData = nullptr;
    };
    // The bytes of an ended read-out for its file; false when the read was
    // not complete.
    using ReadBytes = std::function<bool(QByteArray *bytes)>;

    ChipReadStation(const QString &group, const QString &logCaption, QWidget *parent);

    // The group's channel box ("comboBoxDevAndChannel"), progress bar and
    // status ("labelStatus"), made in `box` for the family's layout.
    static ReadWidgets makeReadWidgets(QWidget *box);
    void bindReadOut(const ReadWidgets &w);
    // The device list into the channel box (the constructor's list; later
    // lists come through devicesChanging).
    void fillReadChannels(const QList<DEV_STATE> &list);
    // The device and channel the box names; false when it names none.
    bool readChannel(DEV_STATE *dev, int *channel) const;
    // The range and the channel's use: false (said in the status) refuses.
    bool readAllowed(const DEV_STATE &dev, int channel, uint32_t start, uint32_t size);
    // Takes the loader (not started) and runs it; its result is written to
    // `path` (Intel HEX at `base` or raw bytes, by the name) once it ended.
    void runReadOut(ChipLoader *loader, ReadBytes bytes, const QString &path, uint32_t base);
    // The same for a loader that tells a complete read (readComplete) and
    // gives its bytes through `bytes`.
    template <class Loader>
    void runReadOut(Loader *loader, QByteArray (Loader::*bytes)() const, const QString &path, uint32_t base)
    {
        runReadOut(
            loader,
            [loader, bytes](QByteArray *out) {
                if (!loader->readComplete())
                    return false;
                *out = (loader->*bytes)();
                return true;
            },
            path, base);
    }

    // The stored test files into `list`; `add` picks one more (caption and
    // filter of its picker), `clear` empties the list.
    void bindTestFiles(QListWidget *list, QPushButton *add, QPushButton *clear, const QString &caption,
                       const QString &filter);

    // A read button was pressed while no read-out runs: program memory
    // (`program`) or data memory.
    virtual void startRead(bool program) = 0;

    void devicesChanging(const QList<DEV_STATE> &list) override;
    bool ownWorkRunning() const override { return m_reader != nullptr; }
    void stopOwnWork() override;

private:
    // The read-out group's boxes and buttons lock apart from the rest.
    static constexpr int kReadOutBoxes = 1;

    void onReadEnd(bool state);
    void lockReadOut(bool locked);

    ReadWidgets m_r;
    QListWidget *m_testFiles = nullptr;
    QList<DEV_STATE> m_devices;
    ChipRunKeeper *m_readKeeper = nullptr;
    ChipLoader *m_reader = nullptr;
    ReadBytes m_bytes;
    QString m_readPath;
    uint32_t m_readBase = 0;
};

#endif // CHIPREADSTATION_H
