#ifndef CHANNELSTARTVIEWS_H
#define CHANNELSTARTVIEWS_H

#include "devstate.h"
#include "hubregistry.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>

class QWidget;

// What the hub offers the path from a channel start to its windows.
class ChannelStartHost
{
public:
    virtual ~ChannelStartHost() = default;
    // The device list last received from the device manager.
    virtual QList<DEV_STATE> devStateList() const = 0;
    // The open views of one kind, in creation order.
    virtual QList<QWidget *> views(Hub::ViewKind kind) const = 0;
    // A new view of the kind (in front of the others with `inFront`); null
    // when the kind cannot be created.
    virtual QWidget *createView(Hub::ViewKind kind, bool inFront) = 0;
    // Shows the dock of an open view and raises it in front of its tab group.
    virtual void raiseView(QWidget *view) = 0;
};

// The path from a channel start to the window that takes it: on the device
// dock's start of a device's channels, a view of the channel's kind is
// opened where none is, and a PWM channel's window opens once per start of
// that channel.
//
// The view that takes a started channel shows it and comes in front: of the
// kind's open views, the one that shows that channel already (in another
// mode, or stopped), else the first. Its entry is chosen by the channel the
// entry box's items carry (ChannelBoxRefill), never by caption. A channel
// counts as started when it was not running at the device's last start, or
// was started again since (another start time).
class ChannelStartViews
{
public:
    // `window`: the main window, parent of the windows opened for a start
    // and the sender of the device list they follow.
    ChannelStartViews(ChannelStartHost *host, QWidget *window);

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

    // A channel of a port that this start started.
    struct Started
    {
        Hub::ViewKind kind;
        int channel;
    };
    QList<Started> newlyStarted(const DEV_STATE &state) const;
    // The kind's view takes the channel of the device and comes in front.
    void bringForward(Hub::ViewKind kind, int handle, int channel);
    bool hasView(Hub::ViewKind kind) const { return !m_host->views(kind).isEmpty(); }

    ChannelStartHost *m_host;
    QWidget *m_window;
    // The PWM channels (device handle, LIN-port channel) whose window was
    // opened for their current start.
    QSet<QPair<int, int>> m_pwmWindowsOpened;
    // Each device as its channels ran at its last start; a channel seen
    // stopped since is cleared.
    QHash<int, DEV_STATE> m_lastStart;
};

#endif // CHANNELSTARTVIEWS_H
