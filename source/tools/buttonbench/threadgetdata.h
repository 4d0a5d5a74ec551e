// The LIN button test's adapter work: a master schedule of the switch's key
// frame (0x20) and command frame (0x21), key changes, command toggles and
// the FUEL_SW input, one pass at a time (Qz8wPoll) in a receive thread of
// the adapter (ThreadGetData): a failed read reconnects the adapter with its
// other threads (DeviceReceiveThread), the schedule starts again when it is
// back, and a lost adapter ends the test (the device dock shows the loss).
#ifndef THREADGETDATA_H
#define THREADGETDATA_H

#include "devicereceivethread.h"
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
    // FUEL_SW input. Returns the records read (frame kind and channel set);
    // `readResult` gets the read's result (negative: it failed, nothing
    // else was done).
    QList<LIN_EX_MSG> pass(QList<KeyEvent> *events, int *readResult = nullptr);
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

class ThreadGetData : public DeviceReceiveThread
{
    Q_OBJECT
public:
    // The pause between two passes.
    static constexpr unsigned long kPassMs = 10;

    ThreadGetData(const DEV_STATE &dev, int channel, QObject *parent = nullptr);
    ~ThreadGetData() override;

    int channel() const { return m_channel; }

signals:
    void buttonStateChanged(int BntIndex, int State);
    void gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);

protected:
    void run() override;
    // The window's test asks for no re-initialisation of the device's
    // channels: the device's own receive threads do.
    void askRetryInit(int handle) override;

private:
    const int m_channel;
};

} // namespace ButtonBench

#endif
