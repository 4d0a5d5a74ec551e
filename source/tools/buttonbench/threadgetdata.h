// The LIN button test's adapter work: a master schedule of the switch's key
// frame (0x20) and command frame (0x21), key changes, command toggles and
// the FUEL_SW input, one pass at a time (Qz8wPoll) in a worker thread
// (ThreadGetData).
#ifndef THREADGETDATA_H
#define THREADGETDATA_H

#include "metatypes.h"
#include "podlink.h"

#include <QList>
#include <QThread>

#include <atomic>
#include <vector>

namespace ButtonBench {

class Qz8wPoll
{
public:
    struct KeyEvent
    {
        int key;
        int state;
    };

    Qz8wPoll(int handle, int channel);

    // Sets the channel up as master and starts the schedule.
    void begin();
    // One pass: reads the channel, decodes the key frames, restarts the
    // schedule with a new command byte when a key was released, reads the
    // FUEL_SW input. Returns the records read (frame kind and channel set).
    QList<LIN_EX_MSG> pass(QList<KeyEvent> *events);
    void end();

    uint8_t command() const;
    const LIN_EX_MSG *schedule() const { return m_sch; }

private:
    void fillSchedule();

    int m_handle;
    int m_channel;
    LIN_EX_MSG m_sch[2];
    int m_prevInput = 0;
    int m_prevKey[3] = {};
    int m_toggle[3] = {};
    std::vector<LIN_EX_MSG> m_buf;
};

class ThreadGetData : public QThread
{
    Q_OBJECT
public:
    ThreadGetData(int handle, int channel, QObject *parent = nullptr);
    ~ThreadGetData() override;

    void stopGetData() { m_run.store(false); }

signals:
    void buttonStateChanged(int BntIndex, int State);
    void gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);

protected:
    void run() override;

private:
    int m_handle;
    int m_channel;
    std::atomic<bool> m_run{true};
};

} // namespace ButtonBench

#endif
