#ifndef ELINSUSERMODEL_H
#define ELINSUSERMODEL_H

// The ELINS trace table: ElinsFileData reads the view's record file
// (headerless 88-byte ELINS_MSG records) by index and formats rows with a
// ElinsFormatter; ElinsUserModel exposes the window of rows the view sets,
// coloured after the display settings (error rows, then sent, then
// received).
//
// GUI thread; workers format with formatterSnapshot(), which never changes.

#include "busdisplaysetting.h"
#include "devstate.h"
#include "elinsformatter.h"
#include "elinsmsg.h"
#include "recordreader.h"
#include "recordtablemodel.h"

#include <memory>

class ElinsFileData : public RecordReader
{
public:
    ElinsFileData(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting);
    ~ElinsFileData() override;

    qint64 getMsgNum() const { return qint64(recordCount()); }
    QStringList getRowData(qint64 index) { return index < 0 ? QStringList() : rowData(qulonglong(index)); }
    const ElinsFormatter &formatter() const { return *m_fmt; }
    std::shared_ptr<const ElinsFormatter> snapshot() const { return m_fmt; }

protected:
    quint64 recordTime(const char *record) const override;
    QStringList formatRecord(const char *record, RecordTimeBases bases) const override;
    RecordRowKind recordKind(const char *record) const override;

private:
    std::shared_ptr<const ElinsFormatter> m_fmt;
};

class ElinsUserModel : public RecordTableModel
{
    Q_OBJECT
public:
    ElinsUserModel(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting);
    ~ElinsUserModel() override;

    qint64 getMsgNum() const { return m_fileData->getMsgNum(); }
    QStringList getHeaderList() const { return m_fileData->formatter().headerList(); }
    QStringList getRowData(qint64 index) { return m_fileData->getRowData(index); }
    QStringList getShowRowData(qint64 row) { return m_fileData->getRowData(qint64(rowOffset()) + row); }
    ElinsFileData *fileData() const { return m_fileData.get(); }
    std::shared_ptr<const ElinsFormatter> formatterSnapshot() const { return m_fileData->snapshot(); }

    // RecordTableModel
    qulonglong recordCount() const override { return m_fileData->recordCount(); }
    QString recordFileName() const override { return m_fileName; }
    void resetTimeBase() override { m_fileData->resetTimeBase(); }
    int dataColumn() const override;
    QStringList sampleRow() const override;
    QList<QStringList> columnWords() const override;

protected:
    QStringList columnTitles() const override { return m_fileData->formatter().headerList(); }
    QString cellText(qulonglong record, int column) const override;
    RecordRowKind rowKind(qulonglong record) const override { return m_fileData->kindOf(record); }

private:
    QString m_fileName;
    BUS_DISPLAY_SETTING m_setting;
    std::unique_ptr<ElinsFileData> m_fileData;
};

#endif // ELINSUSERMODEL_H
