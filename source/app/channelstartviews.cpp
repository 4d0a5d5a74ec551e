#include "channelstartviews.h"

#include "hubconnect.h"
#include "logfile.h"

#include <QWidget>

#include <algorithm>

using Hub::Tool;
using Hub::ViewKind;

namespace {

int clampChannels(int count, int max)
{
    return std::clamp(count, 0, max);
}

} // namespace

ChannelStartViews::ChannelStartViews(ChannelStartHost *host)
    : m_host(host)
{
}

void ChannelStartViews::channelsStarted(const DEV_STATE &state)
{
    openViewForLINPortProtocol(state, state.LINChannelNum, BUS_LIN, ViewKind::LIN);
    openCanPortViews(state);
    openViewForLINPortProtocol(state, state.SENTChannelNum, BUS_SENT, ViewKind::SENT);
    openPwmWindows(state);
    openViewForLINPortProtocol(state, state.SIFChannelNum, BUS_SIF, ViewKind::SIF);
    openViewForLINPortProtocol(state, state.LINChannelNum, BUS_KWP, ViewKind::KWP);
}

void ChannelStartViews::devicesChanged(const QList<DEV_STATE> &devices)
{
    for (auto it = m_pwmWindowsOpened.begin(); it != m_pwmWindowsOpened.end();) {
        const auto dev = std::find_if(devices.cbegin(), devices.cend(),
                                      [&](const DEV_STATE &d) { return d.DevHandle == it->first; });
        const int c = it->second;
        const bool runs = dev != devices.cend() && c < LIN_PORT_CHANNELS && dev->LINChStarted[c]
                          && dev->LINChBusType[c] == BUS_PWM;
        it = runs ? std::next(it) : m_pwmWindowsOpened.erase(it);
    }
}

void ChannelStartViews::openCanPortViews(const DEV_STATE &DevState)
{
    const bool ch1 = DevState.CANChStarted[0];
    const bool ch2 = DevState.CANChStarted[1];
    if (ch1 || ch2) {
        static const struct
        {
            int code;
            ViewKind kind;
            const char *log;
        } rows[] = {
            {BUS_CAN, ViewKind::CAN, "NewCANView_triggered"},
            {BUS_ELINS, ViewKind::ELINS, "NewELINSView_triggered"},
            {BUS_MELIBU, ViewKind::MeLiBu, "NewMeLiBuView_triggered"},
            {BUS_LUMIBUS, ViewKind::LUMIBUS, "LUMIBUSBuView_triggered"},
            {BUS_UARTCAN, ViewKind::UCAN, "NewUCANView_triggered"},
            {BUS_EUCAN, ViewKind::EUCAN, "NewEUCANView_triggered"},
            {BUS_NCAN, ViewKind::NCAN, "NewNCANView_triggered"},
        };
        for (const auto &row : rows) {
            if (hasView(row.kind))
                continue;
            if ((ch1 && DevState.CANBusType[0] == row.code) || (ch2 && DevState.CANBusType[1] == row.code)) {
                qCDebug(logWindow) << row.log;
                m_host->startHostOpenView(row.kind);
            }
        }
    }
}

void ChannelStartViews::openViewForLINPortProtocol(const DEV_STATE &state, int count, int code, ViewKind kind)
{
    const int n = clampChannels(count, LIN_PORT_CHANNELS);
    for (int i = 0; i < n; ++i) {
        if (state.LINChStarted[i] && state.LINChBusType[i] == code) {
            if (!hasView(kind))
                m_host->startHostOpenView(kind);
            return;
        }
    }
}

void ChannelStartViews::openPwmWindows(const DEV_STATE &DevState)
{
    qCDebug(logWindow) << "IN StartGetPWMData";
    const int n = clampChannels(DevState.LINChannelNum, LIN_PORT_CHANNELS);
    for (int i = 0; i < n; ++i) {
        if (!DevState.LINChStarted[i] || DevState.LINChBusType[i] != BUS_PWM)
            continue;
        const uint8_t mode = DevState.PWMConfig[i].Mode;
        if (mode != 0 && mode != 1)
            continue;
        // Once per start of the channel: a window the user closed stays
        // closed when another channel starts.
        const QPair<int, int> key(DevState.DevHandle, i);
        if (m_pwmWindowsOpened.contains(key))
            continue;
        m_pwmWindowsOpened.insert(key);
        const Hub::ToolInfo &info = Hub::toolInfo(mode == 1 ? Tool::PWMOut : Tool::PWMSniffer);
        if (!info.create || !info.serves || !info.setCurrentDevChannel)
            continue;
        QWidget *hub = m_host->startHostWindow();
        const QList<QWidget *> children = hub->findChildren<QWidget *>();
        const bool open = std::any_of(children.begin(), children.end(),
                                      [&](QWidget *w) { return info.serves(w, DevState.DevHandle, i); });
        if (open)
            continue;
        const QList<DEV_STATE> list = m_host->startHostDevices();
        QWidget *window = info.create(list, QString(), hub);
        if (!window)
            continue;
        HubConnect::bySignature(hub, "DevStateChanged(QList<DEV_STATE>)", window, "on_DevStateChanged(QList<DEV_STATE>)");
        DEV_STATE state = DevState;
        info.setCurrentDevChannel(window, state, i, &state.PWMConfig[i]);
        window->show();
    }
}
