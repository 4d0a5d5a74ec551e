#ifndef LINFILEDATA_H
#define LINFILEDATA_H

#include "linformatter.h"
#include "recordreader.h"

#include <QStringList>
#include <QVariant>

#include <memory>

struct DEV_STATE;

// Reader and formatter of one temporary record file of a LIN trace view
// (headerless 20-byte LIN_EX_MSG records): finds a record by index, turns it
// into the texts of a trace row, tells its colour class and builds its ASC
// fields. A row is read with one positioned read (records n-1 and n, for the
// delta time) and kept, so the columns of a row cost one read; the colour
// questions go through the one-record cache. The file may grow while open:
// a record counts once it is whole.
//
// Rows, cells, the colour questions and the ASC rows run in the GUI thread.
// Workers format records they hold with a snapshot(), which never changes.
class LINFileData : public RecordReader
{
public:
    LINFileData(const QString &fileName, const DEV_STATE &devState, const LIN_DISPLAY_SETTING &setting);
    ~LINFileData() override;

    void closeDataFile();
    int getColumnCount() const { return m_fmt.headerList().size(); }
    QStringList getHeaderList() const { return m_fmt.headerList(); }
    qint64 getMsgNum() const { return qint64(recordCount()); }
    // Record `index` into out; true when it is a valid frame (no error
    // condition). False past the end.
    bool getMsg(qint64 index, LIN_EX_MSG *out);
    bool isErrorMsg(qint64 index);
    bool isSendMsg(qint64 index);
    RecordRowKind rowKindOf(qint64 index) { return kindOf(qulonglong(index)); }

    QStringList convertMsgToStrList(const LIN_EX_MSG &msg, uint showMask) const;
    QStringList getRowData(qint64 index) { return index < 0 ? QStringList() : rowData(qulonglong(index)); }
    QVariant getCellData(qint64 index, int column)
    {
        return index < 0 ? QVariant(QString()) : cellData(qulonglong(index), column);
    }
    QStringList convertMsgToAscStrList(const LIN_EX_MSG &msg) const { return m_fmt.convertMsgToAscStrList(msg); }
    // ASC fields of record `index`; index 0 also sets the first-record time.
    QStringList getAscRowData(qint64 index);

    // Immutable formatter with the current time bases, for worker threads;
    // the same object while the bases stay.
    std::shared_ptr<const LINFormatter> snapshot() const;
    const LINFormatter &formatter() const { return m_fmt; }

protected:
    quint64 recordTime(const char *record) const override;
    QStringList formatRecord(const char *record, RecordTimeBases bases) const override;
    RecordRowKind recordKind(const char *record) const override;

private:
    LINFormatter m_fmt;
    mutable std::shared_ptr<const LINFormatter> m_snapshot;
};

#endif // LINFILEDATA_H
