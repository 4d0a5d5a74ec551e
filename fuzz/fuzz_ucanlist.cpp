// UART-CAN send-list files (.ucanlist): any bytes read without crashing;
// every row either builds a record within its bounds (at most 64 data bytes,
// a count of 1..255) or is refused with a reason; a list send takes at most
// 192 records; what was read survives writing and reading again unchanged,
// and the in-memory list actions keep every row.
#include "listactions.h"
#include "listfile.h"
#include "ucanlistfile.h"
#include "ucansendrecords.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const ListFile::Content content = UcanListFile::parse(bytes);
    if (content.status != ListFile::Status::Ok)
        return 0;
    for (QStringList row : content.records) {
        if (!UcanListFile::normalise(&row))
            continue;
        UCAN_RAW_MSG m;
        QString error;
        if (UcanSendRecords::rowRecord(row, 13, &m, &error)) {
            if (m.DataLen > UcanSendRecords::kMaxRowData || m.TimeStampHigh == 0 || m.Flags != 0)
                abort();
        } else if (error.isEmpty()) {
            abort();
        }
    }
    const UcanSendRecords::ListBuild list = UcanSendRecords::listRecords(content.records, 13);
    if (list.records.size() > UcanSendRecords::kMaxListRows || (list.errorRow >= 0 && !list.records.isEmpty()))
        abort();
    const QByteArray image = ListFile::compose(QString::fromLatin1(UcanListFile::kMagic), UcanListFile::titles(),
                                               content.records, true);
    const ListFile::Content again = UcanListFile::parse(image);
    if (again.status != ListFile::Status::Ok)
        abort();
    QList<QStringList> kept, keptAgain;
    for (const QStringList &r : content.records)
        if (!(r.size() == 1 && r.first().isEmpty()))
            kept << r;
    for (const QStringList &r : again.records)
        if (!(r.size() == 1 && r.first().isEmpty()))
            keptAgain << r;
    if (kept != keptAgain)
        abort();
    if (ListActions::moveCheckedUp(content.records).size() != content.records.size()
        || ListActions::moveCheckedDown(content.records).size() != content.records.size())
        abort();
    return 0;
}
