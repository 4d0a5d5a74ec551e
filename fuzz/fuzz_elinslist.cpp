// ELINS send-list files (.elinslist): any bytes read without crashing; every
// row of eight or more fields builds a frame within its bounds (at most 64
// data bytes, device ID 0..31, register 0..2047, a command code of the
// send commands); what was read survives writing and reading again, and the
// in-memory list actions keep every row.
#include "elinslistfile.h"
#include "elinssendframe.h"
#include "listactions.h"
#include "listfile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const ListFile::Content content = ElinsListFile::parse(bytes);
    if (content.status != ListFile::Status::Ok)
        return 0;
    for (QStringList row : content.records) {
        if (!ElinsSendFrame::normalise(&row))
            continue;
        const ELINS_MSG m = ElinsSendFrame::build(ElinsSendFrame::fromRow(row, 13));
        if (m.DataLen > 64 || m.DevID > 31 || m.RegAddr > 2047 || m.CmdCode < 2 || m.CmdCode > 7)
            abort();
    }
    const QByteArray image = ListFile::compose(QString::fromLatin1(ElinsListFile::kMagic), ElinsListFile::titles(),
                                               content.records, true);
    const ListFile::Content again = ElinsListFile::parse(image);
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
