#ifndef NODEBOOTPROTOCOL_H
#define NODEBOOTPROTOCOL_H

// The node boot protocol that the CAN and the LIN node boot loaders share:
// 8-byte payloads of node address (NAD), protocol control byte (PCI),
// service and parameters, multi-byte values most significant byte first,
// unused bytes 0xFF.
//
//   B2 80                 firmware information -> F2 mode version(4)
//   B3 C1 "BOOT"          enter the boot loader (no answer)
//   B4 42 size(4)         erase                 -> F4 status
//   B4 03 address(4)      address of the block  -> F4 status bufferSize(2)
//   B4 C4 data            one block of at most 4093 bytes, segmented
//   B4 85 crc(2)          CRC-16/XMODEM of the block -> F4 status
//   B4 06 "APP"           start the application (no answer)
//
// A block of 0 to 4 bytes is one single frame (PCI = length + 2); a longer
// one is a first frame (PCI 0x10 | (L >> 8), then L & 0xFF, with L = length
// + 2) carrying B4 C4 and three data bytes, then consecutive frames (PCI
// 0x20 | sequence, the sequence counting 1, 2, ... and wrapping from 15 to
// 0) of six data bytes each, the last one filled with 0xFF.
//
// Pure functions; callable from any thread.

#include <QCoreApplication>
#include <QString>
#include <QVector>

#include <array>
#include <cstdint>

namespace NodeBoot {

using Payload = std::array<uint8_t, 8>;

constexpr uint8_t Broadcast = 0x7F; // every node; no node answers it
constexpr uint8_t ModeBoot = 0x55;
constexpr uint8_t ModeApp = 0xAA;
constexpr uint8_t AnswerInfo = 0xF2;
constexpr uint8_t AnswerCommand = 0xF4;
constexpr int MaxBlock = 4093;

// Results of the protocol operations besides 0 (success) and the node's
// status codes 1..255.
enum Result : int {
    Ok = 0,
    FilterRefused = -30,    // CAN: the adapter refused the acceptance filter
    NotSent = -31,          // the request (or a data frame) did not go out
    NoAnswer = -32,         // no matching answer within the time-out
    BufferSizeRefused = -35, // the node reported an unusable buffer size
    BlockTooLong = -36,     // more than MaxBlock data bytes
};

Payload infoRequest(uint8_t nad);
Payload enterBootRequest(uint8_t nad);
Payload eraseRequest(uint8_t nad, uint32_t size);
Payload addressRequest(uint8_t nad, uint32_t address);
Payload checkRequest(uint8_t nad, uint16_t crc);
Payload executeRequest(uint8_t nad);
// The frames of one block (length at most MaxBlock, not checked here).
QVector<Payload> dataFrames(uint8_t nad, const uint8_t *data, int length);

// True when `data` (length bytes) is the node's answer: 8 bytes, NAD, PCI
// 0x06 and the answer service.
bool isAnswer(const uint8_t *data, int length, uint8_t nad, uint8_t service);
uint32_t be32(const uint8_t *p);

// "v%d.%d.%d.%d", most significant byte first.
QString versionText(uint32_t version);
// "BOOT" for ModeBoot, else "APP".
QString modeText(uint8_t mode);

// The text of a result or node status: "[code]" and the message (node
// statuses 0..8, the transport results, a failed adapter read, else
// "未知错误").
class Texts
{
    Q_DECLARE_TR_FUNCTIONS(NodeBoot)

public:
    static QString errorText(int code);
};

} // namespace NodeBoot

#endif // NODEBOOTPROTOCOL_H
