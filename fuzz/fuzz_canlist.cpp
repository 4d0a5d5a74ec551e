// CAN send list files (".canlist"): the list-file reader, the row layouts,
// the send records and the frames the list-file sender makes of them.
#include "canlistfile.h"
#include "cansendplanner.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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
    // Rows keep only words of the vocabularies; the others were refused
    // with their lines; rows written back read back without refusal.
    const QList<ListFile::WordField> words = CanListFile::wordFields();
    for (const FileLineError &e : list.errors) {
        if (e.line < 3 || e.message.isEmpty())
            abort();
    }
    for (const QStringList &row : list.rows) {
        for (const ListFile::WordField &w : words) {
            if (!w.words.knows(row.at(w.index)))
                abort();
        }
        // Rows read are inside their fields' ranges: sent as they say.
        if (!ListFile::rangesProblem(CanListFile::fieldRanges(row), row).isEmpty())
            abort();
    }
    const CanListFile::List again = CanListFile::fromContent(ListFile::parse(
        ListFile::compose(CanListFile::magic(), CanListFile::titles(), CanListFile::storedRecords(list.rows), false),
        CanListFile::magic()));
    if (again.rows != list.rows || !again.errors.isEmpty())
        abort();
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
