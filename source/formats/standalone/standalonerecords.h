#ifndef STANDALONERECORDS_H
#define STANDALONERECORDS_H

// The records an adapter keeps in its parameter store for running on its
// own: the serial-port record, the CAN channel record with its send and
// receive schedule entries, the LIN settings record and the LIN schedule
// entries (LIN_EX_MSG layout). Blocks carry no header or checksum; fields
// are little-endian. Pure byte work, no library calls.

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QVector>

#include <stdint.h>

namespace Standalone {

enum Key : uint32_t {
    KeySerial = 0x55AA0001,
    KeyLinSettings1 = 0x55AA0002,
    KeyLinMaster1 = 0x55AA0003,
    KeyLinSlave1 = 0x55AA0004,
    KeyLinSettings2 = 0x55AA0005,
    KeyLinMaster2 = 0x55AA0006,
    KeyLinSlave2 = 0x55AA0007,
    KeyCanChannel1 = 0x55AA0008,
    KeyCanChannel2 = 0x55AA0009,
    KeyCanSend1 = 0x55AA000A,
    KeyCanSend2 = 0x55AA000B,
    KeyCanRecv1 = 0x55AA000C,
    KeyCanRecv2 = 0x55AA000D,
};

constexpr int kSerialRecordSize = 8;
constexpr int kCanChannelRecordSize = 12;
constexpr int kLinSettingsSize = 8;
constexpr int kEntrySize = 20;
constexpr int kCanScheduleMax = 32;   // entries of a CAN send or receive schedule
constexpr int kLinMasterMax = 32;     // entries of a LIN master schedule
constexpr int kLinSlaveMax = 64;      // entries of a LIN slave schedule
constexpr int kPeriodMax = 5000;      // ms; longer periods are stored as this

struct SerialRecord
{
    uint32_t baudRate = 115200;
    uint8_t stopBits = 0;   // 0 = 1 bit, 1 = 0.5, 2 = 2, 3 = 1.5
    uint8_t controlMode = 0; // 0 = Modbus-RTU
    uint8_t address = 1;
    uint8_t resistor = 1;
};
QByteArray encodeSerial(const SerialRecord &r);
// False unless `block` is exactly 8 bytes.
bool decodeSerial(const QByteArray &block, SerialRecord *r);

struct CanChannelRecord
{
    uint32_t brp = 1;
    uint8_t sjw = 1, seg1 = 1, seg2 = 1; // as shown (stored minus 1)
    uint8_t mode = 0;      // 0 normal, 1 self-send self-receive
    uint8_t resistor = 1;  // 0 off, 1 on
};
QByteArray encodeCanChannel(const CanChannelRecord &r);
bool decodeCanChannel(const QByteArray &block, CanChannelRecord *r);

struct CanEntry
{
    uint32_t id = 0;
    int32_t period = 0; // send schedule only
    uint8_t remote = 0;
    uint8_t extended = 0;
    uint8_t dataLen = 0; // send schedule only
    uint8_t data[8] = {};
};
// Send entries carry period, length and data; receive entries only the
// identifier and the two flags. The period is clamped to 0..5000 ms.
QByteArray encodeCanSendEntry(const CanEntry &e);
QByteArray encodeCanRecvEntry(const CanEntry &e);
CanEntry decodeCanEntry(const char *p); // 20 bytes; length clamped to 8

struct LinSettings
{
    uint32_t baudRate = 19200;
    uint8_t master = 0;     // 0 slave, 1 master
    uint8_t vbat = 1;       // 0 = 0 V, 1 = 12 V, 2 = 5 V
    uint8_t breakBits = 13; // 10..26
};
QByteArray encodeLinSettings(const LinSettings &s);
bool decodeLinSettings(const QByteArray &block, LinSettings *s);

struct LinEntry
{
    uint32_t timestamp = 0; // master: period in ms; slave: 0
    uint8_t msgType = 0;    // 1 master write, 2 master read, 3 slave write, 4 slave read
    uint8_t checkType = 1;  // 0 classic, 1 enhanced
    uint8_t dataLen = 0;
    uint8_t pid = 0;
    uint8_t data[8] = {};
    uint8_t check = 0;
    uint8_t breakBits = 13;
};
// Builds an entry from the identifier (low 6 bits used), the data bytes (at
// most 8), the checksum type and the rest; computes PID and checksum and
// places the checksum also right after the data when fewer than 8 bytes.
LinEntry makeLinEntry(uint8_t id, const QByteArray &data, uint8_t checkType, uint8_t msgType, uint32_t timestamp,
                      uint8_t breakBits);
QByteArray encodeLinEntry(const LinEntry &e);
LinEntry decodeLinEntry(const char *p); // 20 bytes; length clamped to 8

// The LIN protected identifier of the low 6 bits of `id`.
uint8_t linPid(uint8_t id);
// Classic (pid ignored) or enhanced checksum: the 8-bit sum with carries
// added back, inverted.
uint8_t linChecksum(uint8_t pid, const uint8_t *data, int n, bool enhanced);

// Typed cells of the schedules and forms, read before anything is written
// to the adapter. A cell that does not read is refused: `problem` says why
// and names the allowed range (HexField / NumberField wording), and the
// value is not used.
struct CellValue
{
    uint32_t value = 0;
    QString problem;
    bool ok() const { return problem.isEmpty(); }
};
// An identifier in hexadecimal ("7DF", "0x18FF50E5"), 0 to maxId.
CellValue readId(const QString &text, uint32_t maxId);
// A period in ms, decimal, 0 to kPeriodMax.
CellValue readPeriod(const QString &text);
// A decimal number from min to max (a bit rate).
CellValue readDecimal(const QString &text, uint32_t min, uint32_t max);
struct DataValue
{
    QByteArray bytes;
    QString problem;
    bool ok() const { return problem.isEmpty(); }
};
// Data bytes as HexField reads them, at most 8; a text of no parts (empty or
// blanks only) gives one byte 0x00, as a data length of 1.
DataValue readData(const QString &text);

// How many whole entries a read of `count` bytes holds for a schedule of at
// most `maxEntries`: -1 when the count is negative or larger than the
// schedule can be (a read failure), else count / 20.
int scheduleEntries(int count, int maxEntries);

} // namespace Standalone

#endif // STANDALONERECORDS_H
