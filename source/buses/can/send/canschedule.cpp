#include "canschedule.h"

#include "podlink.h"

namespace CanSchedule {

Result start(const DEV_STATE &dev, int channel, const CanSendPlan::Schedule &s, bool sequential, int *code)
{
    uint8_t count[1] = {s.count};
    uint16_t repeat[1] = {s.repeat};
    const uint8_t ch = uint8_t(channel);
    int r;
    if (dev.CANFDSupport)
        r = CANFD_SetSch(dev.DevHandle, ch, s.canfd.constData(), count, repeat, 1);
    else
        r = CAN_SetSch(dev.DevHandle, ch, s.can.constData(), count, repeat, 1);
    if (code)
        *code = r;
    if (r != 0)
        return Result::SetFailed;
    if (dev.CANFDSupport)
        r = CANFD_StartSch(dev.DevHandle, ch, 0, 1, sequential ? 1 : 0);
    else
        r = CAN_StartSch(dev.DevHandle, ch, 0, 1, sequential ? 1 : 0);
    if (code)
        *code = r;
    return r == 0 ? Result::Ok : Result::StartFailed;
}

void stop(const DEV_STATE &dev, int channel)
{
    if (dev.CANFDSupport)
        CANFD_StopSch(dev.DevHandle, uint8_t(channel));
    else
        CAN_StopSch(dev.DevHandle, uint8_t(channel));
}

int update(const DEV_STATE &dev, int channel, int index, const CAN_SEND_MSG &record)
{
    if (dev.CANFDSupport)
        return CANFD_UpdateSchMsg(dev.DevHandle, uint8_t(channel), 0, uint8_t(index), &record.CANFDMsg, 1);
    return CAN_UpdateSchMsg(dev.DevHandle, uint8_t(channel), 0, uint8_t(index), &record.CANMsg, 1);
}

int updateFrames(const DEV_STATE &dev, int channel, const CanSendPlan::Schedule &frames)
{
    if (dev.CANFDSupport)
        return CANFD_UpdateSchMsg(dev.DevHandle, uint8_t(channel), 0, 0, frames.canfd.constData(), frames.count);
    return CAN_UpdateSchMsg(dev.DevHandle, uint8_t(channel), 0, 0, frames.can.constData(), frames.count);
}

} // namespace CanSchedule
