// CAN raw record files (".cdat"): the head, the records and what the send
// page and the list-file sender make of them.
#include "canrawfile.h"
#include "cansendplanner.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const CanRawFile::Content raw = CanRawFile::parse(bytes);
    CanSendPlan::rowsFromRaw(raw);
    CanSendPlan::fdFramesFromRaw(raw);
    CanSendPlan::canFramesFromRaw(raw);
    CanRawFile::parse(bytes, 3);
    return 0;
}
