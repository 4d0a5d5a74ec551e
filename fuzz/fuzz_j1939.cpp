// The J1939 stack of the adapter library and the GB/T 27930 decoder behind
// it, fed with arbitrary frame sequences: each 14 input bytes are one frame
// (4 bytes identifier, 1 byte length, 8 data bytes, 1 byte of time step in
// 10 ms units). Every reassembled message is decoded.
#include "gbt27930decoder.h"
#include "podlink.h"
#include "podlink_sim.h"

#include <QCoreApplication>

#include <cstring>

namespace {

// Drives a simulated adapter: each frame is put in, the virtual clock moves on, the stack is
// processed, and its single messages, transport messages and errors are drained before the next
// frame. The device and the decoder live for the whole process, while J1939_Init runs again for
// every input. The display ignores all it is given.
class NullDisplay : public Gbt27930Display
{
public:
    void updateSpnRow(int, int, const QString &, const QString &) override {}
    void setRowHeight(int, int, int) override {}
    void setDemand(double, double) override {}
    void setOutput(double, double) override {}
    void setStateOfCharge(int) override {}
    void setChargingTime(const QString &) override {}
    void setRemainingTime(const QString &) override {}
    void addMeasurement(double, double, double) override {}
    void setStatusText(const QString &) override {}
    void showTab(int) override {}
};

const uint32_t kDev = 0x43000103;

void setUp()
{
    podsim::reset();
    podsim::useVirtualClock(true);
    podsim::DeviceSetup s;
    s.handle = kDev;
    s.product = "PODLCANB";
    podsim::createDevice(s);
    DEV_OpenUsb(int(kDev));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // The comma expression runs setUp once per process, at the first input, before J1939_Init uses
    // the handle.
    static bool ready = (setUp(), true);
    (void)ready;
    static NullDisplay display;
    static Gbt27930Decoder decoder(&display);
    static uint8_t buffer[1785];

    J1939_Init(int(kDev), 0);
    uint32_t time = 0;
    // A tail shorter than 14 bytes is ignored.
    for (size_t at = 0; at + 14 <= size; at += 14) {
        CAN_MSG m;
        std::memset(&m, 0, sizeof m);
        std::memcpy(&m.ID, data + at, 4);
        m.Extended = (m.ID & 0x80000000u) ? 0 : 1; // most frames extended
        // Bits 29 and 30 are cleared but bit 31 stays: 0xE0000123 becomes 0x80000123 and goes in
        // with Extended 0.
        m.ID &= 0x9FFFFFFFu;
        m.DataLen = data[at + 4];
        std::memcpy(m.Data, data + at + 5, 8);
        time += uint32_t(data[at + 13]) * 10000u;
        m.TimeStamp = time;
        J1939_PutCANMsg(int(kDev), 0, &m, 1);
        podsim::advanceMs(data[at + 13]);
        J1939_Process(int(kDev), 0);
        J1939_MSG single;
        while (J1939_GetMsg(&single, int(kDev), 0) == 0)
            decoder.decodeMessage(single.PGN, single.Data, uint16_t(single.DLC & 0x0F));
        J1939_TP_MSG tp;
        std::memset(&tp, 0, sizeof tp);
        tp.Data = buffer;
        // An even first identifier byte offers only 64 bytes, so longer messages meet a buffer
        // smaller than themselves.
        tp.Capacity = uint16_t(data[at] & 1 ? sizeof buffer : 64);
        // Result 4 keeps the loop going but is not decoded; any other nonzero result ends it.
        for (uint8_t r; (r = J1939_GetTpMsg(&tp, int(kDev), 0)) == 0 || r == 4;) {
            if (r == 0)
                decoder.decodeMessage(tp.PGN, buffer, tp.Length);
            tp.Length = 0;
        }
        J1939_TP_ERROR e;
        while (J1939_GetTpError(&e, int(kDev), 0) == 0) {
        }
    }
    return 0;
}
