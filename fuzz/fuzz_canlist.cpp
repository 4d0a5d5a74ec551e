// CAN send list files (".canlist"): the list-file reader, the row layouts,
// the send records and the frames the list-file sender makes of them.
#include "canlistfile.h"
#include "cansendplanner.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const ListFile::Content content = ListFile::parse(bytes, CanListFile::magic());
    const CanListFile::List list = CanListFile::fromContent(content);
    DEV_STATE fd;
    fd.ModelName = QStringLiteral("KQV0503");
    fd.CANFDSupport = 1;
    DEV_STATE classic;
    classic.ModelName = QStringLiteral("KQV0403");
    for (const QStringList &row : list.rows) {
        CanSendPlan::recordFromRow(row, fd, true);
        CanSendPlan::recordFromRow(row, classic, true);
        ListFile::splitRecord(ListFile::joinRecord(row));
    }
    // Send counts multiply rows; a small cap keeps every input quick while
    // the cap's own path is still taken.
    const int cap = 4096;
    CanSendPlan::fdFramesFromRows(content.records, nullptr, cap);
    CanSendPlan::canFramesFromRows(content.records, nullptr, cap);
    CanSendPlan::rawFdFromRows(list.rows, nullptr, cap);
    return 0;
}
