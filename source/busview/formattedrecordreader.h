#ifndef FORMATTEDRECORDREADER_H
#define FORMATTEDRECORDREADER_H

#include "logfile.h"
#include "recordreader.h"

#include <QDebug>
#include <QString>
#include <QStringList>

#include <memory>

// A record reader whose rows are the trace cells of a bus formatter F (a
// TraceRowFormat): the record's time stamp and cells come from F, the time
// bases being record 0's stamp. The bus adds the kind of a record. The
// formatter never changes, so workers format with snapshot().
template <class F>
class FormattedRecordReader : public RecordReader
{
public:
    FormattedRecordReader(const QString &fileName, int recordSize, std::shared_ptr<const F> fmt)
        : m_fmt(std::move(fmt))
    {
        openFile(fileName, recordSize);
        qCDebug(logData) << "opened file " << fileName;
    }
    ~FormattedRecordReader() override
    {
        qCDebug(logData) << "closed file " << fileName();
        closeFile();
    }

    qint64 getMsgNum() const { return qint64(recordCount()); }
    QStringList getRowData(qint64 index) { return index < 0 ? QStringList() : rowData(qulonglong(index)); }
    const F &formatter() const { return *m_fmt; }
    std::shared_ptr<const F> snapshot() const { return m_fmt; }

protected:
    quint64 recordTime(const char *record) const override { return m_fmt->traceTime(record); }
    QStringList formatRecord(const char *record, RecordTimeBases bases) const override
    {
        return m_fmt->traceCells(record, bases.first, bases.prev);
    }

    std::shared_ptr<const F> m_fmt;
};

#endif // FORMATTEDRECORDREADER_H
