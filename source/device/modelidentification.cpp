#include "modelidentification.h"

namespace {

DeviceModel model(const char *name, uint8_t canfd, int can, int lin, int pwm, int sent, int sif)
{
    DeviceModel m;
    m.ModelName = QString::fromLatin1(name);
    m.CANFDSupport = canfd;
    m.CANChannelNum = can;
    m.LINChannelNum = lin;
    m.PWMChannelNum = pwm;
    m.SENTChannelNum = sent;
    m.SIFChannelNum = sif;
    return m;
}

} // namespace

QByteArray productText(const DEV_INFO &info)
{
    QByteArray text;
    text.reserve(8);
    for (int w = 0; w < 2; ++w) {
        const uint32_t word = info.SerialNumber[w];
        for (int shift = 24; shift >= 0; shift -= 8)
            text.append(static_cast<char>((word >> shift) & 0xFFu));
    }
    return text;
}

DeviceModel identifyDeviceModel(const DEV_INFO &info, int32_t devHandle)
{
    const QByteArray t = productText(info);
    const uint32_t h = static_cast<uint32_t>(devHandle);
    const uint32_t b = h >> 24;
    // Firmware newer than 1.8.0 (versions compare as signed 32-bit numbers).
    const bool g = static_cast<int32_t>(info.FirmwareVersion) > 0x01080000;
    const int gated = g ? 1 : 0;

    if (t == "PODLCANF" || b == 0x53)
        return model("KQV0503", 1, 2, 2, 2, 2 * gated, 2);

    if (t == "PODLCANB" || (h >> 28) == 0x4) {
        switch (b) {
        case 0x41: return model("KQV0401", 0, 2, 1, 1, 1 * gated, 1);
        case 0x43: return model("KQV0403", 0, 2, 2, 2, 2 * gated, 2);
        case 0x44: return model("KQV0404", 0, 2, 2, 2, 2 * gated, 2);
        case 0x45: return model("KQV0405", 0, 2, 2, 2, 2 * gated, 2);
        case 0x46: return model("KQV0406", 0, 2, 4, 4, 4 * gated, 4);
        default: return model("KQV0402", 0, 2, 2, 2, 2 * gated, 2);
        }
    }

    if (t == "PODLCFLI" || b == 0x54) {
        if (b == 0x54)
            return model("KQV0504", 1, 2, 4, 6, 4 * gated, 4);
        return model("KQV0504", 1, 2, 1, 1, 1, 1);
    }

    if (t == "NODLCFLI" || b == 0x55) {
        if (b == 0x55)
            return model("KQV0505", 1, 2, 4, 6, 4 * gated, 4);
        return model("KQV0505", 1, 2, 1, 1, 1, 1);
    }

    if (b == 0x56)
        return model("KQV0506", 1, 2, 8, 0, 0, 0);

    switch (b) {
    case 0x21: return model("KQV0201", 0, 1, 2, 8, 0, 2);
    case 0x31: return model("KQV0301", 0, 1, 2, 8, 0, 2);
    case 0x32: return model("KQV0302", 0, 1, 2, 8, 0, 2);
    default: return model("KQV0101", 0, 1, 2, 8, 0, 2);
    }
}
