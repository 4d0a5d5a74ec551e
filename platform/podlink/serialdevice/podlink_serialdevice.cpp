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

#include "serialdevice.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <time.h>
#include <unistd.h>

using serialdevice::Answer;
using serialdevice::Device;

namespace {

std::atomic<bool> g_stop{false};

void onSignal(int)
{
    g_stop = true;
}

void sleepMs(int ms)
{
    timespec ts{ms / 1000, long(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR && !g_stop) {
    }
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

    while (!g_stop) {
        pollfd pfd{fd, POLLIN, 0};
        const int r = ::poll(&pfd, 1, dev.pending.empty() ? 200 : 100);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (r == 0) {
            dev.dropPartial();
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
        for (const Answer &a : dev.receive(chunk, size_t(n))) {
            if (a.pauseMs > 0) {
                const size_t half = a.bytes.size() / 2;
                writeAll(fd, a.bytes.data(), half);
                sleepMs(a.pauseMs);
                writeAll(fd, a.bytes.data() + half, a.bytes.size() - half);
            } else {
                writeAll(fd, a.bytes.data(), a.bytes.size());
            }
        }
    }
    ::close(fd);
    return 0;
}
