#ifndef ADAPTERWATCH_H
#define ADAPTERWATCH_H

// Work an adapter plays by itself (a PWM output, the outputs the CAN-to-PWM
// bridge started, a PWM list between its steps) on a device whose channels
// no thread of the program reads: nothing else would notice that the adapter
// was pulled. A window holds a watch on the device while such work runs.
// The watch asks the adapter every kPollMs whether it still answers
// (DEV_GetDeviceInfo) and, when it does not, takes the path of every failed
// call: the reconnect shared with the device's other threads
// (DeviceService::reconnectAndAsk). When the adapter answers, the device dock
// sets its channels up again and says so (AdapterBack::channelsBack), and
// the window puts its work back; when it does not, the dock marks the device
// lost (DeviceRecovery::isLost) and the window ends its work. After a loss
// the watch makes no more calls until it is given a device again.
//
// The virtual device is never watched. GUI thread; the polls run in a thread
// of the hold's own, which touches no widget.

#include <memory>

class QThread;

namespace AdapterWatch {

// The pause between two polls of a watched device.
constexpr int kPollMs = 200;
// How long a release waits for a poll or reconnect under way to end.
constexpr int kReleaseWaitMs = 2000;

class Hold
{
public:
    Hold();
    ~Hold(); // releases
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;

    // Watches the device (another one watched before is released first;
    // the same one goes on being watched).
    void watch(int handle);
    // Ends the watch: when it returns, the watch calls the device no more
    // (a call under way is waited for, kReleaseWaitMs at most).
    void release();
    // The device watched, or 0.
    int handle() const;

    struct State;

private:
    void forget();

    std::shared_ptr<State> m_state;
    QThread *m_thread = nullptr;
};

// Whether a hold watches the device now (the device dock keeps such a
// device listed while a scan misses it; DialogDeviceManage).
bool watched(int handle);

} // namespace AdapterWatch

#endif // ADAPTERWATCH_H
