// LIN list files (.linlist): any bytes read without crashing; every row
// becomes a send request and a list entry; what was read survives writing
// and reading again unchanged; the record count taken from the bytes
// matches the parse; a row as the send page keeps it stays a row, is kept
// so by a second pass unchanged and reads back unchanged.
#include "linlistfile.h"
#include "listfile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const ListFile::Content content = ListFile::parse(bytes, LinListFile::magic());
    // The count taken from the bytes before a parse is the parse's.
    if (content.status == ListFile::Status::Ok && ListFile::countRecords(bytes) != content.records.size())
        abort();
    const LinListFile::List list = LinListFile::fromContent(content);
    if (list.status != ListFile::Status::Ok)
        return 0;
    const LIN_CONFIG channel{19200, 1, 1, 13};
    for (const QStringList &row : list.rows) {
        if (row.size() != LinListFile::FieldCount)
            abort();
        // Rows read are inside their fields' ranges: sent as they say.
        if (!LinListFile::rowRefusal(row, 0).isEmpty())
            abort();
        const LIN_SEND_MSG_INFO r = LinListFile::requestOf(row, channel, true);
        if (r.Msg.DataLen > 8 || r.SendMsgNum < 1 || (r.Msg.PID > 0x3F && r.Msg.PID != 255))
            abort();
        if (LinListFile::entryOf(r).SendCount < 1)
            abort();
    }
    const QByteArray image = ListFile::compose(LinListFile::magic(), LinListFile::titles(), list.rows, true);
    const LinListFile::List again = LinListFile::fromContent(ListFile::parse(image, LinListFile::magic()));
    if (again.rows != list.rows)
        abort();
    QList<QStringList> kept;
    for (const QStringList &row : list.rows) {
        const QStringList page = LinListFile::pageRow(row);
        if (page.size() != LinListFile::FieldCount || LinListFile::pageRow(page) != page)
            abort();
        kept << page;
    }
    const QByteArray keptImage = ListFile::compose(LinListFile::magic(), LinListFile::titles(), kept, true);
    const LinListFile::List keptAgain = LinListFile::fromContent(ListFile::parse(keptImage, LinListFile::magic()));
    QList<QStringList> keptRead;
    for (const QStringList &row : keptAgain.rows)
        keptRead << LinListFile::pageRow(row);
    if (keptRead != kept)
        abort();
    return 0;
}
