#include "canbootloader.h"

#include "crc.h"
#include "logfile.h"
#include "nodebootprotocol.h"
#include "waitclock.h"

#include <QDebug>

#include <cstring>

namespace {

constexpr int kReadCapacity = 256;

CANFD_MSG toFd(const CAN_MSG &m)
{
    CANFD_MSG f;
    std::memset(&f, 0, sizeof f);
    f.ID = (m.ID & 0x1FFFFFFFu) | (m.Extended & 1u ? 0x80000000u : 0);
    f.DLC = 8;
    f.Flags = 0;
    f.TimeStamp = m.TimeStamp;
    std::memcpy(f.Data, m.Data, 8);
    return f;
}

CAN_MSG fromFd(const CANFD_MSG &f)
{
    CAN_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ID = f.ID & 0x1FFFFFFFu;
    m.Extended = (f.ID & 0x80000000u) ? 1 : 0;
    m.DataLen = f.DLC;
    m.TimeStamp = f.TimeStamp;
    std::memcpy(m.Data, f.Data, std::min<size_t>(8, f.DLC));
    return m;
}

} // namespace

CANBootloader::CANBootloader(DEV_STATE DevState, int CANIndex, bool reportFrames, int frameTime)
    : DevState(std::move(DevState))
    , DevHandle(this->DevState.DevHandle)
    , CANIndex(CANIndex)
    , reportFrames(reportFrames)
    , frameTime(frameTime)
{
}

int CANBootloader::CAN_BOOT_Init(uint32_t sendId, uint32_t receiveId, uint8_t type)
{
    sendID = sendId & 0x1FFFFFFFu;
    receiveID = receiveId & 0x1FFFFFFFu;
    idType = type & 1u;
    const uint8_t channel = uint8_t(CANIndex);
    if (DevState.CANFDSupport) {
        CANFD_HW_FILTER f;
        std::memset(&f, 0, sizeof f);
        f.Enable = 1;
        f.ID = receiveId | (uint32_t(idType) << 31);
        f.Mask = 0x9FFFFFFFu;
        for (int index = 0; index < 32; ++index) {
            f.Index = uint8_t(index);
            f.Enable = index == 0 ? 1 : 0;
            if (CANFD_ConfigFilter(DevHandle, channel, &f, 1) != 0)
                return NodeBoot::FilterRefused;
        }
        return NodeBoot::Ok;
    }
    CAN_HW_FILTER f;
    std::memset(&f, 0, sizeof f);
    f.Mode = 1;
    f.Extended = idType;
    f.ID = receiveId;
    f.Format = idType;
    for (int index = 0; index < 14; ++index) {
        f.Index = uint8_t(index);
        f.Enable = index == 0 ? 1 : 0;
        if (CAN_ConfigFilter(DevHandle, channel, &f) != 0)
            return NodeBoot::FilterRefused;
    }
    return NodeBoot::Ok;
}

int CANBootloader::readBatch(QList<CAN_MSG> *frames)
{
    frames->clear();
    const uint8_t channel = uint8_t(CANIndex);
    if (DevState.CANFDSupport) {
        CANFD_MSG buffer[kReadCapacity];
        const int n = CANFD_GetMsg(DevHandle, channel, buffer, kReadCapacity);
        QList<CANFD_MSG> read;
        for (int i = 0; i < n && i < kReadCapacity; ++i) {
            read.append(buffer[i]);
            frames->append(fromFd(buffer[i]));
        }
        if (reportFrames)
            emit dataSended(DevHandle, char(CANIndex), read);
        return n;
    }
    CAN_MSG buffer[kReadCapacity];
    const int n = CAN_GetMsgWithSize(DevHandle, channel, buffer, kReadCapacity);
    for (int i = 0; i < n && i < kReadCapacity; ++i)
        frames->append(buffer[i]);
    if (reportFrames)
        emit dataSended(DevHandle, char(CANIndex), *frames);
    return n;
}

CAN_MSG CANBootloader::requestFrame(const uint8_t *payload, uint32_t time) const
{
    CAN_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ID = sendID;
    m.Extended = idType;
    m.DataLen = 8;
    m.TimeStamp = time;
    std::memcpy(m.Data, payload, 8);
    return m;
}

int CANBootloader::sendFrames(const QList<CAN_MSG> &frames)
{
    if (stopped())
        return 0; // nothing goes out once stopped
    const uint8_t channel = uint8_t(CANIndex);
    if (DevState.CANFDSupport) {
        QVector<CANFD_MSG> fd;
        fd.reserve(frames.size());
        for (const CAN_MSG &m : frames)
            fd.append(toFd(m));
        const int n = CANFD_SendMsg(DevHandle, channel, fd.constData(), uint32_t(fd.size()));
        if (reportFrames && n > 0)
            emit dataSended(DevHandle, char(CANIndex), QList<CANFD_MSG>(fd.begin(), fd.begin() + std::min(n, fd.size())));
        return n;
    }
    QVector<CAN_MSG> classic = frames.toVector();
    return CAN_SendMsgEx(DevHandle, channel, classic.constData(), uint32_t(classic.size()));
}

int CANBootloader::exchange(const uint8_t *request, uint8_t service, bool drain, int stepMs, int polls,
                            CAN_MSG *answer)
{
    QList<CAN_MSG> frames;
    if (drain) {
        const int r = readBatch(&frames);
        if (r < 0)
            return r;
    }
    if (sendFrames({requestFrame(request, 0)}) != 1)
        return NodeBoot::NotSent;
    const uint8_t nad = request[0];
    for (int poll = 0; poll < std::max(1, polls); ++poll) {
        if (stopped())
            return NodeBoot::NoAnswer;
        WaitClock::sleepMs(stepMs);
        readBatch(&frames);
        for (const CAN_MSG &m : qAsConst(frames)) {
            if ((m.ID & 0x1FFFFFFFu) == receiveID && NodeBoot::isAnswer(m.Data, m.DataLen, nad, service)) {
                *answer = m;
                return NodeBoot::Ok;
            }
        }
    }
    return NodeBoot::NoAnswer;
}

int CANBootloader::CAN_BOOT_GetFWInfo(uint8_t nad, uint8_t *fwType, uint32_t *version, int timeOutMs)
{
    CAN_MSG answer;
    const int r = exchange(NodeBoot::infoRequest(nad).data(), NodeBoot::AnswerInfo, true, 10, (timeOutMs + 9) / 10,
                           &answer);
    if (r != NodeBoot::Ok)
        return r;
    *fwType = answer.Data[3];
    *version = NodeBoot::be32(answer.Data + 4);
    return NodeBoot::Ok;
}

int CANBootloader::CAN_BOOT_EnterBootMode(uint8_t nad)
{
    QList<CAN_MSG> frames;
    const int r = readBatch(&frames);
    if (r < 0)
        return r;
    return sendFrames({requestFrame(NodeBoot::enterBootRequest(nad).data(), 0)}) == 1 ? NodeBoot::Ok
                                                                                      : NodeBoot::NotSent;
}

int CANBootloader::CAN_BOOT_EraseFlash(uint8_t nad, uint32_t size, int polls)
{
    CAN_MSG answer;
    const int r = exchange(NodeBoot::eraseRequest(nad, size).data(), NodeBoot::AnswerCommand, true, 1, polls, &answer);
    return r == NodeBoot::Ok ? answer.Data[3] : r;
}

int CANBootloader::CAN_BOOT_SetAddrOffset(uint8_t nad, uint32_t address, uint16_t *bufferSize, int timeOutMs)
{
    *bufferSize = 0;
    CAN_MSG answer;
    const int r = exchange(NodeBoot::addressRequest(nad, address).data(), NodeBoot::AnswerCommand, true, 10,
                           (timeOutMs + 9) / 10, &answer);
    if (r != NodeBoot::Ok)
        return r;
    if (answer.Data[3] != 0)
        return answer.Data[3];
    *bufferSize = uint16_t(answer.Data[4] << 8 | answer.Data[5]);
    return *bufferSize == 0 ? NodeBoot::BufferSizeRefused : NodeBoot::Ok;
}

int CANBootloader::CAN_BOOT_SendAppData(unsigned char nad, unsigned char *data, unsigned short length,
                                        unsigned short *crc)
{
    if (length > NodeBoot::MaxBlock)
        return NodeBoot::BlockTooLong;
    // Every frame is built before the first goes out; the CRC covers a copy
    // of the data, the caller's buffer is only read.
    const QByteArray copy(reinterpret_cast<const char *>(data), length);
    const auto *bytes = reinterpret_cast<const uint8_t *>(copy.constData());
    QList<CAN_MSG> frames;
    for (const NodeBoot::Payload &p : NodeBoot::dataFrames(nad, bytes, length))
        frames.append(requestFrame(p.data(), uint32_t(frameTime)));
    if (frameTime > 0) {
        for (const CAN_MSG &f : qAsConst(frames)) {
            const int n = sendFrames({f});
            if (n != 1) {
                qCWarning(logAdapter) << "Sending a frame of the application data failed:" << n << "(block of"
                                      << frames.size() << "frames)";
                return NodeBoot::NotSent;
            }
            WaitClock::sleepMs(frameTime);
        }
    } else {
        const int n = sendFrames(frames);
        if (n < frames.size()) {
            qCWarning(logAdapter) << "Sending the application data failed:" << n << "of" << frames.size()
                                  << "frames sent";
            return NodeBoot::NotSent;
        }
    }
    *crc = crc16Xmodem(bytes, length);
    return NodeBoot::Ok;
}

int CANBootloader::CAN_BOOT_CheckAppData(uint8_t nad, uint16_t crc, int polls)
{
    CAN_MSG answer;
    const int r = exchange(NodeBoot::checkRequest(nad, crc).data(), NodeBoot::AnswerCommand, false, 1, polls, &answer);
    return r == NodeBoot::Ok ? answer.Data[3] : r;
}

int CANBootloader::CAN_BOOT_ExecuteApp(uint8_t nad)
{
    QList<CAN_MSG> frames;
    const int r = readBatch(&frames);
    if (r < 0)
        return r;
    const CAN_MSG request = requestFrame(NodeBoot::executeRequest(nad).data(), 0);
    for (int attempt = 0; attempt < 3 && !stopped(); ++attempt) {
        if (sendFrames({request}) == 1)
            return NodeBoot::Ok;
        WaitClock::sleepMs(100);
    }
    return NodeBoot::NotSent;
}

int CANBootloader::getFWInfo(uint8_t nad, uint8_t *mode, uint32_t *version, int timeout)
{
    return CAN_BOOT_GetFWInfo(nad, mode, version, timeout);
}

int CANBootloader::enterBootMode(uint8_t nad)
{
    return CAN_BOOT_EnterBootMode(nad);
}

int CANBootloader::eraseFlash(uint8_t nad, uint32_t size, int timeout)
{
    return CAN_BOOT_EraseFlash(nad, size, timeout);
}

int CANBootloader::setAddrOffset(uint8_t nad, uint32_t address, uint16_t *bufferSize, int timeout)
{
    return CAN_BOOT_SetAddrOffset(nad, address, bufferSize, timeout);
}

int CANBootloader::sendAppData(uint8_t nad, const uint8_t *data, uint16_t length, uint16_t *crc)
{
    return CAN_BOOT_SendAppData(nad, const_cast<uint8_t *>(data), length, crc);
}

int CANBootloader::checkAppData(uint8_t nad, uint16_t crc, int timeout)
{
    return CAN_BOOT_CheckAppData(nad, crc, timeout);
}

int CANBootloader::executeApp(uint8_t nad)
{
    return CAN_BOOT_ExecuteApp(nad);
}
