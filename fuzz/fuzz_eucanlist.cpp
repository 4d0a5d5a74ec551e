// EUCAN send-list files (.eucanlist): any bytes read without crashing; every
// row either builds a request within its bounds or is refused with a reason;
// a list send takes at most 1024 requests; what was read survives writing
// and reading again unchanged.
#include "listfile.h"
#include "eucanlistfile.h"
#include "eucansendrecords.h"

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
    const ListFile::Content content = EucanListFile::parse(bytes);
    if (content.status != ListFile::Status::Ok)
        return 0;
    for (QStringList row : content.records) {
        if (!EucanListFile::normalise(&row))
            continue;
        if (row.size() != EucanListFile::kFields)
            abort();
        EUCAN_MSG m;
        QString error;
        if (!EucanSendRecords::rowRecord(row, 13, &m, &error) && error.isEmpty())
            abort();
    }
    const EucanSendRecords::ListBuild list = EucanSendRecords::listRecords(content.records, 13);
    if (list.records.size() > EucanSendRecords::kMaxListRows || (list.errorRow >= 0 && !list.records.isEmpty()))
        abort();
    const QByteArray image =
        ListFile::compose(QString::fromLatin1(EucanListFile::kMagic), EucanListFile::titles(), content.records, true);
    const ListFile::Content again = EucanListFile::parse(image);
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
