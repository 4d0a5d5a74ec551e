#include "serialdevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace serialdevice {

uint16_t crc16(const uint8_t *d, size_t n)
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < n; ++i) {
        crc ^= d[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

void appendCrc(Bytes &f)
{
    const uint16_t c = crc16(f.data(), f.size());
    f.push_back(uint8_t(c & 0xFF));
    f.push_back(uint8_t(c >> 8));
}

void Device::writeState() const
{
    if (stateFile.empty())
        return;
    std::string text;
    for (int ch = 0; ch < 2; ++ch) {
        if (out[ch].running)
            text += "PWM output " + std::to_string(ch + 1) + " since request " + std::to_string(out[ch].since) + "\n";
        if (cap[ch].running)
            text += "PWM capture " + std::to_string(ch + 1) + " since request " + std::to_string(cap[ch].since)
                    + "\n";
    }
    const std::string temp = stateFile + ".new";
    if (FILE *f = std::fopen(temp.c_str(), "w")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        std::rename(temp.c_str(), stateFile.c_str());
    }
}

Bytes Device::exception(uint8_t fn, uint8_t code) const
{
    Bytes r{node, uint8_t(fn | 0x80), code};
    appendCrc(r);
    return r;
}

void Device::captureCounts(int ch, uint16_t *a, uint16_t *b) const
{
    const Output &o = out[1 - ch];
    if (!o.running || o.frequency == 0 || o.resolution == 0) {
        *a = capA;
        *b = capB;
        return;
    }
    const double periodUs = 1e6 / o.frequency;
    double active = double(o.pulse) / o.resolution;
    if (active > 1)
        active = 1;
    const double high = o.polarity ? 1 - active : active;
    const auto count = [&](double us) {
        const double c = us / cap[ch].precision;
        return uint16_t(c >= 65535 ? 65535 : c + 0.5);
    };
    *a = count(periodUs * (1 - high));
    *b = count(periodUs * high);
    if (high <= 0) {
        *a = 0xFFFF;
        *b = 0;
    } else if (high >= 1) {
        *a = 0;
        *b = 0xFFFF;
    }
}

Bytes Device::handle(const Bytes &q)
{
    ++requests;
    const uint8_t fn = q[1];
    const uint8_t area = q[2], index = q[3];
    const int qty = q[4] << 8 | q[5];
    if (fn == 0x03) {
        Bytes data;
        if (area >= 0x80 && area <= 0x87) {
            const int ch = area - 0x80;
            if (ch > 1)
                return exception(fn, 0x11);
            if (index > 0x3F || qty != 5)
                return exception(fn, 0x03);
            auto it = lin[ch].find(index);
            data = it != lin[ch].end() ? it->second : Bytes(10, 0);
        } else if (area >= 0x88 && area <= 0x8F) {
            const int ch = area - 0x88;
            if (ch > 1)
                return exception(fn, 0x11);
            if (index > 0x80 || qty != 7)
                return exception(fn, 0x03);
            auto it = can[ch].find(index);
            data = it != can[ch].end() ? it->second : Bytes(14, 0);
        } else if (area >= 0x50 && area <= 0x57) {
            const int ch = area - 0x50;
            if (ch > 1 || !cap[ch].running)
                return exception(fn, 0x11);
            if (index != 0 || qty != 2)
                return exception(fn, 0x03);
            uint16_t a, b;
            captureCounts(ch, &a, &b);
            data = {uint8_t(a >> 8), uint8_t(a), uint8_t(b >> 8), uint8_t(b)};
        } else {
            return exception(fn, 0x02);
        }
        Bytes r(3 + data.size());
        r[0] = node;
        r[1] = fn;
        r[2] = uint8_t(data.size());
        std::copy(data.begin(), data.end(), r.begin() + 3);
        appendCrc(r);
        return r;
    }
    if (fn != 0x10)
        return exception(fn, 0x01);
    const int count = q[6];
    if (count != qty * 2)
        return exception(fn, 0x03);
    const uint8_t *p = q.data() + 7;
    Bytes ok{node, fn, area, index, q[4], q[5]};
    appendCrc(ok);
    if (area == 0xFE) {
        if (index == 0x00 && count == 2) {
            fault = p[0];
            faultCode = p[1];
        } else if (index == 0x10 && count == 4) {
            capA = uint16_t(p[0] << 8 | p[1]);
            capB = uint16_t(p[2] << 8 | p[3]);
        } else {
            return exception(fn, 0x03);
        }
        return ok;
    }
    if (area >= 0x80 && area <= 0x87) {
        const int ch = area - 0x80;
        if (ch > 1)
            return exception(fn, 0x11);
        if (index > 0x3F || count < 2 || p[1] > 8 || p[1] + 2 > count || p[0] > 2)
            return exception(fn, 0x03);
        if (sendError)
            return exception(fn, 0x13);
        Bytes block(10, 0);
        std::memcpy(block.data(), p, size_t(2 + p[1]));
        lin[ch][index] = block;
        return ok;
    }
    if (area >= 0x88 && area <= 0x8F) {
        const int ch = area - 0x88;
        if (ch > 1)
            return exception(fn, 0x11);
        if (index > 0x80)
            return exception(fn, 0x03);
        Bytes block(14, 0);
        int at = 0;
        if (index == 0x80) {
            if (count < 6)
                return exception(fn, 0x03);
            std::memcpy(block.data(), p, 4);
            at = 4;
        } else {
            // A frame of a stored entry keeps the entry's identifier.
            auto it = can[ch].find(index);
            if (it != can[ch].end())
                std::memcpy(block.data(), it->second.data(), 4);
            else
                block[3] = index;
            if (count < 2)
                return exception(fn, 0x03);
        }
        const int n = p[at + 1];
        if (n > 8 || at + 2 + n > count)
            return exception(fn, 0x03);
        if (sendError)
            return exception(fn, 0x13);
        block[5] = uint8_t(n);
        std::memcpy(block.data() + 6, p + at + 2, size_t(n));
        can[ch][index] = block;
        return ok;
    }
    if (area >= 0x58 && area <= 0x5F) {
        const int ch = area - 0x58;
        if (ch > 1)
            return exception(fn, 0x11);
        if (index == 0 && count == 10) {
            Output &o = out[ch];
            o.frequency = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
            o.resolution = uint16_t(p[4] << 8 | p[5]);
            o.pulse = uint16_t(p[6] << 8 | p[7]);
            o.polarity = p[8];
            o.voltage = p[9];
            if (o.frequency == 0 || o.resolution == 0 || o.pulse > o.resolution || o.polarity > 1 || o.voltage > 2)
                return exception(fn, 0x03);
            o.running = true;
            o.since = requests;
            return ok;
        }
        if (index == 1 && count == 2) {
            out[ch].running = false;
            return ok;
        }
        return exception(fn, 0x03);
    }
    if (area >= 0x50 && area <= 0x57) {
        const int ch = area - 0x50;
        if (ch > 1)
            return exception(fn, 0x11);
        if (index == 0 && count == 2) {
            static const uint8_t precisions[] = {1, 2, 5, 10, 20, 50};
            bool valid = false;
            for (uint8_t v : precisions)
                valid = valid || v == p[0];
            if (!valid || p[1] > 2)
                return exception(fn, 0x03);
            cap[ch].running = true;
            cap[ch].since = requests;
            cap[ch].precision = p[0];
            return ok;
        }
        if (index == 1 && count == 2) {
            cap[ch].running = false;
            return ok;
        }
        return exception(fn, 0x03);
    }
    return exception(fn, 0x02);
}

int requestLength(const Bytes &b)
{
    if (b.size() < 2)
        return 0;
    if (b[1] == 0x03)
        return 8;
    if (b[1] == 0x10)
        return b.size() < 7 ? 0 : 9 + b[6];
    return 8; // other functions: taken as 8 bytes, answered 0x01
}

std::vector<Answer> Device::receive(const uint8_t *data, size_t n)
{
    std::vector<Answer> answers;
    pending.insert(pending.end(), data, data + n);
    for (;;) {
        const int len = requestLength(pending);
        if (len <= 0 || pending.size() < size_t(len))
            break;
        const Bytes q(pending.begin(), pending.begin() + len);
        pending.erase(pending.begin(), pending.begin() + len);
        if (q[0] != node || crc16(q.data(), q.size() - 2) != uint16_t(q[len - 2] | q[len - 1] << 8))
            continue; // another node's request or a damaged one: no answer
        // An armed fault applies to the next request that is no control.
        int armed = 0;
        if (q[2] != 0xFE) {
            armed = fault;
            fault = 0;
        }
        sendError = armed == 7;
        Bytes reply = armed == 6 ? exception(q[1], faultCode) : handle(q);
        sendError = false;
        writeState();
        switch (armed) {
        case 1:
            reply.back() ^= 0x5A;
            break;
        case 2:
            reply.resize(std::min<size_t>(reply.size(), 3));
            break;
        case 3:
            reply.clear();
            break;
        default:
            break;
        }
        if (reply.empty())
            continue;
        Answer a;
        a.bytes = std::move(reply);
        if (armed == 4 || armed == 5)
            a.pauseMs = armed == 4 ? 20 : 200;
        answers.push_back(std::move(a));
    }
    return answers;
}

} // namespace serialdevice
