#ifndef SIMCHIPBENCH_H
#define SIMCHIPBENCH_H

// The simulator set-up of the chip loader tests (header only): a fresh
// registry on the virtual clock with a chip bench (eight LIN channels, each
// on a bus of its own), opened; Indie chips on LIN1 and LIN2, Tinychip
// chips on LIN3 and LIN4 ("indie1", "indie2", "tiny3", "tiny4"). The waits
// of the loaders (WaitClock) and of the test-file senders (sendClock) move
// the virtual clock themselves, so a loader thread runs through seconds of
// protocol in milliseconds.

#include "devstate.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "podlink_sim_chips.h"
#include "sendclock.h"
#include "waitclock.h"

#include <QString>
#include <QtGlobal>

namespace SimChipBench {

constexpr uint32_t Handle = 0x56020303;

// A send clock whose sleeps move the simulator's virtual clock.
class AdvancingSendClock : public SendClock
{
public:
    qint64 nowUs() override { return podsim::nowUs(); }
    qint64 epochUs() override { return podsim::nowUs(); }
    void sleepUntil(qint64 deadlineUs, SendWaker &waker) override
    {
        const qint64 now = podsim::nowUs();
        if (!waker.woken() && deadlineUs > now)
            podsim::advanceUs(deadlineUs - now);
    }
};

inline AdvancingSendClock &sendClockInstance()
{
    static AdvancingSendClock c;
    return c;
}

inline void useVirtualTime()
{
    podsim::useVirtualClock(true);
    podsim::setDelayMode(podsim::DelayMode::AdvanceClock);
    WaitClock::install([](int ms) { podsim::advanceMs(ms); }, [] { return podsim::nowUs() / 1000; });
    setSendClock(&sendClockInstance());
}

inline void useRealTime()
{
    WaitClock::reset();
    setSendClock(nullptr);
    podsim::useVirtualClock(false);
}

// Fresh registry, the bench and its four chips; false with a warning on failure.
inline bool setUp(uint32_t firmware = 0x01080004)
{
    podsim::reset();
    useVirtualTime();
    podsim::DeviceSetup d;
    d.handle = Handle;
    d.product = "PODLLIN8";
    d.firmware = firmware;
    d.linChannels = 8;
    d.canChannels = 0;
    d.wirePairs = false;
    if (!podsim::createDevice(d) || (DEV_OpenUsb(int(Handle)) & 0xFF) == 0) {
        qWarning("chip bench: the adapter did not open");
        return false;
    }
    const bool nodes = podsim::addNode("indieChip", Handle, 0, "indie1") == "indie1"
                       && podsim::addNode("indieChip", Handle, 1, "indie2") == "indie2"
                       && podsim::addNode("tinychipChip", Handle, 2, "tiny3") == "tiny3"
                       && podsim::addNode("tinychipChip", Handle, 3, "tiny4") == "tiny4";
    if (!nodes)
        qWarning("chip bench: the chips could not be added");
    return nodes;
}

inline void tearDown()
{
    useRealTime();
    podsim::reset();
}

// The device record the stations see: nothing started, every channel LIN
// master at 19200 bit/s with the supply on.
inline DEV_STATE device(uint32_t firmware = 0x01080004)
{
    DEV_STATE d;
    d.DevHandle = int(Handle);
    d.ModelName = QStringLiteral("KQV0708");
    d.LINChannelNum = 8;
    d.DevOpened = 1;
    d.DeviceInfo.FirmwareVersion = firmware;
    for (int ch = 0; ch < 8; ++ch) {
        d.LINChBusType[ch] = BUS_LIN;
        d.LINConfig[ch] = LIN_CONFIG{19200, 1, 1, 13};
    }
    return d;
}

} // namespace SimChipBench

#endif // SIMCHIPBENCH_H
