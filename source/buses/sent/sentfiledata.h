#ifndef SENTFILEDATA_H
#define SENTFILEDATA_H

#include "recordreader.h"
#include "sentformatter.h"

#include <QStringList>
#include <QVariant>

#include <memory>

struct DEV_STATE;

// Reader of one temporary record file of a SENT view (headerless 20-byte
// SENT_MSG records): a row is read with one positioned read of records n-1
// and n (the delta time) and its texts kept, so the columns of a row cost
// one read; the row's colour class (error and direction bits) is kept with
// it, so the colour questions of its cells read nothing. The file may grow
// while open: a record counts once it is whole.
//
// GUI thread. Workers format records they hold with a snapshot(), which
// never changes.
class SentFileData : public RecordReader
{
public:
    SentFileData(const QString &fileName, const DEV_STATE &devState, const SENT_DISPLAY_SETTING &setting);
    ~SentFileData() override;

    void closeDataFile();
    int getColumnCount() const { return m_fmt.headerList().size(); }
    QStringList getHeaderList() const { return m_fmt.headerList(); }
    qint64 getMsgNum() const { return qint64(recordCount()); }
    QStringList getRowData(qint64 row) { return row < 0 ? QStringList() : rowData(qulonglong(row)); }
    QVariant getData(qint64 row, int column) { return row < 0 ? QVariant(QString()) : cellData(qulonglong(row), column); }
    // Record `row` into out; returns its CRC-error bit. False past the end,
    // out untouched.
    bool readMsg(qint64 row, SENT_MSG *out);
    bool isErrorMsg(qint64 row);
    bool isSendMsg(qint64 row);
    RecordRowKind rowKindOf(qint64 row);
    QStringList convertMsgToStrList(const SENT_MSG &msg, uint showMask) const;
    // Forgets the time bases and the kept row (the view emptied its file).
    void clearTimeBase();

    std::shared_ptr<const SentFormatter> snapshot() const;
    const SentFormatter &formatter() const { return m_fmt; }

protected:
    quint64 recordTime(const char *record) const override;
    QStringList formatRecord(const char *record, RecordTimeBases bases) const override;
    RecordRowKind recordKind(const char *record) const override;

private:
    SentFormatter m_fmt;
    qint64 m_kindRow = -1;
    RecordRowKind m_kind = RecordRowKind::Received;
    mutable std::shared_ptr<const SentFormatter> m_snapshot;
};

#endif // SENTFILEDATA_H
