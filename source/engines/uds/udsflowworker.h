#ifndef UDSFLOWWORKER_H
#define UDSFLOWWORKER_H

// The UDS programming flow executor of CAN and LIN: the flow loop over the
// UDS_BOOT_PARA steps and every step kind (general request, security
// access, link control, delay, pause, download), the response waits and
// their verdicts, the reports, the run flag (the flow goes on while it is
// set), the pause flag of a waiting pause step, the abort, and the "busy"
// state from startRun until the run's last report, during which the
// parameters may not change and no new run starts.
//
// A bus supplies its transport (the pure virtual operations below): how its
// channel is prepared for a run and switched to another rate, how a step's
// requests are addressed, one request, one read of an answer, its tester
// present, and the texts of its reports, in its own translation context.
// Whatever else the buses do differently is data of the bus (BusRules).
// Subclasses call stopAndWait() in their destructors, before their own
// members go away.
//
//   UdsResult(DevHandle, Channel, ServiceIndex, Status, InfoStr)
//     Status 1 the step succeeded, 2 progress of the step, 0 it failed (the
//     flow ends), 5 the flow ended ("执行完毕", ServiceIndex = steps started)
//
// Answers: after a request the executor reads answers (each read one of the
// bus's time-out, see UdsStop) until the exchange's success test passes,
// an answer fails it, or, while answers are pending (7F sid 78, and the
// adapter's "nothing yet" where the bus waits on it), the exchange's
// deadline has passed since its timer started.
//
// Two ways to stop: stopRun (the Stop button) lets the step under way run to
// its end; abortRun (the window goes away, the program ends) ends the run at
// once: every wait, delay and pause ends (UdsStop), nothing more reaches the
// adapter, a failure the cut makes is not reported, and the run reports its
// end as a stopped one (Status 5, ServiceIndex = the step it cut).

#include "devstate.h"
#include "udsanswer.h"
#include "udsbootpara.h"
#include "udsstop.h"

#include <QList>
#include <QThread>

#include <atomic>

class UdsFlowWorker : public QThread
{
    Q_OBJECT

public:
    // The exchanges of a flow, by what they are for. Each has its success
    // test; a bus words its failures by the exchange.
    enum class Exchange {
        General,         // a general step's request
        Opening,         // the first request of a security access (seed) or a link control (verify)
        Key,             // the key of a security access
        Transition,      // the rate transition of a link control (87 03)
        Erase,           // an erase of a download
        RequestDownload, // 34 of each block
        TransferData,    // 36 with a piece of a block
        TransferExit,    // 37 after each block (check 1)
        BlockCheck,      // the check after each block (check 2)
        ImageCheck,      // the check over the image (check 3)
    };
    static constexpr unsigned bit(Exchange e) { return 1u << unsigned(e); }

    // Texts of the reports that name no exchange.
    enum class Text {
        Success,          // a step succeeded
        Erasing,          // an erase request went out
        Erased,
        Sending,          // %1: percent of the image sent
        Checked,          // the image check passed
        Sent,             // a download succeeded
        KeyLibraryNotSet,
        KeyLibraryMissing, // %1: its path
        NoKeyFunction,
        NoKey,            // the library computed no key
        ImageNotSet,
        ImageMissing,     // %1: its path
        ImageUnreadable,  // %1: why
        NoLengthFormat,   // %1: the RequestDownload answer
        BlockTooShort,    // %1: the RequestDownload answer
    };

    // What a bus does differently, beyond its calls and texts.
    struct BusRules
    {
        // Names the flow in log lines ("UDS flow", "LIN UDS flow").
        const char *flowName;
        // The adapter's result for "nothing received yet"; whether it keeps
        // every wait going like a pending answer (else only an erase's, and
        // it fails the other exchanges).
        int noAnswer;
        bool noAnswerWaits;
        // The pause between two reads of a wait, in ms.
        int pollMs;
        // Exchanges (bits) whose deadline counts from before their request;
        // the others' from after it.
        unsigned timerBeforeRequest;
        // An opening answer that is not positive but begins with the
        // expected bytes completes its step; only when it is a pending
        // answer, if set.
        bool openingMatchMustBePending;
        // The largest request the transport carries (TransferData pieces
        // are no longer), and the most bytes of the maxNumberOfBlockLength
        // field read from a RequestDownload answer.
        int maxRequest;
        int lengthFieldBytes;
        // The RequestTransferExit sent for check 1 with no bytes set.
        char emptyExitByte;
        // The answer that completes a RequestTransferExit carrying the block's
        // check code (check 1 on): the check answer (CRCResp) when set, else
        // the positive answer to the request (its service byte + 0x40), which
        // is also what an exit without the code always expects.
        bool exitAnsweredByCheck;
        // Reports: progress also before each piece is sent; "erased" after
        // the erase of each block (erase mode 1).
        bool progressBeforePiece;
        bool reportBlockErase;
        // Where the tester present goes out (when the bus has one due),
        // besides every round of a delay or pause: before every step; after
        // each general, security or link-control step that succeeded; as a
        // download begins; after the download's exchanges (bits); while an
        // erase of the image's or a block's range is awaited.
        bool testerPresentBeforeStep;
        bool testerPresentAfterStep;
        bool testerPresentAtDownload;
        unsigned testerPresentAfter;
        bool testerPresentWhileErasingRange;
    };

    UdsFlowWorker(const BusRules &rules, const DEV_STATE &DevState, uint8_t channel,
                  const QList<UDS_BOOT_PARA> &steps, QObject *parent = nullptr);
    ~UdsFlowWorker() override;

    // Sets the run flag and starts a run; false while the previous run is
    // still under way.
    bool startRun();
    // The flow ends after the step under way; returns at once.
    void stopRun() { m_runFlag = false; }
    // The flow ends now; returns at once (the thread ends within moments).
    void abortRun();

public slots:
    // Releases a waiting pause step.
    void on_PauseClicked() { m_pauseFlag = false; }

signals:
    void UdsResult(int DevHandle, char Channel, int ServiceIndex, char Status, QString InfoStr);

protected:
    // The flow: every file it names is checked before the adapter hears a
    // word, then the channel is prepared and the steps run until one ends
    // the flow or the run flag is cleared.
    void run() override;

    // The transport, called in the worker's thread. prepareChannel runs once
    // a run's files are found good (rateSwitched: a link control of an
    // earlier run left the channel at another rate); switchRate after a link
    // control's transition; addressStep before each step's requests.
    virtual void prepareChannel(bool rateSwitched) = 0;
    virtual void switchRate(uint32_t bitrate) = 0;
    virtual void addressStep(bool functional) = 0;
    // One request of the step (0: sent), and what follows it on the bus
    // (whatever its result; answerAwaited: the executor reads its answer).
    virtual int request(const QByteArray &req) = 0;
    virtual void requested(Exchange kind, int result, bool answerAwaited);
    // One read of an answer to the step's request, of up to timeOutMs (the
    // abort ends it, see UdsStop): its length, or the adapter's result.
    virtual int response(QByteArray *answer) = 0;
    virtual int timeOutMs() const = 0;
    // One tester present when the bus has one due; nothing otherwise.
    virtual void testerPresent() = 0;

    // The bus's texts: of `which` (arg fills its %1), of a request of `kind`
    // the adapter did not take (its result), of an answer n that failed it,
    // and of one that did not come in time.
    virtual QString text(Text which, const QString &arg = QString()) const = 0;
    virtual QString notSentText(Exchange kind, const QByteArray &req, int result) const = 0;
    virtual QString failedText(Exchange kind, const QByteArray &req, int n, const QByteArray &answer) const = 0;
    virtual QString timedOutText(Exchange kind) const = 0;

    // Replaces the flow's device, channel and steps (after mayChangeParameters).
    void setFlow(const DEV_STATE &DevState, uint8_t channel, const QList<UDS_BOOT_PARA> &steps);
    // Aborts the run and waits for the thread to end.
    void stopAndWait();
    // True (after letting a run that has reported its end return) when the
    // parameters may be replaced; false while a run is under way.
    bool mayChangeParameters();
    bool aborted() const { return m_abort.requested(); }
    // A sleep on UdsFlashClock that the abort ends; false when it did.
    bool sleepMs(int ms) const;

    std::atomic<bool> m_runFlag{true};
    UdsStop m_abort;
    DEV_STATE m_devState;
    uint8_t m_channel = 0;

private:
    enum class End { Continue, Stop };

    End generalStep(int index, const UDS_BOOT_PARA &step);
    End securityStep(int index, const UDS_BOOT_PARA &step);
    End linkControlStep(int index, const UDS_BOOT_PARA &step);
    End delayStep(int index, const UDS_BOOT_PARA &step, bool pause);
    End downloadStep(int index, const UDS_BOOT_PARA &step);

    // One request of `kind` and, when answerAwaited, its answers until a
    // verdict: Pass or Alternative (the answer in *answer, the result in
    // *n), or Fail once the failure is reported (or the run aborted). An
    // erase reports that it went out before its answers are read.
    int exchange(int index, Exchange kind, const QByteArray &req, qint64 deadlineMs, const UdsAnswer::Judge &judge,
                 QByteArray *answer, int *n, bool answerAwaited = true, bool testerPresentWhileWaiting = false);
    // The usual verdict: `success`, else pending (the wait goes on), else a failure.
    UdsAnswer::Judge usual(Exchange kind, const QByteArray &req,
                           const std::function<bool(int, const QByteArray &)> &success) const;
    // The first exchange of a security access or link control: Pass (the
    // positive answer in *answer), Alternative (the step succeeded, reported:
    // its answer was suppressed, or an answer that begins with the expected
    // bytes completed it) or Fail (reported). An answer shorter than
    // `minimum` bytes fails.
    int opening(int index, const UDS_BOOT_PARA &step, int minimum, QByteArray *answer, int *n);
    // Whether `answer` (n: the adapter's result) completes the transfer exit
    // `exitReq` of a download with the parameters `t`, by the bus's rule.
    bool exitAccepted(const UDSTxFilePara &t, const QByteArray &exitReq, int n, const QByteArray &answer) const;

    // Reports a step's state (a failure after an abort is not reported).
    void report(int index, int status, const QString &text);
    // Called with every report of the run before it goes out; false when it
    // must not: a failure after an abort. Status 0 and 5 end the run.
    bool admitReport(int status);

    const BusRules m_rules;
    QList<UDS_BOOT_PARA> m_steps;
    std::atomic<bool> m_pauseFlag{false};
    std::atomic<bool> m_busy{false};
    bool m_ended = false;        // the worker's thread only, and startRun before it starts
    uint32_t m_switchedRate = 0; // rate a link-control step left the channel at; 0 = configured
};

#endif // UDSFLOWWORKER_H
