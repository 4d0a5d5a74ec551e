#ifndef SIFFILEDATA_H
#define SIFFILEDATA_H

#include "recordreader.h"
#include "sifformatter.h"

#include <QStringList>
#include <QVariant>

#include <memory>

struct DEV_STATE;

// Reader of one temporary record file of a SIF view (headerless 28-byte
// SIF_MSG records): finds a record by index, turns it into the cells of a
// trace row (one positioned read of records n-1 and n per row, kept for the
// row's cells) and tells its colour class through the one-record cache. The
// file may grow while open; a record counts once it is whole.
//
// GUI thread. Workers format with a snapshot(), which never changes.
class SifFileData : public RecordReader
{
public:
    SifFileData(const QString &fileName, const DEV_STATE &devState, const SIF_DISPLAY_SETTING &setting);
    ~SifFileData() override;

    void closeDataFile();
    QStringList getHeaderList() const { return m_fmt.headerList(); }
    int getColumnCount() const { return m_fmt.headerList().size(); }
    qint64 getMsgNum() const { return qint64(recordCount()); }
    // Record `index`; false (and zeroes) past the end.
    bool getMsg(qint64 index, SIF_MSG *out);
    bool isErrorMsg(qint64 index);
    bool isSendMsg(qint64 index);
    QStringList getRowData(qint64 index) { return index < 0 ? QStringList() : rowData(qulonglong(index)); }
    QVariant getData(qint64 index, int column)
    {
        return index < 0 ? QVariant(QString()) : cellData(qulonglong(index), column);
    }
    QStringList convertMsgToStrList(const SIF_MSG &msg, uint showMask) const;

    // Immutable formatter with the current time bases, for worker threads;
    // the same object while the bases stay.
    std::shared_ptr<const SifFormatter> snapshot() const;
    const SifFormatter &formatter() const { return m_fmt; }

protected:
    quint64 recordTime(const char *record) const override;
    QStringList formatRecord(const char *record, RecordTimeBases bases) const override;
    RecordRowKind recordKind(const char *record) const override;

private:
    SifFormatter m_fmt;
    mutable std::shared_ptr<const SifFormatter> m_snapshot;
};

#endif // SIFFILEDATA_H
