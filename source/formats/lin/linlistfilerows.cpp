#include "linlistfilerows.h"

#include "linfileconverter.h"
#include "linlistfile.h"

#include <QFileInfo>
#include <QVector>

namespace LinListFileRows {

namespace {

// Keeps the first `max` records and refuses the rest, which stops the
// reader: a trace of any size costs at most `max` records of memory.
class CappedSink : public RecordSink<LIN_EX_MSG>
{
public:
    explicit CappedSink(int max) : m_max(max) {}
    bool write(const LIN_EX_MSG *records, int count) override
    {
        const int room = m_max - records_.size();
        const int take = qMin(room, count);
        for (int i = 0; i < take; ++i)
            records_.append(records[i]);
        if (take < count) {
            cut = true;
            return false;
        }
        return true;
    }

    QVector<LIN_EX_MSG> records_;
    bool cut = false;

private:
    int m_max;
};

} // namespace

Loaded load(const QString &path, const LIN_CONFIG &channel, bool e2eLibrary, const QString &model)
{
    Loaded out;
    if (!QFileInfo(path).isFile())
        return out;
    QList<QStringList> rows;
    if (QFileInfo(path).suffix().compare(QLatin1String("lin"), Qt::CaseInsensitive) == 0) {
        const LinListFile::Mlx mlx = LinListFile::readMlx(path);
        if (!mlx.ok)
            return out;
        if (!mlx.errors.isEmpty()) {
            out.status = Loaded::RefusedRows;
            out.errors = mlx.errors;
            return out;
        }
        rows = mlx.rows;
        out.cut = mlx.cut;
    } else {
        const LinListFile::List list = LinListFile::read(path);
        if (list.status == ListFile::Status::CannotOpen)
            return out;
        if (list.status == ListFile::Status::Ok) {
            const QList<FileLineError> errors = list.errors + LinListFile::dataErrors(list);
            if (!errors.isEmpty()) {
                out.status = Loaded::RefusedRows;
                out.errors = errors;
                return out;
            }
            rows = list.rows;
            out.cut = list.cut;
        } else {
            CappedSink sink(LinListFile::kMaxRows);
            TraceProgress progress;
            LINFileConverter::readTrace(path, false, sink, progress);
            out.cut = sink.cut;
            rows = LinListFile::rowsOfRecords(sink.records_);
        }
    }
    for (const QStringList &row : qAsConst(rows)) {
        if (row.value(LinListFile::Select) == QLatin1String("0"))
            continue;
        const LIN_MSG_INFO e = LinListFile::entryOf(LinListFile::requestOf(row, channel, e2eLibrary, model));
        out.frameTotal += e.SendCount;
        out.entries << e;
    }
    out.status = out.entries.isEmpty() ? Loaded::WrongFormat : Loaded::Ok;
    return out;
}

} // namespace LinListFileRows
