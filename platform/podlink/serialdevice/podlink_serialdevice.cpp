// A simulated adapter in stand-alone mode on a serial line: a Modbus RTU
// slave (functions 0x03 and 0x10) serving the adapter's register map on a
// tty or pseudo-terminal.
//
//   podlink_serialdevice <tty path> [--node N] [--capture A,B] [--fault MODE] [--state FILE]
//
// Register map (high byte area + channel 0/1, low byte index):
//   0x80+ch <id 0..3F>   LIN frame block, 10 bytes (write n/2 registers, read 5)
//   0x88+ch <0..0x80>    CAN frame block, 14 bytes (ID word only at 0x80; read 7)
//   0x58+ch 00 / 01      PWM output parameters (5 registers) / stop
//   0x50+ch 00 / 01      PWM capture start, read 2 registers (A, B) / stop
// Channels 2 and up answer exception 0x11, malformed blocks 0x03, a LIN or
// CAN write while the fault "sendError" is armed 0x13, other functions 0x01
// and other areas 0x02.
//
// Test controls (function 0x10 at area 0xFE): FE00 with one register arms a
// fault for the next request (1 bad CRC, 2 short reply, 3 silence, 4 reply
// in two pieces 20 ms apart, 5 in two pieces 200 ms apart, 6 exception with
// the code in the register's low byte, 7 LIN/CAN send error); FE10 with two
// registers sets the capture counts A and B. Without a PWM output running on
// the paired channel, the capture reports A and B (default 300, 100); with
// one, the counts of that output at the capture's time precision.
//
// With --state, the device's running work (what it goes on doing without a
// host) is kept in FILE, one line each with the number of the request that
// started it ("PWM output 1 since request 4", "PWM capture 2 since request 7",
// channels and requests counted from 1; a new start of running work is a
// new request), rewritten whole after every request; empty when nothing runs.
//
// Prints "ready <path>" once the line is open; ends on SIGTERM or SIGINT.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <string>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<bool> g_stop{false};

void onSignal(int)
{
    g_stop = true;
}

using Bytes = std::vector<uint8_t>;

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

void sleepMs(int ms)
{
    timespec ts{ms / 1000, long(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR && !g_stop) {
    }
}

struct Output
{
    bool running = false;
    uint64_t since = 0; // the request that started it
    uint32_t frequency = 0;
    uint16_t resolution = 100, pulse = 0;
    uint8_t polarity = 0, voltage = 0;
};

struct Capture
{
    bool running = false;
    uint64_t since = 0;
    uint8_t precision = 1;
};

struct Device
{
    uint8_t node = 1;
    std::map<int, Bytes> lin[2];  // id -> 10-byte block
    std::map<int, Bytes> can[2];  // index -> 14-byte block
    Output out[2];
    Capture cap[2];
    uint16_t capA = 300, capB = 100;
    int fault = 0;
    uint8_t faultCode = 0;
    bool sendError = false; // the LIN or CAN write being handled fails with 0x13
    std::string stateFile;  // --state: where the running work is kept
    uint64_t requests = 0;  // requests handled, this one included

    void writeState() const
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

    Bytes exception(uint8_t fn, uint8_t code)
    {
        Bytes r{node, uint8_t(fn | 0x80), code};
        appendCrc(r);
        return r;
    }

    void captureCounts(int ch, uint16_t *a, uint16_t *b) const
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

    // The reply to one complete request (empty: none).
    Bytes handle(const Bytes &q)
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
            Bytes r{node, fn, uint8_t(data.size())};
            r.insert(r.end(), data.begin(), data.end());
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
};

// Length of the request at the start of `b`: 0 while more bytes are needed,
// -1 when it cannot be a request.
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

bool writeAll(int fd, const uint8_t *d, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, d, n);
        if (w < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                sleepMs(1);
                continue;
            }
            return false;
        }
        d += w;
        n -= size_t(w);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <tty path> [--node N] [--capture A,B] [--fault MODE] [--state FILE]\n",
                     argv[0]);
        return 2;
    }
    Device dev;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        if (opt == "--node") {
            dev.node = uint8_t(std::strtoul(argv[i + 1], nullptr, 0));
        } else if (opt == "--capture") {
            unsigned a = 0, b = 0;
            if (std::sscanf(argv[i + 1], "%u,%u", &a, &b) == 2) {
                dev.capA = uint16_t(a);
                dev.capB = uint16_t(b);
            }
        } else if (opt == "--fault") {
            dev.fault = std::atoi(argv[i + 1]);
        } else if (opt == "--state") {
            dev.stateFile = argv[i + 1];
        }
    }
    dev.writeState();
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    const int fd = ::open(argv[1], O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        std::fprintf(stderr, "cannot open %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    termios t{};
    if (tcgetattr(fd, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
    std::printf("ready %s\n", argv[1]);
    std::fflush(stdout);

    Bytes buf;
    while (!g_stop) {
        pollfd pfd{fd, POLLIN, 0};
        const int r = ::poll(&pfd, 1, buf.empty() ? 200 : 100);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (r == 0) {
            buf.clear(); // a partial request that stopped: dropped
            continue;
        }
        if (pfd.revents & (POLLHUP | POLLERR)) {
            sleepMs(50); // the other end is closed; wait for it to come back
            continue;
        }
        uint8_t chunk[512];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0)
            continue;
        buf.insert(buf.end(), chunk, chunk + n);
        for (;;) {
            const int len = requestLength(buf);
            if (len <= 0 || buf.size() < size_t(len))
                break;
            const Bytes q(buf.begin(), buf.begin() + len);
            buf.erase(buf.begin(), buf.begin() + len);
            if (q[0] != dev.node || crc16(q.data(), q.size() - 2) != uint16_t(q[len - 2] | q[len - 1] << 8))
                continue; // another node's request or a damaged one: no answer
            // An armed fault applies to the next request that is no control.
            int fault = 0;
            if (q[2] != 0xFE) {
                fault = dev.fault;
                dev.fault = 0;
            }
            dev.sendError = fault == 7;
            Bytes reply = fault == 6 ? dev.exception(q[1], dev.faultCode) : dev.handle(q);
            dev.sendError = false;
            dev.writeState();
            switch (fault) {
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
            if (fault == 4 || fault == 5) {
                const size_t half = reply.size() / 2;
                writeAll(fd, reply.data(), half);
                sleepMs(fault == 4 ? 20 : 200);
                writeAll(fd, reply.data() + half, reply.size() - half);
            } else {
                writeAll(fd, reply.data(), reply.size());
            }
        }
    }
    ::close(fd);
    return 0;
}
