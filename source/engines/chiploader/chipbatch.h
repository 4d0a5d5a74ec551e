#ifndef CHIPBATCH_H
#define CHIPBATCH_H

// The batch of a chip programming station: Start All starts a run on every
// member (channel form), and the batch repeats the pass until the batch
// count is reached:
//   start(): no members -> nothing (no timer, passes unchanged); otherwise
//            every member's run is started in order, the interval timer is
//            armed and passes() = 0.
//   timer:   when some member is busy, check again after 3000 ms; otherwise
//            one more pass is counted, the remaining count is reported and,
//            while fewer passes than the count are done and members exist,
//            every member is started again and the interval begins anew.
//   runsEnded(): on the last pass with every member idle, as the timer.
// A failed run counts like a good one; the count and the interval are read
// at each step (changes during a batch take effect at the next step).
//
// The timer is the object's own coarse timer (arm/disarm); tests override
// them and call fire() with the id they handed out. GUI thread only.

#include <QList>
#include <QObject>

#include <functional>

class ChipBatchMember
{
public:
    virtual ~ChipBatchMember();
    virtual bool isIdle() const = 0;
    // Starts a run (a member that is off or busy ignores it).
    virtual void startRun() = 0;
};

class ChipBatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int kRecheckMs = 3000;

    using Members = std::function<QList<ChipBatchMember *>()>;
    ChipBatch(Members members, std::function<int()> count, std::function<int()> intervalS, QObject *parent = nullptr);
    ~ChipBatch() override;

    void start();
    // Ends the batch: no further pass starts (runs under way go on).
    void stop();
    bool active() const { return m_timerId != 0; }
    // The id of the timer the batch waits for (0: none).
    int timerId() const { return m_timerId; }
    // Passes finished since the last start().
    int passes() const { return m_passes; }
    // The timer with this id fired.
    void fire(int timerId);
    // Runs of members ended. On the last pass, once every member is idle,
    // the pass counts and the batch ends at once: nothing is left to wait
    // for, so the station shows no work under way.
    void runsEnded();

signals:
    // count - passes (may be negative) after each counted step.
    void remainingChanged(int remaining);
    void stepped(bool allFinished, int passes);

protected:
    virtual int arm(int ms);
    virtual void disarm(int timerId);
    void timerEvent(QTimerEvent *event) override;

private:
    void startMembers();

    Members m_members;
    std::function<int()> m_count;
    std::function<int()> m_intervalS;
    int m_timerId = 0;
    int m_passes = 0;
};

#endif // CHIPBATCH_H
