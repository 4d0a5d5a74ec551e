#ifndef CHIPLINK_H
#define CHIPLINK_H

// The LIN calls of the chip loaders, for one channel of one adapter: what a
// loader says to its chip goes through here, so that tests and fuzz targets
// can stand in for the adapter (ChipLink) while the loaders run on the
// adapter library (PodlinkChipLink).
//
// Results follow the adapter library: 0 (or a record count) on success,
// negative on failure; udsResponse gives the byte count, 0 when nothing came
// within the time-out, negative on a read error. A link serves one loader
// thread at a time.

#include "podlink.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <stdint.h>

class ChipLink
{
public:
    virtual ~ChipLink();

    // LIN_EX_Init: the channel as LIN master (master true) or slave at `baud`.
    virtual int init(uint32_t baud, bool master) = 0;
    // LIN_EX_InitEx(baud, 1, 0, 100, 10): a new rate in the middle of a session.
    virtual int initEx(uint32_t baud) = 0;
    // LIN_EX_SetVbatOut: the supply of the channel's bus, 0 off, 1 on.
    virtual int setSupply(int value) = 0;
    // LIN_EX_MasterTransfer: `count` records; rx receives the records as seen on the bus.
    virtual int transfer(const LIN_EX_MSG *tx, LIN_EX_MSG *rx, int count) = 0;
    // LIN_UDS_Request: one request PDU.
    virtual int udsRequest(const LIN_UDS_ADDR &addr, const QByteArray &request) = 0;
    // LIN_UDS_Response: one answer PDU into *answer (at most PODLINK_LINUDS_PDU_MAX
    // bytes). Result: its length, 0 for no answer in time, negative on an error.
    virtual int udsResponse(const LIN_UDS_ADDR &addr, QByteArray *answer, int timeoutMs) = 0;
    // LIN_UDS_GetMsg: the frames of the last exchange (at most 1024).
    virtual QList<LIN_EX_MSG> udsFrames() = 0;

    // Fast LIN (podlink_flin.h) and the adapter's pins; links without them
    // answer PODLINK_ERR_UNSUPPORTED.
    virtual int flinInit(uint32_t baud);
    virtual int flinWrite(uint8_t flags, const QByteArray &bytes);
    // The answer into *answer (at most `capacity` bytes): its length, 0 none, <0 error.
    virtual int flinRead(QByteArray *answer, int capacity);
    virtual int writePins(uint32_t mask, uint32_t level);

    // Single master frames, frame lists, schedules and the bus's frames
    // (podlink_bmm.h, podlink.h); links without them answer PODLINK_ERR_UNSUPPORTED.
    // LIN_EX_MasterWrite: one frame of up to 8 bytes (checkType 0 classic, 1 enhanced).
    virtual int masterWrite(uint8_t id, const uint8_t *data, int length, int checkType);
    // LIN_EX_MasterRead: the slave's data bytes into *data (at most 8); their count.
    virtual int masterRead(uint8_t id, QByteArray *data);
    // LIN_EX_MasterTransferList: records sent one after the other; answers written.
    virtual int transferList(const LIN_EX_MSG *tx, LIN_EX_MSG *rx, int count);
    // LIN_EX_MasterSetSchRunTimes and LIN_EX_MasterStartSch.
    virtual int setScheduleRuns(int runs);
    virtual int startSchedule(const LIN_EX_MSG *msgs, int count);
    // LIN_EX_SlaveGetDataEx: at most `capacity` records seen on the bus.
    virtual int busFrames(LIN_EX_MSG *msgs, int capacity);
    // Raw byte mode (BMM_LIN_*): rate, one frame's bytes, wait for bytes,
    // the current frame's bytes (at most `capacity`).
    virtual int rawSetBaud(uint32_t baud);
    virtual int rawWrite(const QByteArray &bytes);
    virtual int rawWait(int count, int timeoutMs);
    virtual int rawRead(uint8_t *buffer, int capacity);
};

// The link of the adapter library.
class PodlinkChipLink : public ChipLink
{
public:
    PodlinkChipLink(int handle, int channel);

    int init(uint32_t baud, bool master) override;
    int initEx(uint32_t baud) override;
    int setSupply(int value) override;
    int transfer(const LIN_EX_MSG *tx, LIN_EX_MSG *rx, int count) override;
    int udsRequest(const LIN_UDS_ADDR &addr, const QByteArray &request) override;
    int udsResponse(const LIN_UDS_ADDR &addr, QByteArray *answer, int timeoutMs) override;
    QList<LIN_EX_MSG> udsFrames() override;
    int flinInit(uint32_t baud) override;
    int flinWrite(uint8_t flags, const QByteArray &bytes) override;
    int flinRead(QByteArray *answer, int capacity) override;
    int writePins(uint32_t mask, uint32_t level) override;
    int masterWrite(uint8_t id, const uint8_t *data, int length, int checkType) override;
    int masterRead(uint8_t id, QByteArray *data) override;
    int transferList(const LIN_EX_MSG *tx, LIN_EX_MSG *rx, int count) override;
    int setScheduleRuns(int runs) override;
    int startSchedule(const LIN_EX_MSG *msgs, int count) override;
    int busFrames(LIN_EX_MSG *msgs, int capacity) override;
    int rawSetBaud(uint32_t baud) override;
    int rawWrite(const QByteArray &bytes) override;
    int rawWait(int count, int timeoutMs) override;
    int rawRead(uint8_t *buffer, int capacity) override;

    static constexpr int kTraceRecords = 1024;

private:
    int m_handle;
    uint8_t m_channel;
};

// A loader's link once its run is to stop: nothing more goes on the bus.
// The calls that put frames or bytes on the bus, or wait for an answer,
// answer PODLINK_ERR_STATE at once after the stop flag was set; the
// channel's set-up, its supply, the pins (status outputs at the end) and
// reading what the bus carried still reach the link behind it.
class StopGuardLink : public ChipLink
{
public:
    explicit StopGuardLink(const std::atomic<bool> &stop) : m_stop(stop) {}
    void setInner(ChipLink *inner) { m_inner = inner; }

    int init(uint32_t baud, bool master) override { return m_inner->init(baud, master); }
    int initEx(uint32_t baud) override { return m_inner->initEx(baud); }
    int setSupply(int value) override { return m_inner->setSupply(value); }
    int transfer(const LIN_EX_MSG *tx, LIN_EX_MSG *rx, int count) override
    {
        return stopped() ? PODLINK_ERR_STATE : m_inner->transfer(tx, rx, count);
    }
    int udsRequest(const LIN_UDS_ADDR &addr, const QByteArray &request) override
    {
        return stopped() ? PODLINK_ERR_STATE : m_inner->udsRequest(addr, request);
    }
    int udsResponse(const LIN_UDS_ADDR &addr, QByteArray *answer, int timeoutMs) override
    {
        if (!stopped())
            return m_inner->udsResponse(addr, answer, timeoutMs);
        answer->clear();
        return PODLINK_ERR_STATE;
    }
    QList<LIN_EX_MSG> udsFrames() override { return m_inner->udsFrames(); }
    int flinInit(uint32_t baud) override { return m_inner->flinInit(baud); }
    int flinWrite(uint8_t flags, const QByteArray &bytes) override
    {
        return stopped() ? PODLINK_ERR_STATE : m_inner->flinWrite(flags, bytes);
    }
    int flinRead(QByteArray *answer, int capacity) override
    {
        if (!stopped())
            return m_inner->flinRead(answer, capacity);
        answer->clear();
        return PODLINK_ERR_STATE;
    }
    int writePins(uint32_t mask, uint32_t level) override { return m_inner->writePins(mask, level); }
    int masterWrite(uint8_t id, const uint8_t *data, int length, int checkType) override
    {
        return stopped() ? PODLINK_ERR_STATE : m_inner->masterWrite(id, data, length, checkType);
    }
    int masterRead(uint8_t id, QByteArray *data) override
    {
        if (!stopped())
            return m_inner->masterRead(id, data);
        data->clear();
        return PODLINK_ERR_STATE;
    }
    int transferList(const LIN_EX_MSG *tx, LIN_EX_MSG *rx, int count) override
    {
        return stopped() ? PODLINK_ERR_STATE : m_inner->transferList(tx, rx, count);
    }
    int setScheduleRuns(int runs) override { return m_inner->setScheduleRuns(runs); }
    int startSchedule(const LIN_EX_MSG *msgs, int count) override
    {
        return stopped() ? PODLINK_ERR_STATE : m_inner->startSchedule(msgs, count);
    }
    int busFrames(LIN_EX_MSG *msgs, int capacity) override { return m_inner->busFrames(msgs, capacity); }
    int rawSetBaud(uint32_t baud) override { return m_inner->rawSetBaud(baud); }
    int rawWrite(const QByteArray &bytes) override
    {
        return stopped() ? PODLINK_ERR_STATE : m_inner->rawWrite(bytes);
    }
    int rawWait(int count, int timeoutMs) override
    {
        return stopped() ? PODLINK_ERR_STATE : m_inner->rawWait(count, timeoutMs);
    }
    int rawRead(uint8_t *buffer, int capacity) override
    {
        return stopped() ? PODLINK_ERR_STATE : m_inner->rawRead(buffer, capacity);
    }

private:
    bool stopped() const { return m_stop.load(std::memory_order_acquire); }

    const std::atomic<bool> &m_stop;
    ChipLink *m_inner = nullptr;
};

#endif // CHIPLINK_H
