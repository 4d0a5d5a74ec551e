/*
 * Moves device records, sorts protocol codes and handles into kinds, fills in channel defaults and
 * works out a channel's adapter time. The functions keep no state of their own: they work on the
 * record or list passed in, and the ones that take a channel check its index before they touch an
 * array.
 */
#include "devstate.h"

#include <QDateTime>

#include <cstring>

namespace {

// Leaves the strings and lists a record owns empty (the moved-from state).
void releaseOwned(DEV_STATE &d) noexcept
{
    d.ModelName.clear();
    for (QString &s : d.CANE2EFileName)
        s.clear();
    for (QString &s : d.LINE2EFileName)
        s.clear();
    for (QString &s : d.LDFFileName)
        s.clear();
    for (QList<uint32_t> &l : d.CANFilterIDList)
        l.clear();
}

} // namespace

// Everything but the owned strings and lists is plain data or a shared
// reference, so a move is a copy (the implicitly shared members only change a
// reference count) followed by emptying the source's owned members. The
// decoder and button references of the source stay as they were.
DEV_STATE::DEV_STATE(DEV_STATE &&other) noexcept
    : DEV_STATE(static_cast<const DEV_STATE &>(other))
{
    releaseOwned(other);
}

DEV_STATE &DEV_STATE::operator=(DEV_STATE &&other) noexcept
{
    // Without this test a self-move would clear the record's own strings and lists.
    if (this != &other) {
        *this = static_cast<const DEV_STATE &>(other);
        releaseOwned(other);
    }
    return *this;
}

// Code 0, the value a new record's bus-type arrays hold, belongs to neither port kind.
bool isCANPortProtocol(int code)
{
    switch (code) {
    case BUS_CAN:
    case BUS_ELINS:
    case BUS_MELIBU:
    case BUS_LUMIBUS:
    case BUS_UARTCAN:
    case BUS_EUCAN:
    case BUS_NCAN:
        return true;
    default:
        return false;
    }
}

bool isLINPortProtocol(int code)
{
    switch (code) {
    case BUS_LIN:
    case BUS_SENT:
    case BUS_PWM:
    case BUS_SIF:
    case BUS_KWP:
        return true;
    default:
        return false;
    }
}

// The first match wins. Without a match *out keeps its old content, so callers must look at the
// result first.
bool deviceOfHandle(const QList<DEV_STATE> &devices, int handle, DEV_STATE *out)
{
    for (const DEV_STATE &dev : devices) {
        if (dev.DevHandle == handle) {
            *out = dev;
            return true;
        }
    }
    return false;
}

bool isNetworkHandle(int32_t handle)
{
    // The mask keeps the top byte and bit 0, and bit 0 must be clear: 0x55000002 matches,
    // 0x55000001 does not.
    const uint32_t bits = static_cast<uint32_t>(handle) & 0xFF000001u;
    return bits == 0x55000000u || bits == 0x56000000u;
}

bool isMultiProtocolCANDevice(const DEV_STATE &dev)
{
    // The handle test ignores bits 24 to 27 and 0 to 19, so 0x50812345 and 0x5A812345 both match.
    return dev.ModelName == QLatin1String("KQV0505") || dev.ModelName == QLatin1String("KQV0506")
        || (static_cast<uint32_t>(dev.DevHandle) & 0xF0F00000u) == 0x50800000u;
}

void prepareLINIDTable(DEV_STATE &dev)
{
    // Clamped because the count is a plain signed field: a negative one must give no pass, and one
    // above 8 would run past the table.
    const int channels = qBound(0, int(dev.LINChannelNum), int(LIN_PORT_CHANNELS));
    for (int c = 0; c < channels; ++c) {
        for (int k = 0; k < 64; ++k) {
            LIN_EX_MSG &m = dev.LINIDTable[c][k];
            // Whatever records 0 to 63 held is lost, so slave data has to be filled in after this
            // call.
            std::memset(&m, 0, sizeof m);
            m.MsgType = 4;    // slave read
            m.CheckType = 0;
            m.DataLen = 0;
            m.PID = static_cast<uint8_t>(k);
            m.TimestampHigh = 13;
        }
    }
}

void fillCANPortDefaults(DEV_STATE &dev, int channel)
{
    if (channel < 0 || channel >= CAN_PORT_CHANNELS)
        return;
    dev.NBT[channel] = 500000;
    dev.DBT[channel] = 2000000;
    dev.CANBusType[channel] = BUS_CAN;
    dev.CANVbatOut[channel] = 0;
    dev.CANConfig[channel].NART = 0;

    // Copied field by field, since assigning the whole record would zero the timing fields and
    // ISOCRCEnable already in the channel.
    const CANFD_INIT_CONFIG fd = defaultCANFDConfig();
    CANFD_INIT_CONFIG &c = dev.CANFDConfig[channel];
    c.Mode = fd.Mode;
    c.RetrySend = fd.RetrySend;
    c.ResEnable = fd.ResEnable;
    c.ErrorType = fd.ErrorType;
    std::memset(c.Reserved, 0, sizeof c.Reserved);

    dev.ELINSConfig[channel] = defaultELINSConfig();
    dev.UCANConfig[channel] = defaultUCANConfig();
    dev.NCANConfig[channel] = defaultNCANConfig();
}

void fillLINPortDefaults(DEV_STATE &dev, int channel)
{
    if (channel < 0 || channel >= LIN_PORT_CHANNELS)
        return;
    dev.LINChBusType[channel] = BUS_LIN;
    dev.SENTVbatOut[channel] = 2;
    // Same tick time as TicksTime in defaultSENTConfig; keep the two equal.
    dev.SENTTicksTimeUs[channel] = 3.0;
    dev.LINConfig[channel] = defaultLINConfig();
    dev.PWMConfig[channel] = defaultPWMConfig();
    dev.SIFConfig[channel] = defaultSIFConfig();
    dev.SentConfig[channel] = defaultSENTConfig();
    dev.KWPConfig[channel] = defaultKWPConfig();
}

uint64_t adapterTimeUs(const DEV_STATE &dev, bool canPort, int channel)
{
    const int channels = canPort ? CAN_PORT_CHANNELS : LIN_PORT_CHANNELS;
    // A channel index out of range counts as an unknown start time and falls through to DevTimer.
    const int64_t startMs = channel >= 0 && channel < channels
        ? (canPort ? dev.CANStartTime[channel] : dev.LINStartTime[channel])
        : 0;
    if (startMs > 0) {
        // A start at 1000 ms read at 1250 ms gives 250000 µs, so the value moves in steps of 1000.
        // If the PC clock is set back before the start, the negative difference becomes 0 instead
        // of wrapping to a huge unsigned number.
        const int64_t us = QDateTime::currentMSecsSinceEpoch() * 1000 - startMs * 1000;
        return us > 0 ? uint64_t(us) : 0;
    }
    // One timer serves the whole device, so here every channel gets the same time.
    return dev.DevTimer.isValid() ? uint64_t(dev.DevTimer.nsecsElapsed() / 1000) : 0;
}
