// Stand-alone parameter records as the store returns them: any block is
// decoded as every fixed-size record and as CAN and LIN schedules (counts
// checked against the schedule sizes, entries re-encoded), and its bytes,
// taken as text, go through the data-text, number and period rules.
#include "standalonerecords.h"

#include <cstdlib>

using namespace Standalone;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1300) // the largest block is 1280 bytes
        return 0;
    const QByteArray block(reinterpret_cast<const char *>(data), int(size));
    SerialRecord s;
    if (decodeSerial(block, &s) && encodeSerial(s) != block)
        std::abort();
    CanChannelRecord c;
    (void)decodeCanChannel(block, &c);
    LinSettings l;
    if (decodeLinSettings(block, &l) && encodeLinSettings(l).size() != kLinSettingsSize)
        std::abort();
    for (int max : {kCanScheduleMax, kLinMasterMax, kLinSlaveMax}) {
        const int n = scheduleEntries(int(size), max);
        if (n > max)
            std::abort();
        for (int i = 0; i < n; ++i) {
            const char *p = block.constData() + i * kEntrySize;
            const CanEntry e = decodeCanEntry(p);
            if (e.dataLen > 8 || encodeCanSendEntry(e).size() != kEntrySize)
                std::abort();
            const LinEntry le = decodeLinEntry(p);
            if (le.dataLen > 8)
                std::abort();
            const LinEntry again = makeLinEntry(le.pid, QByteArray(reinterpret_cast<const char *>(le.data), le.dataLen),
                                                le.checkType, le.msgType, le.timestamp, le.breakBits);
            if (encodeLinEntry(again).size() != kEntrySize)
                std::abort();
        }
    }
    const QString text = QString::fromUtf8(block);
    // A typed cell either reads within its range or is refused with a reason.
    const DataValue typed = readData(text);
    if (typed.ok() ? typed.bytes.size() > 8 || typed.bytes.isEmpty() : !typed.bytes.isEmpty())
        std::abort();
    const CellValue period = readPeriod(text);
    if (period.ok() ? period.value > uint32_t(kPeriodMax) : period.problem.isEmpty())
        std::abort();
    const CellValue id = readId(text, 0x7FF);
    if (id.ok() && id.value > 0x7FF)
        std::abort();
    return 0;
}
