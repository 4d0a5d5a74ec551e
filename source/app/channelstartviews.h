#ifndef CHANNELSTARTVIEWS_H
#define CHANNELSTARTVIEWS_H

#include "devstate.h"
#include "hubregistry.h"

#include <QList>
#include <QPair>
#include <QSet>

class QWidget;

// What the hub offers the path from a channel start to its windows.
class ChannelStartHost
{
public:
    virtual ~ChannelStartHost() = default;
    // The main window: parent of the windows opened for a start, and the
    // sender of the device list they follow.
    virtual QWidget *startHostWindow() = 0;
    // The device list last received from the device manager.
    virtual QList<DEV_STATE> startHostDevices() const = 0;
    // The open views of one kind, in creation order.
    virtual QList<QWidget *> startHostViews(Hub::ViewKind kind) const = 0;
    // A new view of the kind, in front of the others; null when the kind
    // cannot be created.
    virtual QWidget *startHostOpenView(Hub::ViewKind kind) = 0;
};

// The path from a channel start to the window that takes it: on the device
// dock's start of a device's channels, a view of the channel's kind is
// opened where none is, and a PWM channel's window opens once per start of
// that channel.
class ChannelStartViews
{
public:
    explicit ChannelStartViews(ChannelStartHost *host);

    // The dock started channels of the device (DevStartGetData).
    void channelsStarted(const DEV_STATE &state);
    // A new device list: a PWM channel that stopped opens its window again
    // at its next start.
    void devicesChanged(const QList<DEV_STATE> &devices);

private:
    void openCanPortViews(const DEV_STATE &state);
    // Opens a view of `kind` for the first started channel of [0, count) on
    // the LIN port with protocol `code`, when none is open.
    void openViewForLINPortProtocol(const DEV_STATE &state, int count, int code, Hub::ViewKind kind);
    void openPwmWindows(const DEV_STATE &state);
    bool hasView(Hub::ViewKind kind) const { return !m_host->startHostViews(kind).isEmpty(); }

    ChannelStartHost *m_host;
    // The PWM channels (device handle, LIN-port channel) whose window was
    // opened for their current start.
    QSet<QPair<int, int>> m_pwmWindowsOpened;
};

#endif // CHANNELSTARTVIEWS_H
