// The SENT modules of an adapter: small controllers, each on a UART link of
// its own, with a bootloader that speaks the framed boot protocol (see
// podlink_boot.h). Answers are timed: a byte arrives after the request's
// time on the 5 Mbit/s line and the module's work.
#include "api.h"
#include "boot.h"

#include <algorithm>
#include <cstring>

namespace podsim {
namespace detail {

namespace {

const int64_t kByteUs = 2; // 10 bits at 5 Mbit/s

// The pointer leads into bd.modules, so use it only while bd.m is held. A channel outside the list
// gives null.
SentModule *moduleOf(BootData &bd, int channel)
{
    return channel >= 0 && channel < int(bd.modules.size()) ? &bd.modules[size_t(channel)] : nullptr;
}

uint32_t be32(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// One well-formed frame: its answer byte and the module's working time
// (answer -1: none).
int handleFrame(SentModule &mod, bool pinLow, uint8_t command, const uint8_t *payload, size_t n, int64_t *workUs)
{
    *workUs = 200;
    switch (command) {
    case 0x00:
        return 0x00;
    case 0xAA:
        // A low boot pin forces the bootloader. With the pin released, the module leaves it only
        // if the flash holds a descriptor for model 0x80. The answer is 1 in the bootloader and 0
        // in the application.
        if (pinLow) {
            mod.inBoot = true;
            return 1;
        }
        if (mod.inBoot) {
            APP_DESCRIPTOR app;
            if (descriptorOf(mod.flash.data(), mod.flash.size(), &app) && app.Model == 0x80)
                mod.inBoot = false;
        }
        return mod.inBoot ? 1 : 0;
    case 0x10: {
        if (n != 4)
            return -1;
        if (!mod.inBoot)
            return 2;
        const uint32_t length = be32(payload);
        if (length > mod.flash.size())
            return 6;
        // The whole flash is cleared whatever length was asked for; the length limits later writes
        // and sets the working time. Erasing 32768 bytes takes 5000 + 32000 = 37000 us.
        std::fill(mod.flash.begin(), mod.flash.end(), 0xFF);
        mod.erasedLength = length;
        *workUs = 5000 + int64_t(length) * 1000 / 1024; // about 1 ms per KiB
        return 0;
    }
    case 0x11: {
        if (n < 4)
            return -1;
        if (!mod.inBoot)
            return 4;
        const uint32_t offset = be32(payload);
        const size_t length = n - 4;
        // The sum is formed in 64 bits so that an offset near the 32-bit limit cannot wrap round
        // and pass the check.
        if (length > 1024 || uint64_t(offset) + length > mod.erasedLength)
            return 6;
        uint8_t *p = mod.flash.data() + offset;
        // Writing can only clear bits. Over F0 a 30 is accepted, but 0F is refused with 5, as it
        // needs bits that are already 0. The whole block is checked before the first byte changes,
        // so a refused block leaves the flash untouched.
        for (size_t i = 0; i < length; ++i)
            if ((p[i] & payload[4 + i]) != payload[4 + i])
                return 5;
        for (size_t i = 0; i < length; ++i)
            p[i] &= payload[4 + i];
        *workUs = 1000;
        return 0;
    }
    default:
        return -1;
    }
}

} // namespace

bool sentLinkInit(Device &d, int channel, uint32_t baud, bool *handled)
{
    *handled = false;
    if (baud != PODLINK_SENT_UART_BAUD || channel >= sentModuleCount(d.handle))
        return false;
    auto bd = bootDataOf(d);
    std::lock_guard<std::mutex> g(bd->m);
    SentModule *mod = moduleOf(*bd, channel);
    if (!mod)
        return false;
    mod->linkOpen = true;
    // Opening the link drops a half-received frame and unread answers; flash and boot state stay
    // as they were.
    mod->rxLine.clear();
    mod->tx.clear();
    *handled = true;
    return true;
}

int sentLinkWrite(Device &d, int channel, const uint8_t *data, int length, int64_t nowUs)
{
    if (channel >= sentModuleCount(d.handle))
        return PODLINK_ERR_STATE;
    bool pinLow;
    {
        std::lock_guard<std::mutex> g(d.m);
        // The pin counts as low only while it is enabled; a disabled pin never forces the
        // bootloader. d.m is released before bd->m is taken, so the two locks are not nested here.
        pinLow = (d.dioEnabled & PODLINK_SENT_BOOT_PIN) && !(d.dioOut & PODLINK_SENT_BOOT_PIN);
    }
    auto bd = bootDataOf(d);
    std::lock_guard<std::mutex> g(bd->m);
    SentModule *mod = moduleOf(*bd, channel);
    if (!mod || !mod->linkOpen)
        return PODLINK_ERR_STATE;
    const int64_t lineEnd = nowUs + int64_t(length) * kByteUs;
    // A silent module accepts the bytes without an error, but they are not kept for later.
    if (!mod->answering)
        return PODLINK_OK;
    std::vector<uint8_t> &line = mod->rxLine;
    // The buffer outlives the call, so a frame may arrive in several pieces.
    line.insert(line.end(), data, data + length);
    // Take every complete frame; bytes before a start byte are noise.
    for (;;) {
        auto start = std::find(line.begin(), line.end(), uint8_t(0x55));
        line.erase(line.begin(), start);
        if (line.size() < 4)
            break;
        // A frame is 55, command, two length bytes, n payload bytes and two CRC bytes, hence n + 6
        // in all.
        const size_t n = (size_t(line[2]) << 8) | line[3];
        if (n > 1024 + 4) { // no frame is that long: resynchronise
            // Only the start byte is dropped, because a real frame may begin within the bytes
            // behind it.
            line.erase(line.begin());
            continue;
        }
        if (line.size() < n + 6)
            break;
        const uint16_t crc = uint16_t((line[4 + n] << 8) | line[5 + n]);
        const uint8_t command = line[1];
        int answer = -1;
        int64_t work = 0;
        // The CRC covers everything before it, start byte included. Of the damaged frames only a
        // write command is answered, with 7.
        if (crc16Xmodem(line.data(), 4 + n) != crc) {
            ++mod->badFrames;
            if (command == 0x11)
                answer = 7;
        } else {
            ++mod->frames;
            answer = handleFrame(*mod, pinLow, command, line.data() + 4, n, &work);
        }
        line.erase(line.begin(), line.begin() + long(n + 6));
        // All frames completed by one call count from the end of that call's bytes, not from their
        // own last byte.
        if (answer >= 0)
            mod->tx.emplace_back(lineEnd + work, uint8_t(answer));
    }
    return PODLINK_OK;
}

int sentLinkRead(Device &d, int channel, uint8_t *buffer, int capacity, int64_t nowUs)
{
    if (channel >= sentModuleCount(d.handle))
        return -1;
    auto bd = bootDataOf(d);
    std::lock_guard<std::mutex> g(bd->m);
    SentModule *mod = moduleOf(*bd, channel);
    if (!mod || !mod->linkOpen)
        return -1;
    int n = 0;
    // Only the oldest answer is looked at, so a quick one queued behind a slow erase waits for it
    // and the order is kept.
    while (n < capacity && !mod->tx.empty() && mod->tx.front().first <= nowUs) {
        buffer[n++] = mod->tx.front().second;
        mod->tx.pop_front();
    }
    return n;
}

bool sentLinkFlush(Device &d, int channel)
{
    if (channel >= sentModuleCount(d.handle))
        return false;
    auto bd = bootDataOf(d);
    std::lock_guard<std::mutex> g(bd->m);
    SentModule *mod = moduleOf(*bd, channel);
    if (!mod || !mod->linkOpen)
        return false;
    // Bytes still on their way are not in the buffer yet: they stay.
    const int64_t now = sim().clock.nowUs();
    while (!mod->tx.empty() && mod->tx.front().first <= now)
        mod->tx.pop_front();
    return true;
}

} // namespace detail

SentModuleState sentModuleState(uint32_t handle, int index)
{
    SentModuleState st;
    auto d = detail::simReady().device(handle);
    if (!d || index < 0 || index >= detail::sentModuleCount(handle))
        return st;
    auto bd = detail::bootDataOf(*d);
    std::lock_guard<std::mutex> g(bd->m);
    const detail::SentModule &m = bd->modules[size_t(index)];
    st.exists = true;
    st.inBootloader = m.inBoot;
    st.erasedLength = m.erasedLength;
    st.flash = m.flash;
    st.framesReceived = m.frames;
    st.badFrames = m.badFrames;
    return st;
}

bool setSentModuleAnswering(uint32_t handle, int index, bool answering)
{
    auto d = detail::simReady().device(handle);
    if (!d || index < 0 || index >= detail::sentModuleCount(handle))
        return false;
    auto bd = detail::bootDataOf(*d);
    std::lock_guard<std::mutex> g(bd->m);
    // Switching this off does not remove answers already queued; they can still be read.
    bd->modules[size_t(index)].answering = answering;
    return true;
}

} // namespace podsim
