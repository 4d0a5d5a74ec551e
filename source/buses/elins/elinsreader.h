#ifndef ELINSREADER_H
#define ELINSREADER_H

// The ELINS reader of the CAN-port receive thread (registered for
// CANBusType 5 by the hub registry): one ELINS_GetMsg of up to 5000 records
// per pass and channel; a read that returned records becomes one batch,
// unchanged and in arrival order; nothing read, or a failed read, emits
// nothing. The adapter's result goes back to the thread, which reconnects
// the adapter after a failed read.

#include "canportreaders.h"

namespace ElinsReader {

constexpr int kReadRecords = 5000;

// Registers the reader with CanPortReaders.
void install();
// One read of channel `ch` of `state` (the reader itself): the adapter's
// result.
int readOnce(CanPortBatchSink &sink, const DEV_STATE &state, int ch);

} // namespace ElinsReader

#endif // ELINSREADER_H
