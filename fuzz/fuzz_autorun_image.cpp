// Stored images run by a charger-powered simulated adapter: whatever the
// default user area holds (an image of any kind with any counts, offsets
// and channel settings), the adapter starts it, hears a few CAN frames and
// key changes on the virtual clock and stops it without reading past its
// flash or posting work without end. The input's first bytes pick the
// image kind, so the fuzzer starts behind the head check.
#include "podlink.h"
#include "podlink_sim.h"
#include "podlink_sim_autorun.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const uint32_t kDev = 0x53000901;
const uint32_t kTypes[] = {0x00020001u, 0x00030002u, 0x00040001u, 0x00060001u, 0x00060002u};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = [] {
        podsim::reset();
        podsim::useVirtualClock(true);
        podsim::setLogEmptyReads(false);
        podsim::DeviceSetup s;
        s.handle = kDev;
        s.product = "PODLCANF";
        podsim::createDevice(s);
        podsim::addNode("linResponder", kDev, 0, "responder");
        return true;
    }();
    (void)ready;
    if (size < 2)
        return 0;
    // Byte 0: image kind; the rest: the image after its magic and type.
    std::vector<uint8_t> image(8);
    const uint32_t magic = 0x7BB0F5C0u;
    std::memcpy(image.data(), &magic, 4);
    std::memcpy(image.data() + 4, &kTypes[data[0] % 5], 4);
    const size_t body = std::min<size_t>(size - 1, 16384);
    image.insert(image.end(), data + 1, data + 1 + body);
    DEV_OpenUsb(int(kDev));
    DEV_EraseDefaultUserData(int(kDev));
    DEV_WriteUserData(int(kDev), 0, image.data(), uint32_t(image.size()));
    if (data[0] & 0x80) {
        DEV_EraseUserData(int(kDev), 0x080A0000u);
        DEV_WriteUserData(int(kDev), 0x080A0000u, data + 1, uint32_t(body));
    }
    DEV_CloseUsb(int(kDev));
    podsim::setChargerPower(kDev, true);
    CANFD_MSG f = {};
    for (int i = 0; i < 4 && size_t(8 * i + 9) <= size; ++i) {
        std::memcpy(&f.ID, data + 1 + 8 * i, 4);
        f.ID &= 0xDFFFFFFFu;
        f.DLC = 8;
        std::memcpy(f.Data, data + 1 + 8 * i, 8);
        podsim::transmitOnBus(kDev, i & 1, f);
        podsim::setDigitalInputs(kDev, data[1 + 8 * i] ^ uint32_t(i));
        podsim::advanceUs(20000);
    }
    podsim::advanceUs(500000);
    podsim::setChargerPower(kDev, false);
    podsim::advanceUs(1000000); // every event posted before the stop runs out
    podsim::clearLinResponderHeard("responder");
    // The simulator logs every call: an input's calls are not kept for the
    // next one, or the log grows without end over a run (and libFuzzer takes
    // the growth for a leak and stops looking for leaks).
    podsim::clearCallLog();
    return 0;
}
