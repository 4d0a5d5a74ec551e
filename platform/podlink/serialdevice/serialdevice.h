// The simulated stand-alone adapter's side of the serial line: requests
// taken from the bytes the line delivers and answered from the adapter's
// register map (podlink_serialdevice.cpp describes the map, the faults and
// the state file). No input or output of its own: the program reads the
// line and writes the answers, a fuzz target feeds it bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace serialdevice {

using Bytes = std::vector<uint8_t>;

uint16_t crc16(const uint8_t *d, size_t n);
void appendCrc(Bytes &f);

// Length of the request at the start of `b`: 0 while more bytes are needed.
int requestLength(const Bytes &b);

// One answer as it goes on the line: whole, or (pauseMs > 0) its first
// half, a pause of pauseMs, then the rest.
struct Answer
{
    Bytes bytes;
    int pauseMs = 0;
};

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
    std::map<int, Bytes> lin[2]; // id -> 10-byte block
    std::map<int, Bytes> can[2]; // index -> 14-byte block
    Output out[2];
    Capture cap[2];
    uint16_t capA = 300, capB = 100;
    int fault = 0;
    uint8_t faultCode = 0;
    bool sendError = false; // the LIN or CAN write being handled fails with 0x13
    std::string stateFile;  // --state: where the running work is kept
    uint64_t requests = 0;  // requests handled, this one included
    Bytes pending;          // the start of a request still to be completed

    // Takes bytes read from the line and answers every request they
    // complete, in order. A request for another node or with a wrong CRC
    // gets no answer, nor does one an armed fault silences.
    std::vector<Answer> receive(const uint8_t *data, size_t n);
    // The line fell silent within a request: its bytes are dropped.
    void dropPartial() { pending.clear(); }

    void writeState() const;
    Bytes exception(uint8_t fn, uint8_t code) const;
    void captureCounts(int ch, uint16_t *a, uint16_t *b) const;
    // The reply to one complete request of the right node and CRC.
    Bytes handle(const Bytes &q);
};

} // namespace serialdevice
