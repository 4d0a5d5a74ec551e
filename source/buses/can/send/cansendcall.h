#ifndef CANSENDCALL_H
#define CANSENDCALL_H

// The adapter call of the CAN send engines: CAN FD frames by CANFD_SendMsg,
// classic ones by CAN_SendMsgEx on firmware above 1.8.0, else CAN_SendMsg.
// Frames of the demonstration device ("KQV0500") reach no adapter and count
// as sent at once. Returns what the call returns (frames taken, or a
// negative error).

#include "podlink.h"

#include <QLatin1String>
#include <QString>

#include <cstdint>
#include <type_traits>

namespace CanSendCall {

constexpr uint32_t kFirmwareSendMsgEx = 0x01080000; // above: CAN_SendMsgEx

inline bool isDemoModel(const QString &model)
{
    return model == QLatin1String("KQV0500");
}

template <class Msg>
int offer(int handle, uint8_t channel, uint32_t firmware, bool demo, Msg *frames, int count)
{
    if (demo)
        return count;
    if constexpr (std::is_same<Msg, CANFD_MSG>::value) {
        return CANFD_SendMsg(handle, channel, frames, uint32_t(count));
    } else {
        if (firmware > kFirmwareSendMsgEx)
            return CAN_SendMsgEx(handle, channel, frames, uint32_t(count));
        return CAN_SendMsg(handle, channel, frames, uint32_t(count));
    }
}

} // namespace CanSendCall

#endif // CANSENDCALL_H
