// LUMIBUS send-list files (.LUMIBUSlist): any bytes read without crashing;
// every row of eleven or more fields builds a frame within its bounds (at
// most 32 data bytes, none for "Update" and "Registers Reset", the read bit
// only on "Normal"); what was read survives writing and reading again, and
// the in-memory list actions keep every row.
#include "listactions.h"
#include "listfile.h"
#include "lumibuslistfile.h"
#include "lumibussendframe.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const ListFile::Content content = LumibusListFile::parse(bytes);
    if (content.status != ListFile::Status::Ok)
        return 0;
    for (QStringList row : content.records) {
        if (!LumibusSendFrame::normalise(&row))
            continue;
        const LumibusSendFrame::Fields f = LumibusSendFrame::fromRow(row, 13);
        const LUMIBUS_MSG m = LumibusSendFrame::build(f);
        if (m.DataLen > 32 || (f.command != LumibusSendFrame::Normal && (m.DataLen != 0 || (m.FrameCtrl & 0x40))))
            abort();
        if (LumibusSendFrame::parseId(LumibusSendFrame::idText(m.DevID)) != m.DevID)
            abort();
    }
    const QByteArray image = ListFile::compose(QString::fromLatin1(LumibusListFile::kMagic),
                                               LumibusListFile::titles(), content.records, true);
    const ListFile::Content again = LumibusListFile::parse(image);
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
    if (ListActions::removeChecked(content.records).size() > content.records.size())
        abort();
    return 0;
}
