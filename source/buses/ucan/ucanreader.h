#ifndef UCANREADER_H
#define UCANREADER_H

// The UART reader of the CAN-port receive thread (registered for CANBusType
// 9 UART-CAN, 10 EUCAN and 11 NCAN by the hub registry): one UCAN_GetMsg of
// up to 5000 records per pass and channel; a read that returned records
// becomes one batch, unchanged and in arrival order; nothing read, or a
// failed read, emits nothing. The adapter's result goes back to the thread,
// which reconnects the adapter after a failed read.

#include "canportreaders.h"

namespace UcanReader {

constexpr int kReadRecords = 5000;

// Registers the reader with CanPortReaders for the three bus types.
void install();
// One read of channel `ch` of `state` (the reader itself): the adapter's
// result.
int readOnce(CanPortBatchSink &sink, const DEV_STATE &state, int ch);

} // namespace UcanReader

#endif // UCANREADER_H
