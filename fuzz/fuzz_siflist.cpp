// SIF list files (".siflist") as the send page reads them: parsed, rows
// normalised, turned into adapter records and a play-time estimate, written
// and composed and parsed again (the rows must survive).
#include "listfile.h"
#include "siflistfile.h"

#include <QCoreApplication>
#include <QLoggingCategory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
        return true;
    }();
    Q_UNUSED(quiet)
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const SifListFile::List list =
        SifListFile::fromContent(SifListFile::checked(ListFile::parse(bytes, SifListFile::magic())));
    QVector<SIF_MSG> records;
    for (const QStringList &row : list.rows) {
        if (row.size() != SifListFile::FieldCount)
            __builtin_trap();
        // Rows read are inside their ranges: a record holds them whole.
        if (!SifListFile::rowProblem(row).isEmpty())
            __builtin_trap();
        SIF_MSG m;
        if (SifListFile::rowRecord(row, &m) && records.size() < SifListFile::kMaxListRecords)
            records << m;
    }
    SIF_CONFIG c{};
    c.SyncLowTimeUs = quint16(size);
    c.Data0HighTimeUs = 500;
    (void)SifListFile::playTimeMs(records, c, int(size % 7) - 1);
    if (list.status == ListFile::Status::Ok) {
        // What the page writes reads back as the same rows (the file image
        // that SifListFile::write puts on disk).
        const QByteArray image = ListFile::compose(SifListFile::magic(), SifListFile::titles(), list.rows, true);
        const SifListFile::List back = SifListFile::fromContent(ListFile::parse(image, SifListFile::magic()));
        if (back.rows != list.rows)
            __builtin_trap();
    }
    return 0;
}
