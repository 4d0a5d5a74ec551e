#ifndef HUBCONNECT_H
#define HUBCONNECT_H

#include "hubregistry.h"

#include <QByteArray>
#include <QObject>

class QWidget;

// The hub's connections by signature: the registry names signals and slots
// as text, the hub and its parts connect them.
namespace HubConnect {

// The signature with the code SIGNAL() or SLOT() puts before it.
QByteArray signalCode(const QByteArray &signature);
QByteArray slotCode(const QByteArray &signature);

// Connects sender's `signal` to receiver's `slot`, both normalised
// signatures without code; logs a connection that could not be made (an end
// that lacks the signature).
bool bySignature(const QObject *sender, const char *signal, const QObject *receiver, const char *slot,
                 Qt::ConnectionType type = Qt::AutoConnection);

// The hub ends of the openers' connection labels.
struct ToolLinkDef
{
    enum Sender { FromHub, FromDock, FromTool } sender;
    const char *signal;
    const char *slot;
    Qt::ConnectionType type;
};

ToolLinkDef toolLinkDef(Hub::ToolLink link);

// Makes the connections a tool's registry entry lists between the window
// (or its out source), the hub and the device dock (may be null).
void tool(const Hub::ToolInfo &info, QWidget *window, QObject *hub, QObject *deviceDock);

} // namespace HubConnect

#endif // HUBCONNECT_H
