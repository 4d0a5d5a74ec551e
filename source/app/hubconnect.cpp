#include "hubconnect.h"

#include "wiringcheck.h"

#include <QByteArray>
#include <QMetaObject>

namespace HubConnect {

QByteArray signalCode(const QByteArray &signature)
{
    return QByteArray::number(QSIGNAL_CODE) + signature;
}

QByteArray slotCode(const QByteArray &signature)
{
    return QByteArray::number(QSLOT_CODE) + signature;
}


bool bySignature(const QObject *sender, const char *signal, const QObject *receiver, const char *slot,
                 Qt::ConnectionType type)
{
    const QMetaObject::Connection c =
        QObject::connect(sender, signalCode(signal).constData(), receiver, slotCode(slot).constData(), type);
    if (!c)
        reportWiringFault(QStringLiteral("hub connection not made: %1 %2 -> %3 %4")
                              .arg(QLatin1String(sender->metaObject()->className()), QLatin1String(signal),
                                   QLatin1String(receiver->metaObject()->className()), QLatin1String(slot)));
    return bool(c);
}

} // namespace HubConnect
