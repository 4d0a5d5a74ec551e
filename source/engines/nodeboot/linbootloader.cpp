#include "linbootloader.h"

#include "crc.h"
#include "nodebootprotocol.h"
#include "waitclock.h"

#include <QVector>

#include <cstring>

LINBootloader::LINBootloader(DEV_STATE state, int index, bool report)
    : DevState(std::move(state))
    , LINIndex(index)
    , DevHandle(DevState.DevHandle)
    , reportFrames(report)
{
}

int LINBootloader::LIN_BOOT_Init(uint8_t sendId, uint8_t receiveId, uint8_t type)
{
    sendID = sendId & 0x3F;
    receiveID = receiveId & 0x3F;
    checkType = type & 1;
    return 0;
}

void LINBootloader::LIN_BOOT_SetFrameTime(int ms)
{
    frameTime = ms;
}

LIN_EX_MSG LINBootloader::record(uint8_t msgType, uint8_t id, const uint8_t *payload, uint32_t time) const
{
    LIN_EX_MSG m;
    std::memset(&m, 0, sizeof m);
    m.Timestamp = time;
    m.MsgType = msgType;
    m.CheckType = checkType;
    m.DataLen = 8;
    m.PID = id;
    if (payload)
        std::memcpy(m.Data, payload, 8);
    else
        std::memset(m.Data, 0xFF, 8);
    m.TimestampHigh = 13;
    return m;
}

void LINBootloader::emitDataSended(const LIN_EX_MSG *records, int count, uint8_t kind)
{
    if (!reportFrames)
        return;
    QList<LIN_EX_MSG> list;
    for (int i = 0; i < count; ++i) {
        LIN_EX_MSG m = records[i];
        m.ChannelKind = uint8_t((LINIndex & 0x0F) | (kind << 4));
        list.append(m);
    }
    emit dataSended(DevHandle, char(LINIndex), list);
}

bool LINBootloader::sendRequestFrame(const uint8_t *payload)
{
    if (stopped())
        return false; // nothing goes out once stopped
    const LIN_EX_MSG request = record(1, sendID, payload, 0);
    LIN_EX_MSG echo;
    std::memset(&echo, 0, sizeof echo);
    const int n = LIN_EX_MasterTransfer(DevHandle, uint8_t(LINIndex), &request, &echo, 1);
    emitDataSended(&echo, n > 0 ? 1 : 0, 1);
    return n >= 1 && (echo.PID & 0x3F) == sendID && std::memcmp(echo.Data, payload, 8) == 0;
}

int LINBootloader::readResponseFrame(uint8_t *data)
{
    const LIN_EX_MSG poll = record(2, receiveID, nullptr, 0);
    LIN_EX_MSG answer;
    std::memset(&answer, 0, sizeof answer);
    const int n = LIN_EX_MasterTransfer(DevHandle, uint8_t(LINIndex), &poll, &answer, 1);
    emitDataSended(&answer, n > 0 ? 1 : 0, 2);
    if (n != 1)
        return 0;
    const int length = std::min<int>(answer.DataLen, 8);
    std::memcpy(data, answer.Data, size_t(length));
    return length;
}

int LINBootloader::exchange(const uint8_t *request, uint8_t service, int timeOutMs, uint8_t *answer)
{
    if (!sendRequestFrame(request))
        return NodeBoot::NotSent;
    int remaining = timeOutMs;
    do {
        // Every poll is a response header on the bus: none once stopped.
        if (stopped())
            return NodeBoot::NoAnswer;
        WaitClock::sleepMs(10);
        uint8_t data[8];
        const int n = readResponseFrame(data);
        if (NodeBoot::isAnswer(data, n, request[0], service)) {
            std::memcpy(answer, data, 8);
            return NodeBoot::Ok;
        }
        remaining -= 10;
    } while (remaining > 0);
    return NodeBoot::NoAnswer;
}

int LINBootloader::LIN_BOOT_GetFWInfo(uint8_t nad, uint8_t *mode, uint32_t *version, int timeOutMs)
{
    uint8_t a[8];
    const int r = exchange(NodeBoot::infoRequest(nad).data(), NodeBoot::AnswerInfo, timeOutMs, a);
    if (r != NodeBoot::Ok)
        return r;
    *mode = a[3];
    *version = NodeBoot::be32(a + 4);
    return NodeBoot::Ok;
}

int LINBootloader::LIN_BOOT_EnterBootMode(uint8_t nad)
{
    return sendRequestFrame(NodeBoot::enterBootRequest(nad).data()) ? NodeBoot::Ok : NodeBoot::NotSent;
}

int LINBootloader::LIN_BOOT_EraseFlash(uint8_t nad, uint32_t size, int timeOutMs)
{
    uint8_t a[8];
    const int r = exchange(NodeBoot::eraseRequest(nad, size).data(), NodeBoot::AnswerCommand, timeOutMs, a);
    return r == NodeBoot::Ok ? a[3] : r;
}

int LINBootloader::LIN_BOOT_SetAddrOffset(uint8_t nad, uint32_t offset, uint16_t *bufferSize, int timeOutMs)
{
    uint8_t a[8];
    const int r = exchange(NodeBoot::addressRequest(nad, offset).data(), NodeBoot::AnswerCommand, timeOutMs, a);
    if (r != NodeBoot::Ok)
        return r;
    if (a[3] != 0)
        return a[3];
    *bufferSize = uint16_t(a[4] << 8 | a[5]);
    return (*bufferSize == 0 || *bufferSize > NodeBoot::MaxBlock) ? NodeBoot::BufferSizeRefused : NodeBoot::Ok;
}

int LINBootloader::LIN_BOOT_SendAppData(uint8_t nad, const uint8_t *data, uint16_t length, uint16_t *crc)
{
    if (length > NodeBoot::MaxBlock)
        return NodeBoot::BlockTooLong;
    const QVector<NodeBoot::Payload> payloads = NodeBoot::dataFrames(nad, data, length);
    QVector<LIN_EX_MSG> frames;
    frames.reserve(payloads.size());
    const uint32_t time = payloads.size() == 1 ? 1u : uint32_t(frameTime);
    for (const NodeBoot::Payload &p : payloads)
        frames.append(record(1, sendID, p.data(), time));
    QVector<LIN_EX_MSG> returned(BatchFrames);
    for (int at = 0; at < frames.size(); at += BatchFrames) {
        if (stopped())
            return NodeBoot::NotSent;
        const int count = std::min(BatchFrames, frames.size() - at);
        const int n = LIN_EX_MasterTransfer(DevHandle, uint8_t(LINIndex), frames.constData() + at, returned.data(),
                                            uint32_t(count));
        emitDataSended(returned.constData(), std::max(0, std::min(n, count)), 1);
        if (n != count)
            return NodeBoot::NotSent;
    }
    *crc = crc16Xmodem(data, length);
    return NodeBoot::Ok;
}

int LINBootloader::LIN_BOOT_CheckAppData(uint8_t nad, uint16_t crc, int timeOutMs)
{
    uint8_t a[8];
    const int r = exchange(NodeBoot::checkRequest(nad, crc).data(), NodeBoot::AnswerCommand, timeOutMs, a);
    return r == NodeBoot::Ok ? a[3] : r;
}

int LINBootloader::LIN_BOOT_ExecuteApp(uint8_t nad)
{
    return sendRequestFrame(NodeBoot::executeRequest(nad).data()) ? NodeBoot::Ok : NodeBoot::NotSent;
}

int LINBootloader::getFWInfo(uint8_t nad, uint8_t *mode, uint32_t *version, int timeout)
{
    return LIN_BOOT_GetFWInfo(nad, mode, version, timeout);
}

int LINBootloader::enterBootMode(uint8_t nad)
{
    return LIN_BOOT_EnterBootMode(nad);
}

int LINBootloader::eraseFlash(uint8_t nad, uint32_t size, int timeout)
{
    return LIN_BOOT_EraseFlash(nad, size, timeout);
}

int LINBootloader::setAddrOffset(uint8_t nad, uint32_t address, uint16_t *bufferSize, int timeout)
{
    return LIN_BOOT_SetAddrOffset(nad, address, bufferSize, timeout);
}

int LINBootloader::sendAppData(uint8_t nad, const uint8_t *data, uint16_t length, uint16_t *crc)
{
    return LIN_BOOT_SendAppData(nad, data, length, crc);
}

int LINBootloader::checkAppData(uint8_t nad, uint16_t crc, int timeout)
{
    return LIN_BOOT_CheckAppData(nad, crc, timeout);
}

int LINBootloader::executeApp(uint8_t nad)
{
    return LIN_BOOT_ExecuteApp(nad);
}
