#ifndef MODBUSRTU_H
#define MODBUSRTU_H

// Modbus RTU frames of an adapter's serial control port: CRC-16/MODBUS,
// the requests on its register map (LIN frames 0x80+ch, CAN frames 0x88+ch,
// PWM output 0x58+ch, PWM capture 0x50+ch) and the check and reading of
// replies. Pure byte work.

#include <QByteArray>
#include <QString>

#include <stdint.h>

namespace ModbusRtu {

constexpr int kMaxReply = 256; // an RTU frame is at most 256 bytes

// CRC-16/MODBUS (reflected 0x8005, initial 0xFFFF, no final XOR), computed
// with the published high and low byte tables.
uint16_t crc16(const uint8_t *data, int n);
uint16_t crc16(const QByteArray &data);
// Appends the CRC, low byte first.
QByteArray withCrc(QByteArray frame);

// Requests (CRC appended).
QByteArray linWrite(uint8_t node, int channel, uint8_t id, uint8_t checkType, const QByteArray &data);
QByteArray linRead(uint8_t node, int channel, uint8_t id);
// At index 0x80 the ID word (identifier | 0x80000000 extended | 0x40000000
// remote, high byte first) leads the block; at any other index it is left out.
QByteArray canWrite(uint8_t node, int channel, uint8_t index, uint32_t id, bool extended, bool remote,
                    const QByteArray &data);
QByteArray canRead(uint8_t node, int channel, uint8_t index);
QByteArray pwmOutput(uint8_t node, int channel, uint32_t frequency, uint16_t resolution, uint16_t pulse,
                     uint8_t polarity, uint8_t voltage);
QByteArray pwmOutputStop(uint8_t node, int channel);
QByteArray captureStart(uint8_t node, int channel, uint8_t precisionUs, uint8_t voltage);
QByteArray captureStop(uint8_t node, int channel);
QByteArray captureRead(uint8_t node, int channel);

// Period resolution R for a frequency and the pulse P for a duty in percent.
uint16_t pwmResolution(uint32_t frequency);
uint16_t pwmPulse(uint16_t resolution, double duty);

// Reply check.
enum class Check { Ok, Short, Crc, Exception };
struct CheckResult
{
    Check check = Check::Short;
    uint8_t exceptionCode = 0;
};
CheckResult checkReply(const QByteArray &reply);
// The untranslated text of an exception code ("未知错误" for codes without one).
const char *exceptionText(uint8_t code);

// Reading replies that passed the check. Every length byte is clamped to the
// data bytes the reply carries before its CRC; false when the reply is too
// short for the fixed fields.
struct LinBlock
{
    uint8_t checkType = 0;
    QByteArray data;
};
bool readLin(const QByteArray &reply, LinBlock *out);
struct CanBlock
{
    uint32_t id = 0;
    bool extended = false;
    bool remote = false;
    QByteArray data;
};
bool readCan(const QByteArray &reply, CanBlock *out);
bool readCapture(const QByteArray &reply, uint16_t *lowTime, uint16_t *highTime);

} // namespace ModbusRtu

#endif // MODBUSRTU_H
