#include "channelstartviews.h"

#include "busviewcontroller.h"
#include "channelboxrefill.h"
#include "hubconnect.h"
#include "logfile.h"

#include <QComboBox>
#include <QWidget>

#include <algorithm>

using Hub::Tool;
using Hub::ViewKind;

namespace {

int clampChannels(int count, int max)
{
    return std::clamp(count, 0, max);
}

// The view kinds of the CAN-port protocols.
const struct
{
    int code;
    ViewKind kind;
    const char *log;
} kCanPortViews[] = {
    {BUS_CAN, ViewKind::CAN, "NewCANView_triggered"},
    {BUS_ELINS, ViewKind::ELINS, "NewELINSView_triggered"},
    {BUS_MELIBU, ViewKind::MeLiBu, "NewMeLiBuView_triggered"},
    {BUS_LUMIBUS, ViewKind::LUMIBUS, "LUMIBUSBuView_triggered"},
    {BUS_UARTCAN, ViewKind::UCAN, "NewUCANView_triggered"},
    {BUS_EUCAN, ViewKind::EUCAN, "NewEUCANView_triggered"},
    {BUS_NCAN, ViewKind::NCAN, "NewNCANView_triggered"},
};

// The view kinds of the LIN-port protocols with views, and how many of the
// port's channels each can run on.
struct LinPortView
{
    int code;
    ViewKind kind;
    int32_t DEV_STATE::*count;
};
const LinPortView kLinPortViews[] = {
    {BUS_LIN, ViewKind::LIN, &DEV_STATE::LINChannelNum},
    {BUS_SENT, ViewKind::SENT, &DEV_STATE::SENTChannelNum},
    {BUS_SIF, ViewKind::SIF, &DEV_STATE::SIFChannelNum},
    {BUS_KWP, ViewKind::KWP, &DEV_STATE::LINChannelNum},
};

} // namespace

ChannelStartViews::ChannelStartViews(ChannelStartHost *host, QWidget *window)
    : m_host(host)
    , m_window(window)
{
}

void ChannelStartViews::channelsStarted(const DEV_STATE &state)
{
    const QList<Started> started = newlyStarted(state);
    m_lastStart.insert(state.DevHandle, state);
    openViewForLINPortProtocol(state, state.LINChannelNum, BUS_LIN, ViewKind::LIN);
    openCanPortViews(state);
    openViewForLINPortProtocol(state, state.SENTChannelNum, BUS_SENT, ViewKind::SENT);
    openPwmWindows(state);
    openViewForLINPortProtocol(state, state.SIFChannelNum, BUS_SIF, ViewKind::SIF);
    openViewForLINPortProtocol(state, state.LINChannelNum, BUS_KWP, ViewKind::KWP);
    // The first started channel of each kind goes to its view.
    QSet<int> kinds;
    for (const Started &s : started) {
        if (!kinds.contains(int(s.kind))) {
            kinds.insert(int(s.kind));
            bringForward(s.kind, state.DevHandle, s.channel);
        }
    }
}

QList<ChannelStartViews::Started> ChannelStartViews::newlyStarted(const DEV_STATE &state) const
{
    const auto last = m_lastStart.constFind(state.DevHandle);
    const bool known = last != m_lastStart.constEnd();
    QList<Started> out;
    const int can = clampChannels(state.CANChannelNum, CAN_PORT_CHANNELS);
    for (int ch = 0; ch < can; ++ch) {
        if (!state.CANChStarted[ch])
            continue;
        if (known && last->CANChStarted[ch] && last->CANBusType[ch] == state.CANBusType[ch]
            && last->CANStartTime[ch] == state.CANStartTime[ch])
            continue;
        for (const auto &row : kCanPortViews)
            if (row.code == state.CANBusType[ch])
                out << Started{row.kind, ch};
    }
    for (const LinPortView &row : kLinPortViews) {
        const int n = clampChannels(state.*row.count, LIN_PORT_CHANNELS);
        for (int ch = 0; ch < n; ++ch) {
            if (!state.LINChStarted[ch] || state.LINChBusType[ch] != row.code)
                continue;
            if (known && last->LINChStarted[ch] && last->LINChBusType[ch] == state.LINChBusType[ch]
                && last->LINStartTime[ch] == state.LINStartTime[ch])
                continue;
            out << Started{row.kind, ch};
        }
    }
    return out;
}

void ChannelStartViews::bringForward(ViewKind kind, int handle, int channel)
{
    const QList<QWidget *> views = m_host->views(kind);
    if (views.isEmpty())
        return;
    const auto isChannel = [&](const ChannelIdentity &id) {
        return id.isChannel() && id.handle == quint32(handle) && id.channel == channel;
    };
    QWidget *target = nullptr;
    for (QWidget *view : views) {
        const QComboBox *box = BusViewWidgets::ofForm(view).entryBox;
        const ChannelIdentity shown = box ? ChannelBoxRefill::selected(box) : ChannelIdentity();
        if (isChannel(shown)
            || (shown.isChannel() && shown.handle == quint32(handle) && shown.channel == ChannelIdentity::kAllChannels)) {
            target = view;
            break;
        }
    }
    if (!target)
        target = views.first();
    if (QComboBox *box = BusViewWidgets::ofForm(target).entryBox) {
        const ChannelIdentity shown = ChannelBoxRefill::selected(box);
        if (shown.channel != ChannelIdentity::kAllChannels || shown.handle != quint32(handle)) {
            // The entry of the channel as it runs now: where the box still
            // holds the shown entry of an earlier run (stopped, in another
            // mode) beside it, the other one.
            int index = -1;
            for (int i = 0; i < box->count(); ++i) {
                if (!isChannel(ChannelBoxRefill::identityAt(box, i)))
                    continue;
                if (index < 0 || index == box->currentIndex())
                    index = i;
            }
            if (index >= 0 && index != box->currentIndex())
                box->setCurrentIndex(index);
            else if (index < 0)
                qCWarning(logWindow) << "a started channel is not among its view's entries, DevHandle" << handle
                                     << "channel" << channel;
        }
    }
    m_host->raiseView(target);
}

void ChannelStartViews::devicesChanged(const QList<DEV_STATE> &devices)
{
    // A channel seen stopped starts anew at its next start, whatever its
    // start time.
    for (auto it = m_lastStart.begin(); it != m_lastStart.end();) {
        const auto dev = std::find_if(devices.cbegin(), devices.cend(),
                                      [&](const DEV_STATE &d) { return d.DevHandle == it.key(); });
        if (dev == devices.cend()) {
            it = m_lastStart.erase(it);
            continue;
        }
        for (int ch = 0; ch < CAN_PORT_CHANNELS; ++ch)
            it->CANChStarted[ch] = it->CANChStarted[ch] && dev->CANChStarted[ch];
        for (int ch = 0; ch < LIN_PORT_CHANNELS; ++ch)
            it->LINChStarted[ch] = it->LINChStarted[ch] && dev->LINChStarted[ch];
        ++it;
    }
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
        for (const auto &row : kCanPortViews) {
            if (hasView(row.kind))
                continue;
            if ((ch1 && DevState.CANBusType[0] == row.code) || (ch2 && DevState.CANBusType[1] == row.code)) {
                qCDebug(logWindow) << row.log;
                m_host->createView(row.kind, true);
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
                m_host->createView(kind, true);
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
        QWidget *hub = m_window;
        const QList<QWidget *> children = hub->findChildren<QWidget *>();
        const bool open = std::any_of(children.begin(), children.end(),
                                      [&](QWidget *w) { return info.serves(w, DevState.DevHandle, i); });
        if (open)
            continue;
        const QList<DEV_STATE> list = m_host->devStateList();
        QWidget *window = info.create(list, QString(), hub);
        if (!window)
            continue;
        HubConnect::bySignature(hub, "DevStateChanged(QList<DEV_STATE>)", window, "on_DevStateChanged(QList<DEV_STATE>)");
        DEV_STATE state = DevState;
        info.setCurrentDevChannel(window, state, i, &state.PWMConfig[i]);
        window->show();
    }
}
