#ifndef CHIPLOADER_H
#define CHIPLOADER_H

// The thread contract of every chip loader (Indie, Tinychip, Melexis, Elmos):
// one loader object per run, created by a channel form in the GUI thread
// with the run record, started once; run() takes the chip through its
// family's protocol, sends the station's LIN test files after a good
// programming, and ends with exactly one end report.
//
// Order of run():
//   0. checkFiles(): the family's file checks that need no chip; a refusal
//      (after its text) ends the run failed (beforeEnd, processEnd) before
//      the channel starts, so nothing goes on the bus.
//   1. initChannel(): the family's channel start-up (LIN_Init), in the
//      loader's thread. Failing it ends the run with initFailed() and no
//      processEnd: nothing is counted or logged.
//   2. A 50 ms pause, then program(): the chip protocol. A failing step
//      emits its text through LoaderState and returns false.
//   3. Test files (sendTestFiles, below), only after a good programming.
//   4. beforeEnd(result): the family's last word (status outputs).
//   5. processEnd(handle, channel, result), the last thing the run does.
//
// Stopping: requestStop() (any thread) sets an atomic flag that the loaders
// check between exchanges, blocks and waits (pause() sleeps in steps of at
// most kPauseStepMs and returns false once the flag is set). A stopped run
// shows stopText() and ends with processEnd(false); an aborted download is
// never followed by the steps that would judge the image.
//
// Waits: every sleep goes through WaitClock (tests put it on the simulated
// adapter's virtual clock).
//
// Test files (".linlist" and ".lin", any case, unless testFileKind says
// otherwise; other files are passed over silently, their place in the list
// still counts). A listed file that is missing or cannot be read, a list
// file without frames, or one no sender takes, fails the run with
// "第%1个测试文件无法读取：%2", "第%1个测试文件中没有可发送的数据：%2" or
// "第%1个测试文件无法发送：%2" (also logged). The frames come from the
// station's TestFileSending (the LIN list readers of the LIN bus); a ".lin"
// file's LINBAUDRATE line (chiptestfile.h) re-initialises the channel at
// that rate first. Each file is sent once by its own sender thread, handed
// a copy of the device record whose channel settings are the rate in force,
// master mode and the supply on (the sender re-initialises the channel from
// that record), and the channel's mutex of ChipChannels. The loader waits
// for it with QThread::wait in steps, asking it to stop when the run is
// stopped. Status texts: "开始发送第%1个测试文件数据..." and
// "第%1个测试文件数据发送完毕！", with the progress of TestFilePlan.
//
// Frames: everything the run puts on the bus goes out through gotNewData
// (byte 19 of each record: channel in the low nibble, kind in the high
// nibble), the test-file senders' frames through on_gotNewData.
//
// Threads: the object lives in the GUI thread (its slots relay the test-file
// senders there); run() never touches it from outside its own members.
// Setters are for the time before start(). lastState() is safe anywhere.

#include "chiplink.h"
#include "devstate.h"
#include "metatypes.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

// What a run works with, copied at construction.
struct ChipRun
{
    DEV_STATE dev;            // the adapter's record; dev.DevHandle is every call's handle
    int channel = 0;          // 0-based LIN channel
    LIN_CONFIG lin{19200, 1, 1, 13}; // the channel's settings (bit rate: channel start-up and test files)
    uint8_t nad = 0x01;       // the chip's node address
    QString appFile;          // application image
    QStringList testFiles;    // sent after programming, in order
    int chipMode = 0;         // the family's chip model index
};

class ChipLoader;

// How the test files reach the bus: the station's LIN list readers and
// senders (the LIN bus's ThreadSendLINListData and getLINMsgFromFile).
struct TestFileSending
{
    // The frames of a test file (empty: unreadable or none).
    std::function<QList<LIN_EX_MSG>(const QString &path)> read;
    // A sender that puts `frames` on the channel once, not yet started.
    std::function<QThread *(const DEV_STATE &dev, int channel, const QList<LIN_EX_MSG> &frames, QMutex *lock)> create;
    // Connects a sender to the loader: the frames it sent to
    // ChipLoader::on_gotNewData, its progress to on_currentProgress.
    std::function<void(QThread *sender, ChipLoader *loader)> link;
    std::function<void(QThread *)> start;
    std::function<void(QThread *)> stop;

    bool usable() const { return read && create && link && start && stop; }
};

// Progress of the test-file texts: file i of n shows i*1000/n at its start
// and (i*1000+1000)/n at its end (perFile), or 0 and 1000 for every file.
struct TestFilePlan
{
    bool perFile = true;
    bool pauseFirst = true; // 100 ms before the first file
};

class ChipLoader : public QThread
{
    Q_OBJECT

public:
    static constexpr int kPauseStepMs = 50;
    static constexpr int kSenderWaitStepMs = 100;

    explicit ChipLoader(const ChipRun &run, QObject *parent = nullptr);
    ~ChipLoader() override;

    // The adapter link; by default the adapter library's for the run's channel.
    void setLink(std::unique_ptr<ChipLink> link);
    void setTestFileSending(const TestFileSending &sending);

    // Setters of the run record (before start()).
    void setNodeAddr(int nad);
    void setFiles(const QString &appFile, const QStringList &testFiles);
    void setTestFiles(const QStringList &testFiles);
    void setChipMode(int mode);

    const ChipRun &runRecord() const { return m_run; }
    int devHandle() const { return m_run.dev.DevHandle; }
    int linIndex() const { return m_run.channel; }

    // Asks the run to end as soon as it can (any thread).
    void requestStop();
    bool stopRequested() const { return m_stop.load(std::memory_order_acquire); }

    // The last LoaderState the run emitted (any thread), for a form that
    // takes over the display of a run under way.
    void lastState(int *process, QString *status) const;

signals:
    void LoaderState(int Process, QString Status);
    void gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList);
    void currentProgress(int process);
    void processEnd(int DevHandle, char Channel, bool state);
    // The channel could not be started: the run ends without processEnd.
    void initFailed(int DevHandle, char Channel);

public slots:
    void on_currentProgress(int process);
    void on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList);

protected:
    void run() final;

    // Files checked before the channel starts (loader thread); false fails
    // the run, after its text.
    virtual bool checkFiles() { return true; }
    // The family's channel start-up (loader thread); false fails the run
    // with initFailed().
    virtual bool initChannel() = 0;
    // The chip protocol; false after the failing step's text.
    virtual bool program() = 0;
    virtual TestFilePlan testFilePlan() const { return TestFilePlan(); }
    // Last call before processEnd (status outputs).
    virtual void beforeEnd(bool result) { Q_UNUSED(result) }

    // Hooks of the test-file phase, for the families whose phase differs:
    // before the first file (false fails the run, after its text; e.g. node
    // addressing again);
    virtual bool beforeTestFiles() { return true; }
    // what a file is (default: "linlist" and "lin" are sent, others passed over);
    enum class TestFileKind { Skip, List, Special };
    virtual TestFileKind testFileKind(const QString &path, const QString &suffix) const;
    // a Special file (e.g. colour data; false fails the run, after its text);
    virtual bool sendSpecialTestFile(int index, int count, const QString &path)
    {
        Q_UNUSED(index)
        Q_UNUSED(count)
        Q_UNUSED(path)
        return true;
    }
    // before a list file's frames go out (after a LINBAUDRATE line's
    // re-initialisation at `rate`, when there was one);
    virtual void beforeListFile(const QString &suffix, uint32_t rate, bool reinitialised)
    {
        Q_UNUSED(suffix)
        Q_UNUSED(rate)
        Q_UNUSED(reinitialised)
    }
    // the running sender's progress (frames sent of `frames`); by default
    // passed on as currentProgress.
    virtual void senderProgress(int process, int frames)
    {
        Q_UNUSED(frames)
        emit currentProgress(process);
    }

    // Test files (step 3), also for a run that programs nothing.
    bool sendTestFiles();

    // Emits LoaderState and remembers it.
    void state(int process, const QString &status);
    // WaitClock sleep in steps; false (without a text) once a stop is asked.
    bool pause(int ms);
    // True when a stop was asked; the first time it shows stopText().
    bool stopped();
    QString stopText() const;

    // Frames the run put on the bus with `kind` (1 write, 2 read, 5 break):
    // byte 19 becomes (channel & 0x0F) | (kind << 4).
    void emitFrames(int kind, const LIN_EX_MSG *msgs, int count);
    // The frames of the last diagnostic exchange, as the adapter gives them.
    void emitUdsFrames();

    // Diagnostic exchanges of the chips that speak UDS over the LIN
    // diagnostic frames: node `nad`'s address (request 0x3C, response 0x3D,
    // classic checksum) with a separation time of `stmin` ms; a request,
    // false when the adapter could not send it; an answer, its length (0:
    // none came within `timeoutMs`, below 0: an error). Each shows the
    // exchange's frames (emitUdsFrames).
    static LIN_UDS_ADDR diagAddress(uint8_t nad, uint8_t stmin);
    bool diagRequest(const LIN_UDS_ADDR &a, const QByteArray &bytes);
    int diagAnswer(const LIN_UDS_ADDR &a, QByteArray *bytes, int timeoutMs);

    // The run's link: after a stop it puts nothing more on the bus
    // (StopGuardLink).
    ChipLink &link() { return m_guard; }
    ChipRun m_run;

private:
    bool sendOneTestFile(int index, int count, const TestFilePlan &plan);

    std::atomic<bool> m_stop{false};
    std::unique_ptr<ChipLink> m_link;
    StopGuardLink m_guard{m_stop};
    TestFileSending m_sending;
    std::atomic<int> m_senderFrames{0};
    bool m_stopShown = false;
    mutable QMutex m_stateMutex;
    int m_lastProcess = 0;
    QString m_lastStatus;
};

#endif // CHIPLOADER_H
