// NCAN send-list files (.ncanlist): any bytes read without crashing; every
// row either builds a request within its bounds or is refused with a reason;
// a list send takes at most 1024 requests; what was read survives writing
// and reading again unchanged.
#include "listfile.h"
#include "ncanlistfile.h"
#include "ncansendrecords.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const ListFile::Content content = NcanListFile::parse(bytes);
    if (content.status != ListFile::Status::Ok)
        return 0;
    for (QStringList row : content.records) {
        if (!NcanListFile::normalise(&row))
            continue;
        if (row.size() != NcanListFile::kFields)
            abort();
        NCAN_MSG m;
        QString error;
        if (!NcanSendRecords::rowRecord(row, 13, &m, &error) && error.isEmpty())
            abort();
    }
    const NcanSendRecords::ListBuild list = NcanSendRecords::listRecords(content.records, 13);
    if (list.records.size() > NcanSendRecords::kMaxListRows || (list.errorRow >= 0 && !list.records.isEmpty()))
        abort();
    const QByteArray image =
        ListFile::compose(QString::fromLatin1(NcanListFile::kMagic), NcanListFile::titles(), content.records, true);
    const ListFile::Content again = NcanListFile::parse(image);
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
    return 0;
}
