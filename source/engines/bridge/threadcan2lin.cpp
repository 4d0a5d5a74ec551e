#include "threadcan2lin.h"

#include "logfile.h"
#include "podlink.h"
#include "threadcanrelay.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

namespace {
constexpr int kRetryTimeoutMs = 3000;

// A record that carries a frame seen with its data: older adapters mark it
// with a type above 6, this library with its direction (1 to 4) and a data
// length; an unanswered header or a checksum error carries none.
bool carriesData(const LIN_EX_MSG &m)
{
    if (m.MsgType > 6)
        return true;
    return m.MsgType >= 1 && m.MsgType <= 4 && m.DataLen > 0 && m.CheckType != 4;
}
} // namespace

ThreadCAN2LIN::ThreadCAN2LIN(const DEV_STATE &canDev, const DEV_STATE &linDev, int canIndex, int linIndex,
                             const CAN2LIN_HEAD &head, const QList<CAN2LIN_DATA> &rules, QObject *parent)
    : QThread(parent)
    , m_canDev(canDev)
    , m_linDev(linDev)
    , m_canIndex(canIndex)
    , m_linIndex(linIndex)
    , m_head(head)
    , m_rules(rules.mid(0, kRules))
{
    for (auto &t : CAN2LINTime)
        t = 0;
}

ThreadCAN2LIN::~ThreadCAN2LIN()
{
    stop();
    wait();
}

void ThreadCAN2LIN::tick()
{
    for (auto &t : CAN2LINTime) {
        int v = t.load(std::memory_order_relaxed);
        while (v > 0 && !t.compare_exchange_weak(v, v - 10, std::memory_order_relaxed)) {
        }
    }
}

void ThreadCAN2LIN::fire(int rule)
{
    CAN2LINTime[rule].store(int(std::min<uint32_t>(m_rules.at(rule).PeriodMs, 0x7FFFFFFF)), std::memory_order_relaxed);
}

bool ThreadCAN2LIN::retryConnect(int handle)
{
    if (m_reconnect && m_reconnect(handle, kRetryTimeoutMs, [this] { return !m_running.load(); }))
        return true;
    qCWarning(logAdapter) << "CAN to LIN: adapter" << Qt::hex << handle << "does not answer";
    return false;
}

void ThreadCAN2LIN::run()
{
    while (m_running) {
        pass();
        QThread::msleep(1);
    }
}

void ThreadCAN2LIN::pass()
{
    readCANData();
    if (!m_running)
        return;
    masterReadToCAN();
    if (!m_running)
        return;
    readLINSlaveData();
}

LIN_EX_MSG ThreadCAN2LIN::linFrameOf(const CAN2LIN_DATA &r) const
{
    LIN_EX_MSG m = {};
    m.Timestamp = r.LINTimeStamp;
    m.MsgType = r.LINFlags & 7;
    m.CheckType = (r.LINFlags >> 3) & 1;
    m.DataLen = uint8_t(std::min(r.LINFlags >> 4, 8));
    // Sync, PID, 8 data bytes and checksum as the rule holds them.
    m.Reserved = r.Sync;
    m.PID = r.PID;
    std::memcpy(m.Data, r.LINData, 8);
    m.Check = r.Checksum;
    return m;
}

void ThreadCAN2LIN::readCANData()
{
    const bool fd = m_canDev.CANFDSupport != 0;
    for (int ch = 0; ch < 2 && m_running; ++ch) {
        if (m_head.CANConfig[ch].Enable != 1)
            continue;
        const int n = fd ? CANFD_GetMsg(m_canDev.DevHandle, uint8_t(ch), m_fd, kCanBatch)
                         : CAN_GetMsgWithSize(m_canDev.DevHandle, uint8_t(ch), m_can, kCanBatch);
        if (n < 0) {
            if (retryConnect(m_canDev.DevHandle))
                continue;
            return;
        }
        if (n == 0)
            continue;
        if (fd) {
            const QList<CANFD_MSG> frames(m_fd, m_fd + n);
            for (const CANFD_MSG &m : frames)
                canFrame(m, true);
            emit gotNewData(m_canDev.DevHandle, char(ch), frames);
        } else {
            const QList<CAN_MSG> frames(m_can, m_can + n);
            for (const CAN_MSG &m : frames)
                canFrame(m, false);
            emit gotNewData(m_canDev.DevHandle, char(ch), frames);
        }
    }
}

template <class Msg>
void ThreadCAN2LIN::canFrame(const Msg &m, bool fd)
{
    uint32_t id;
    bool ext, rtr;
    int channel, len;
    const uint8_t *data;
    uint8_t fdFlags = 0;
    bool sent;
    if constexpr (std::is_same_v<Msg, CANFD_MSG>) {
        id = m.ID & 0x1FFFFFFFu;
        ext = m.ID & 0x80000000u;
        rtr = m.ID & 0x40000000u;
        channel = (m.Flags >> 5) & 3;
        len = std::min<int>(m.DLC, 64);
        data = m.Data;
        fdFlags = m.Flags & 5;
        sent = m.Flags & 0x80;
    } else {
        id = m.ID & 0x1FFFFFFFu;
        ext = m.Extended & 1;
        rtr = m.Flags & 1;
        channel = (m.Flags >> 5) & 3;
        len = std::min<int>(m.DataLen, 8);
        data = m.Data;
        sent = m.Flags & 0x80;
    }
    if (sent)
        return; // our own converted frames come back as echoes: never convert them again
    for (uint8_t mode : {uint8_t(0), uint8_t(3)}) {
        for (int r = 0; r < m_rules.size(); ++r) {
            const CAN2LIN_DATA &rule = m_rules.at(r);
            if (rule.Mode != mode || bool(rule.CANID & 0x80000000u) != ext || bool(rule.CANID & 0x40000000u) != rtr ||
                (rule.CANID & 0x1FFFFFFFu) != id || ((rule.CANFlags >> 3) & 3) != channel)
                continue;
            const int linCh = rule.LINChannel & 0x0F;
            if (linCh >= 4 || m_head.LINConfig[linCh].Enable == 0)
                continue;
            if (fd && (rule.CANFlags & 5) != fdFlags)
                continue;
            if (!due(r))
                continue;
            if (rule.CANDataLen != 0 && rule.CANDataLen == len && std::memcmp(rule.CANData, data, size_t(len)) != 0)
                continue;
            executeCanToLin(r, data, len);
            break;
        }
    }
}

void ThreadCAN2LIN::executeCanToLin(int r, const uint8_t *data, int len)
{
    const CAN2LIN_DATA &rule = m_rules.at(r);
    fire(r);
    LIN_EX_MSG f = linFrameOf(rule);
    if (rule.DataMode == 0) {
        const int n = std::min(len, 8);
        std::memset(f.Data, 0, 8);
        std::memcpy(f.Data, data, size_t(n));
        f.DataLen = uint8_t(n);
        f.Check = BridgeImage::linChecksum(rule.PID, f.Data, n, f.CheckType == 1);
        if (n < 8)
            f.Data[n] = f.Check;
    }
    const int linCh = rule.LINChannel & 0x0F;
    const int h = m_linDev.DevHandle;
    if (rule.Mode == 0) {
        // The adapter takes the plain identifier in the record it sends.
        LIN_EX_MSG req = f;
        req.PID = rule.PID & 0x3F;
        req.Reserved = 0;
        LIN_EX_MSG reply[16] = {};
        const int n = LIN_EX_MasterTransfer(h, uint8_t(linCh), &req, reply, 1);
        if (n < 0) {
            retryConnect(h);
            return;
        }
        QList<LIN_EX_MSG> out;
        for (int i = 0; i < std::min(n, 16); ++i) {
            LIN_EX_MSG m = reply[i];
            m.ChannelKind = uint8_t(linCh & 0x0F);
            if ((m.PID & 0x3F) == (rule.PID & 0x3F))
                m.ChannelKind |= uint8_t((rule.LINFlags & 7) << 4);
            out << m;
        }
        emit gotNewData(h, char(linCh), out);
    } else {
        LIN_EX_MSG slave = f;
        slave.PID = rule.PID & 0x3F;
        slave.MsgType = 3;
        slave.Reserved = 0;
        if (LIN_EX_SlaveSetIDMode(h, uint8_t(linCh), &slave, 1) < 0)
            retryConnect(h);
    }
}

bool ThreadCAN2LIN::sendCan(int r, const uint8_t *linData, int linLen)
{
    const CAN2LIN_DATA &rule = m_rules.at(r);
    const int ch = (rule.CANFlags >> 3) & 3;
    const int h = m_canDev.DevHandle;
    const uint64_t us = bridgeStampUs(m_canDev, ch);
    int res;
    if (m_canDev.CANFDSupport) {
        CANFD_MSG m = {};
        m.ID = rule.CANID & 0xDFFFFFFFu;
        m.Flags = rule.CANFlags & 7;
        m.DLC = std::min<uint8_t>(rule.CANDataLen, 64);
        std::memcpy(m.Data, rule.CANData, m.DLC);
        if (rule.DataMode == 0) {
            m.DLC = uint8_t(linLen);
            std::memset(m.Data, 0, sizeof m.Data);
            std::memcpy(m.Data, linData, size_t(linLen));
        }
        res = CANFD_SendMsg(h, uint8_t(ch), &m, 1);
        if (res == 1) {
            m.Flags = uint8_t((m.Flags & 0x9F) | (ch << 5) | 0x80);
            bridgeStamp(&m, us);
            emit gotNewData(h, char(ch), QList<CANFD_MSG>{m});
            return true;
        }
        if (res < 0 && !retryConnect(h))
            return false;
        emit gotNewData(h, char(ch), QList<CANFD_MSG>{});
        return true;
    }
    CAN_MSG m = {};
    m.ID = rule.CANID & 0x1FFFFFFFu;
    m.Flags = (rule.CANID & 0x40000000u) ? 1 : 0;
    m.Extended = (rule.CANID & 0x80000000u) ? 1 : 0;
    m.DataLen = std::min<uint8_t>(rule.CANDataLen, 8);
    std::memcpy(m.Data, rule.CANData, m.DataLen);
    if (rule.DataMode == 0) {
        m.DataLen = uint8_t(std::min(linLen, 8));
        std::memset(m.Data, 0, sizeof m.Data);
        std::memcpy(m.Data, linData, m.DataLen);
    }
    res = CAN_SendMsg(h, uint8_t(ch), &m, 1);
    if (res == 1) {
        m.Flags = uint8_t((m.Flags & 0x9F) | (ch << 5) | 0x80);
        bridgeStamp(&m, us);
        emit gotNewData(h, char(ch), QList<CAN_MSG>{m});
        return true;
    }
    if (res < 0 && !retryConnect(h))
        return false;
    emit gotNewData(h, char(ch), QList<CAN_MSG>{});
    return true;
}

void ThreadCAN2LIN::masterReadToCAN()
{
    const int h = m_linDev.DevHandle;
    for (int r = 0; r < m_rules.size() && m_running; ++r) {
        const CAN2LIN_DATA &rule = m_rules.at(r);
        if (rule.Mode != 1 || !due(r))
            continue;
        fire(r);
        const int linCh = rule.LINChannel & 0x0F;
        const int canCh = (rule.CANFlags >> 3) & 3;
        if (linCh >= 4 || canCh >= 2 || m_head.LINConfig[linCh].Enable != 1 || m_head.LINConfig[linCh].MasterMode != 1 ||
            m_head.CANConfig[canCh].Enable != 1 || (rule.LINFlags & 7) != 2)
            continue;
        LIN_EX_MSG req = {};
        req.MsgType = 2;
        req.PID = rule.PID & 0x3F;
        LIN_EX_MSG reply[16] = {};
        const int n = LIN_EX_MasterTransfer(h, uint8_t(linCh), &req, reply, 1);
        if (n < 0) {
            if (!retryConnect(h))
                return;
            continue;
        }
        if (n != 1 || !carriesData(reply[0]))
            continue;
        LIN_EX_MSG rec = reply[0];
        rec.ChannelKind = uint8_t(linCh & 0x0F);
        if ((rec.PID & 0x3F) == (rule.PID & 0x3F))
            rec.ChannelKind |= 2 << 4;
        emit gotNewData(h, char(linCh), QList<LIN_EX_MSG>{rec});
        const int want = rule.LINFlags >> 4;
        if (want > 0 && rec.DataLen == want && std::memcmp(rec.Data, rule.LINData, size_t(want)) != 0)
            continue;
        if (!sendCan(r, rec.Data, std::min<int>(rec.DataLen, 8)))
            return;
    }
}

void ThreadCAN2LIN::readLINSlaveData()
{
    const int h = m_linDev.DevHandle;
    const int channels = std::min(4, int(m_linDev.LINChannelNum));
    for (int ch = 0; ch < channels && m_running; ++ch) {
        if (m_head.LINConfig[ch].Enable != 1 || m_head.LINConfig[ch].MasterMode != 0)
            continue;
        const int n = LIN_EX_SlaveGetData(h, uint8_t(ch), m_lin);
        if (n < 0) {
            if (retryConnect(h))
                continue;
            return;
        }
        if (n == 0)
            continue;
        QList<LIN_EX_MSG> recs;
        for (int i = 0; i < std::min(n, kLinBatch); ++i) {
            LIN_EX_MSG m = m_lin[i];
            const uint8_t type = m.MsgType <= 6 ? m.MsgType : m_linDev.LINIDTable[ch][m.PID & 0x3F].MsgType;
            m.ChannelKind = uint8_t((ch & 0x0F) | ((type & 0x0F) << 4));
            recs << m;
        }
        for (const LIN_EX_MSG &m : recs)
            slaveReadToCAN(m);
        emit gotNewData(h, char(ch), recs);
    }
}

void ThreadCAN2LIN::slaveReadToCAN(const LIN_EX_MSG &rec)
{
    for (int r = 0; r < m_rules.size(); ++r) {
        const CAN2LIN_DATA &rule = m_rules.at(r);
        if (rule.Mode != 2 || !due(r) || rule.PID != rec.PID || (rule.LINChannel & 0x0F) != (rec.ChannelKind & 0x0F))
            continue;
        const int canCh = (rule.CANFlags >> 3) & 3;
        if (canCh >= 2 || m_head.CANConfig[canCh].Enable != 1 || !carriesData(rec))
            continue;
        const int want = rule.LINFlags >> 4;
        if (want > 0 && rec.DataLen == want && std::memcmp(rec.Data, rule.LINData, size_t(want)) != 0)
            continue;
        fire(r);
        if (!sendCan(r, rec.Data, std::min<int>(rec.DataLen, 8)))
            return;
    }
}
