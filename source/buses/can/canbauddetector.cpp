#include "canbauddetector.h"

#include "logfile.h"
#include "podlink.h"

#include <QDebug>

#include <algorithm>
#include <cstring>
#include <vector>

CanBaudDetector::CanBaudDetector(const DEV_STATE &dev, uint8_t mode, uint8_t channelIndex, WaitFunction wait)
    : m_dev(dev)
    , m_mode(mode)
    , m_channel(probedChannel(channelIndex))
    , m_fd(dev.CANFDSupport != 0)
    , m_wait(std::move(wait))
{
}

bool CanBaudDetector::openDevice()
{
    if (m_dev.DevOpened)
        return true;
    return (DEV_OpenUsb(m_dev.DevHandle) & 0xFF) != 0;
}

int CanBaudDetector::sjwFor(const CAN_BAUD_PARA &c, int sjwLimit)
{
    return std::min({sjwLimit, int(c.BS1), int(c.BS2)});
}

CANFD_INIT_CONFIG CanBaudDetector::fdConfig(const CAN_BAUD_PARA &c, const Settings &s) const
{
    const CANFD_INIT_CONFIG &configured = m_dev.CANFDConfig[m_channel];
    CANFD_INIT_CONFIG cfg;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.Mode = s.listen ? 2 : 0;
    cfg.ISOCRCEnable = configured.ISOCRCEnable;
    cfg.RetrySend = 0;
    cfg.ResEnable = configured.ResEnable;
    cfg.NBT_BRP = configured.NBT_BRP;
    cfg.NBT_SEG1 = configured.NBT_SEG1;
    cfg.NBT_SEG2 = configured.NBT_SEG2;
    cfg.NBT_SJW = configured.NBT_SJW;
    cfg.DBT_BRP = configured.DBT_BRP;
    cfg.DBT_SEG1 = configured.DBT_SEG1;
    cfg.DBT_SEG2 = configured.DBT_SEG2;
    cfg.DBT_SJW = configured.DBT_SJW;
    cfg.TDC = configured.TDC;
    const uint8_t sjw = uint8_t(sjwFor(c, s.sjwLimit));
    if (m_mode == 1) {
        cfg.DBT_BRP = uint8_t(c.BRP);
        cfg.DBT_SEG1 = c.BS1;
        cfg.DBT_SEG2 = c.BS2;
        cfg.DBT_SJW = sjw;
        cfg.TDC = uint8_t(s.tdc);
    } else {
        cfg.NBT_BRP = uint8_t(c.BRP);
        cfg.NBT_SEG1 = c.BS1;
        cfg.NBT_SEG2 = c.BS2;
        cfg.NBT_SJW = sjw;
    }
    cfg.ErrorType = s.listen ? 1 : 0;
    return cfg;
}

CAN_INIT_CONFIG CanBaudDetector::classicConfig(const CAN_BAUD_PARA &c, const Settings &s) const
{
    CAN_INIT_CONFIG cfg;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.NBT_BRP = c.BRP;
    cfg.NBT_SJW = uint8_t(sjwFor(c, s.sjwLimit));
    cfg.NBT_SEG1 = c.BS1;
    cfg.NBT_SEG2 = c.BS2;
    cfg.ModeFlags = s.listen ? 0x42 : uint8_t(0x40 | (m_dev.CANConfig[m_channel].ModeFlags & 0x80));
    cfg.Reserved1 = 1;
    cfg.NART = 1;
    cfg.Reserved2 = 0x0100; // byte 10 = 0, byte 11 = 1
    return cfg;
}

CanBaudDetector::Outcome CanBaudDetector::tryCandidate(const CAN_BAUD_PARA &c, const Settings &s, int *code)
{
    const int h = m_dev.DevHandle;
    int r;
    if (m_fd) {
        const CANFD_INIT_CONFIG cfg = fdConfig(c, s);
        qCDebug(logWindow) << "Probing a CAN FD channel, terminating resistor" << int(cfg.ResEnable);
        CANFD_ResetChannel(h, m_channel);
        CANFD_StopChannel(h, m_channel);
        r = CANFD_InitChannel(h, m_channel, &cfg);
        if (r == 0)
            CANFD_StartReceive(h, m_channel);
    } else {
        const CAN_INIT_CONFIG cfg = classicConfig(c, s);
        r = CAN_InitChannel(h, m_channel, &cfg);
        if (r == 0)
            CAN_StartReceive(h, m_channel);
    }
    if (r != 0) {
        if (code)
            *code = r;
        return InitFailed;
    }

    if (m_fd) {
        CANFD_MSG wake;
        std::memset(&wake, 0, sizeof wake);
        wake.DLC = 8;
        CANFD_SendMsg(h, m_channel, &wake, 1);
    } else {
        CAN_MSG wake;
        std::memset(&wake, 0, sizeof wake);
        CAN_SendMsg(h, m_channel, &wake, 1);
    }
    if (!m_wait(100))
        return Cancelled;

    if (s.listen) {
        if (!m_wait(500))
            return Cancelled;
        int n;
        bool errorSeen = false;
        if (m_fd) {
            std::vector<CANFD_MSG> buf(2048);
            n = CANFD_GetMsg(h, m_channel, buf.data(), int(buf.size()));
            for (int i = 0; i < n; ++i)
                errorSeen = errorSeen || buf[size_t(i)].ID == 0xFFFFFFFFu;
        } else {
            std::vector<CAN_MSG> buf(2048);
            n = CAN_GetMsgWithSize(h, m_channel, buf.data(), int(buf.size()));
            for (int i = 0; i < n; ++i)
                errorSeen = errorSeen || buf[size_t(i)].ID == 0xFFFFFFFFu;
        }
        return n > 0 && !errorSeen ? Works : Fails;
    }

    if (m_fd) {
        CANFD_MSG probe;
        std::memset(&probe, 0, sizeof probe);
        probe.ID = 0xAAAAAAAAu;
        probe.DLC = 8;
        probe.Flags = m_mode == 1 ? 5 : 0;
        std::memset(probe.Data, 0x55, 8);
        r = CANFD_SendMsg(h, m_channel, &probe, 1);
    } else {
        CAN_MSG probe;
        std::memset(&probe, 0, sizeof probe);
        r = CAN_SendMsg(h, m_channel, &probe, 1);
    }
    if (r == 1)
        return Works;
    if (r == 0)
        return Fails;
    if (code)
        *code = r;
    return ProbeError;
}
