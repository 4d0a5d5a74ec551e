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
    int opened = 0;
    const auto open = [&] { opened = DEV_OpenUsb(m_dev.DevHandle); };
    if (!m_probe)
        open();
    else if (!m_probe->callDevice(open))
        return false;
    return (opened & 0xFF) != 0;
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
    const uint8_t ch = m_channel;
    int r = 0;
    if (m_fd) {
        const CANFD_INIT_CONFIG cfg = fdConfig(c, s);
        qCDebug(logWindow) << "Probing a CAN FD channel, terminating resistor" << int(cfg.ResEnable);
        if (!pass([&] { CANFD_ResetChannel(h, ch); }) || !pass([&] { CANFD_StopChannel(h, ch); })
            || !pass([&] { r = CANFD_InitChannel(h, ch, &cfg); }))
            return Cancelled;
        if (r == 0 && !pass([&] { CANFD_StartReceive(h, ch); }))
            return Cancelled;
    } else {
        const CAN_INIT_CONFIG cfg = classicConfig(c, s);
        if (!pass([&] { r = CAN_InitChannel(h, ch, &cfg); }))
            return Cancelled;
        if (r == 0 && !pass([&] { CAN_StartReceive(h, ch); }))
            return Cancelled;
    }
    if (r != 0) {
        if (code)
            *code = r;
        return InitFailed;
    }

    bool sent;
    if (m_fd) {
        CANFD_MSG wake;
        std::memset(&wake, 0, sizeof wake);
        wake.DLC = 8;
        sent = pass([&] { CANFD_SendMsg(h, ch, &wake, 1); });
    } else {
        CAN_MSG wake;
        std::memset(&wake, 0, sizeof wake);
        sent = pass([&] { CAN_SendMsg(h, ch, &wake, 1); });
    }
    if (!sent || !m_wait(100))
        return Cancelled;

    if (s.listen) {
        if (!m_wait(500))
            return Cancelled;
        int n = 0;
        bool errorSeen = false;
        bool read;
        if (m_fd) {
            std::vector<CANFD_MSG> buf(2048);
            read = pass([&] { n = CANFD_GetMsg(h, ch, buf.data(), int(buf.size())); });
            for (int i = 0; read && i < n; ++i)
                errorSeen = errorSeen || buf[size_t(i)].ID == 0xFFFFFFFFu;
        } else {
            std::vector<CAN_MSG> buf(2048);
            read = pass([&] { n = CAN_GetMsgWithSize(h, ch, buf.data(), int(buf.size())); });
            for (int i = 0; read && i < n; ++i)
                errorSeen = errorSeen || buf[size_t(i)].ID == 0xFFFFFFFFu;
        }
        if (!read)
            return Cancelled;
        return n > 0 && !errorSeen ? Works : Fails;
    }

    bool probed;
    if (m_fd) {
        CANFD_MSG probe;
        std::memset(&probe, 0, sizeof probe);
        probe.ID = 0xAAAAAAAAu;
        probe.DLC = 8;
        probe.Flags = m_mode == 1 ? 5 : 0;
        std::memset(probe.Data, 0x55, 8);
        probed = pass([&] { r = CANFD_SendMsg(h, ch, &probe, 1); });
    } else {
        CAN_MSG probe;
        std::memset(&probe, 0, sizeof probe);
        probed = pass([&] { r = CAN_SendMsg(h, ch, &probe, 1); });
    }
    if (!probed)
        return Cancelled;
    if (r == 1)
        return Works;
    if (r == 0)
        return Fails;
    if (code)
        *code = r;
    return ProbeError;
}
