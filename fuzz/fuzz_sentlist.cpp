// SENT list files (".sentlist", fast-channel and serial kinds) as the send
// page reads them: parsed, rows normalised, turned into send records, then
// composed and parsed again (the rows must survive).
#include "listfile.h"
#include "sentlistfile.h"
#include "sentsendrecord.h"

#include <QCoreApplication>
#include <QLoggingCategory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // QCoreApplication keeps references to argc and argv, so they are static like the object
    // itself, which is built once and serves every run.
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
    // The kind is not taken from the input, so the same bytes are parsed as both.
    for (const SentListFile::Kind kind : {SentListFile::Kind::Fast, SentListFile::Kind::Slow}) {
        const SentListFile::List list = SentListFile::parse(kind, bytes);
        // Rows are checked whatever the status; only the round trip below asks for Ok.
        for (const QStringList &row : list.rows) {
            // Guards the row.at calls below, which need the cell to exist.
            if (row.size() != 7)
                __builtin_trap();
            if (kind == SentListFile::Kind::Fast) {
                QVector<quint8> nibbles;
                SentSendRecord::parseNibbles(row.at(SentListFile::FData), &nibbles);
                // A row that came through parse must already hold between 1 and kMaxNibbles
                // nibbles.
                if (nibbles.isEmpty() || nibbles.size() > SentSendRecord::kMaxNibbles)
                    __builtin_trap();
                (void)SentSendRecord::fastEntry(0x81, true, 0x800000, row.at(SentListFile::FTotal).toDouble(),
                                                row.at(SentListFile::FTotal).toDouble(),
                                                row.at(SentListFile::FLow).toDouble(),
                                                SentSendRecord::parseStatus(row.at(SentListFile::FStatus)), nibbles,
                                                row.at(SentListFile::FSends).toInt());
            } else {
                (void)SentSendRecord::slowRecord(row.at(SentListFile::SType).toInt() - 2,
                                                 row.at(SentListFile::SId).toInt(),
                                                 row.at(SentListFile::SData).toInt(),
                                                 row.at(SentListFile::SSends).toInt());
            }
        }
        if (list.status == ListFile::Status::Ok) {
            const QByteArray image =
                ListFile::compose(SentListFile::magic(kind), SentListFile::titles(kind), list.rows, true);
            // Cells are compared as text, so parse must leave rows it has already normalised
            // unchanged.
            if (SentListFile::parse(kind, image).rows != list.rows)
                __builtin_trap();
        }
    }
    return 0;
}
