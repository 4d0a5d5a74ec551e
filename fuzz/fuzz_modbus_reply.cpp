// Replies of the serial control protocol: any bytes, of any length, go
// through the reply check and every reader (LIN block, CAN block, capture
// counts); lengths taken from a reply stay within the reply.
#include "modbusrtu.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    QByteArray reply(reinterpret_cast<const char *>(data), int(size));
    // Half of the inputs get a valid CRC so that the readers are reached.
    if (size > 2 && (data[0] & 1))
        reply = ModbusRtu::withCrc(reply.left(reply.size() - 2));
    const ModbusRtu::CheckResult r = ModbusRtu::checkReply(reply);
    (void)ModbusRtu::exceptionText(r.exceptionCode);
    ModbusRtu::LinBlock lin;
    if (ModbusRtu::readLin(reply, &lin) && (lin.data.size() > 8 || lin.data.size() > reply.size()))
        std::abort();
    ModbusRtu::CanBlock can;
    if (ModbusRtu::readCan(reply, &can) && (can.data.size() > 8 || can.data.size() > reply.size() || can.id > 0x1FFFFFFF))
        std::abort();
    uint16_t a = 0, b = 0;
    (void)ModbusRtu::readCapture(reply, &a, &b);
    return 0;
}
