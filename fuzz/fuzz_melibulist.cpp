// MeLiBu send-list files (.melibulist): any bytes read without crashing;
// every row builds a record of both bus versions within its bounds (at most
// 128 data bytes, the V1.0 instruction never in the F and R/T bits); what
// was read survives writing and reading again unchanged, and the in-memory
// list actions keep every row.
#include "listactions.h"
#include "listfile.h"
#include "melibucodec.h"
#include "melibulistfile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const ListFile::Content content = MelibuListFile::parse(bytes);
    if (content.status != ListFile::Status::Ok)
        return 0;
    for (QStringList row : content.records) {
        if (!MelibuListFile::normalise(&row))
            continue;
        for (int version : {0, 1}) {
            const MelibuCodec::SendFields f = MelibuListFile::sendFields(row, version, 13);
            const MELIBU2_MSG m = MelibuCodec::buildRecord(f, version);
            if (m.DataLen > 128)
                abort();
            if (version == 0 && (((m.ID >> 8) & 1) != f.funSel || ((m.ID >> 9) & 1) != f.rt))
                abort();
        }
    }
    const QByteArray image = ListFile::compose(QString::fromLatin1(MelibuListFile::kMagic), MelibuListFile::titles(),
                                               content.records, true);
    const ListFile::Content again = MelibuListFile::parse(image);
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
