// Which sends a CAN channel hears back. Adapters differ here: newer firmware
// returns classic frames sent by CAN_SendMsgEx to the host as echoes, older
// firmware and the CAN FD send call leave reporting sent frames to the
// program. Devices follow their EchoMode; schedules and timed sends are
// always echoed (the program has no other way to learn of them).
#include "core.h"

namespace podsim {
namespace detail {

namespace {

constexpr uint32_t kLastFirmwareWithoutEcho = 0x01080001;

} // namespace

bool echoesSends(const Device &d, bool fdCall)
{
    switch (EchoMode(d.echoMode.load(std::memory_order_relaxed))) {
    case EchoMode::Always:
        return true;
    case EchoMode::Never:
        return false;
    case EchoMode::ByFirmware:
        return !fdCall && d.desc.firmware > kLastFirmwareWithoutEcho;
    }
    return true;
}

} // namespace detail

bool setEchoMode(uint32_t handle, EchoMode mode)
{
    auto d = detail::simReady().device(handle);
    if (!d)
        return false;
    d->echoMode.store(int(mode), std::memory_order_relaxed);
    return true;
}

} // namespace podsim
