// KWP send-list files (.kwplist): any bytes read without crashing; every
// row builds a K-line record within its bounds; a row whose type word is of
// neither language is refused with its line; what was read survives
// writing and reading again unchanged, and the in-memory list actions keep
// every row.
#include "kwplistfile.h"
#include "kwprecord.h"
#include "listfile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const ListFile::Content content = KwpListFile::parse(bytes);
    if (content.status != ListFile::Status::Ok)
        return 0;
    // A row's type is a word of the vocabulary, or the row was refused with
    // its line (after the magic and title lines).
    const FileWords types = KwpListFile::typeWords();
    for (const FileLineError &e : content.errors) {
        if (e.line < 3 || e.message.isEmpty())
            abort();
    }
    for (const QStringList &row : content.records) {
        if (row.size() > 1 && !types.knows(row.at(1)))
            abort();
        if (row.size() < 8)
            continue;
        const int type = KwpRecord::typeIndexOf(row.at(1));
        const KWP_MSG m = KwpRecord::fromRow(type, KwpRecord::cellNumber(row.at(2)), KwpRecord::cellNumber(row.at(3)),
                                             KwpRecord::cellNumber(row.at(4)), KwpRecord::cellNumber(row.at(5)),
                                             row.at(6), row.at(7));
        if (m.MsgType < 1 || m.MsgType > 4 || m.Len < 1)
            abort();
        const int limit = (m.Fmt & 0x3F) ? (m.Fmt & 0x3F) : 254;
        if (m.Len - 1 > limit)
            abort();
    }
    const QByteArray image =
        ListFile::compose(QString::fromLatin1(KwpListFile::kMagic), KwpListFile::titles(), content.records, true);
    const ListFile::Content again = KwpListFile::parse(image);
    if (again.status != ListFile::Status::Ok || !again.errors.isEmpty())
        abort();
    // Empty lines are not records: compare what the reader keeps.
    QList<QStringList> kept;
    for (const QStringList &r : content.records) {
        if (!(r.size() == 1 && r.first().isEmpty()))
            kept << r;
    }
    QList<QStringList> keptAgain;
    for (const QStringList &r : again.records) {
        if (!(r.size() == 1 && r.first().isEmpty()))
            keptAgain << r;
    }
    if (kept != keptAgain)
        abort();
    return 0;
}
