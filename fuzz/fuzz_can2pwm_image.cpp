// CAN-to-PWM images read back from an adapter, and the control frame that
// drives the outputs: parse and rebuild agree, decoding never divides by 0.
#include "bridgeimages.h"
#include "pwmcontrol.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    if (size >= 8) {
        const PwmControl::Settings s = PwmControl::decode(data);
        double hz = 0, duty = 0;
        PwmControl::frequency(s, 240000000u, &hz);
        PwmControl::duty(s, &duty);
        if (!std::isfinite(hz) || !std::isfinite(duty))
            abort();
    }
    CAN2PWM_IMAGE image;
    if (!BridgeImage::parseCan2Pwm(bytes, &image))
        return 0;
    const QByteArray rebuilt =
        BridgeImage::buildCan2Pwm(image.CANConfig[0], image.CANConfig[1], image.CANID, image.FrameType);
    if (std::memcmp(rebuilt.constData() + 12, bytes.constData() + 12, 45) != 0)
        abort();
    return 0;
}
