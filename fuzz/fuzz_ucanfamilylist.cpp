// Send-list files of one UART-CAN family bus, chosen when compiling
// (FUZZ_EUCAN: .eucanlist; FUZZ_NCAN: .ncanlist): any bytes read without
// crashing; every row either builds a request within its bounds or is
// refused with a reason; a list send takes at most 1024 requests; what was
// read survives writing and reading again unchanged.
#include "listfile.h"
#if defined(FUZZ_EUCAN)
#include "eucanlistfile.h"
#include "eucansendrecords.h"
namespace BusListFile = EucanListFile;
namespace BusSendRecords = EucanSendRecords;
using BusMsg = EUCAN_MSG;
#elif defined(FUZZ_NCAN)
#include "ncanlistfile.h"
#include "ncansendrecords.h"
namespace BusListFile = NcanListFile;
namespace BusSendRecords = NcanSendRecords;
using BusMsg = NCAN_MSG;
#else
#error "define FUZZ_EUCAN or FUZZ_NCAN"
#endif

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
    const ListFile::Content content = BusListFile::parse(bytes);
    if (content.status != ListFile::Status::Ok)
        return 0;
    for (QStringList row : content.records) {
        if (!BusListFile::normalise(&row))
            continue;
        if (row.size() != BusListFile::kFields)
            abort();
        BusMsg m;
        QString error;
        if (!BusSendRecords::rowRecord(row, 13, &m, &error) && error.isEmpty())
            abort();
    }
    const BusSendRecords::ListBuild list = BusSendRecords::listRecords(content.records, 13);
    if (list.records.size() > BusSendRecords::kMaxListRows || (list.errorRow >= 0 && !list.records.isEmpty()))
        abort();
    const QByteArray image =
        ListFile::compose(QString::fromLatin1(BusListFile::kMagic), BusListFile::titles(), content.records, true);
    const ListFile::Content again = BusListFile::parse(image);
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
