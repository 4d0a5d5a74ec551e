#ifndef CANPORTREADERS_H
#define CANPORTREADERS_H

// Readers of the further protocols of the CAN-port channels (MeLiBu, ...):
// the CAN-port receive thread reads a started channel of such a protocol
// through the reader its bus registered for the protocol's CANBusType, so
// that the CAN bus includes no other bus. A reader reads the channel once
// and hands what it read, as one batch, to the sink of the receive thread.
//
// Readers are registered once, before any receive thread starts (the hub
// registry's registerBuiltInClasses); they run in the receive threads.
//
// A reader returns the adapter's result of its read (negative: the read
// failed). The receive thread treats a failed read as it treats a failed CAN
// read: it reconnects the adapter (DeviceRecovery) and, after a
// re-initialisation, moves every record the reader hands it onto the
// channel's first time line, in the record's own time field.

#include "devstate.h"
#include "elinsmsg.h"
#include "melibumsg.h"
#include "ucanmsg.h"

#include <QList>

#include <functional>

class CanPortBatchSink
{
public:
    virtual ~CanPortBatchSink() = default;
    virtual void publishMeLiBu(int channel, const QList<MELIBU2_MSG> &records) = 0;
    // UART-CAN, EUCAN and NCAN channels: the raw UART frames.
    virtual void publishUCAN(int channel, const QList<UCAN_RAW_MSG> &records) { (void)channel; (void)records; }
    virtual void publishELINS(int channel, const QList<ELINS_MSG> &records) = 0;
    virtual void publishLUMIBUS(int channel, const QList<LUMIBUS_MSG> &records) = 0;
};

namespace CanPortReaders {

using Reader = std::function<int(CanPortBatchSink &sink, const DEV_STATE &state, int channel)>;

// Registers (or, with an empty reader, removes) the reader of a protocol.
void setReader(int busType, Reader reader);
// The reader of a protocol, or null.
const Reader *reader(int busType);

} // namespace CanPortReaders

#endif // CANPORTREADERS_H
