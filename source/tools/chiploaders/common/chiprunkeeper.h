#ifndef CHIPRUNKEEPER_H
#define CHIPRUNKEEPER_H

// The runs of one station: the keeper owns every loader thread a channel
// form (or the station itself, for a read-out) starts, from its start to
// its end report, whatever happens to the form meanwhile. A device-list
// change that rebuilds the forms leaves the runs going; a new form for the
// same channel shows the run again (runningOn), and the end is reported and
// logged all the same.
//
// start() claims the run's channel (ChipChannels) for the keeper: a channel
// that any run of any station uses is refused. The claim is given back at
// the end report (processEnd, or initFailed for a channel that could not be
// started). Runs per channel are counted here: count() includes a run once
// its processEnd went out (the burn log's count).
//
// The destructor asks every run to stop and waits for it, bounded by
// kStopWaitMs in all; a loader that has not ended by then is left running
// rather than destroyed under its thread (and said so in the log).
// GUI thread only.

#include "chiploader.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class ChipRunKeeper : public QObject
{
    Q_OBJECT

public:
    static constexpr int kStopWaitMs = 15000;

    explicit ChipRunKeeper(QObject *parent = nullptr);
    ~ChipRunKeeper() override;

    // Takes the loader (connected by the caller as it likes) and starts it;
    // false when its channel is in use: the loader is deleted unstarted.
    bool start(ChipLoader *loader);

    ChipLoader *runningOn(int handle, int channel) const;
    bool anyRunning() const { return !m_runs.isEmpty(); }
    int count(int handle, int channel) const;

    void stopAll();
    // Waits up to `ms` for every loader thread to end; true when all did.
    bool waitAll(int ms);

signals:
    void processEnd(int DevHandle, char Channel, bool state);
    void initFailed(int DevHandle, char Channel);
    void gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList);
    // The last run ended.
    void allEnded();
    // A loader is about to start (its thread not yet running): the moment to
    // watch it closely, for tests and read-outs.
    void runStarting(ChipLoader *loader);

private slots:
    void onProcessEnd(int DevHandle, char Channel, bool state);
    void onInitFailed(int DevHandle, char Channel);

private:
    void finishRun(ChipLoader *loader);

    QList<ChipLoader *> m_runs;               // started, end not yet reported
    QList<QPointer<ChipLoader>> m_threads;    // every loader not yet deleted
    QHash<quint64, int> m_counts;
};

#endif // CHIPRUNKEEPER_H
