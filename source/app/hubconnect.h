#ifndef HUBCONNECT_H
#define HUBCONNECT_H

#include <QByteArray>
#include <QObject>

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

} // namespace HubConnect

#endif // HUBCONNECT_H
