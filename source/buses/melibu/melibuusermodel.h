#ifndef MELIBUUSERMODEL_H
#define MELIBUUSERMODEL_H

// The MeLiBu trace table: MeLiBuFileData reads the view's record file
// (headerless 148-byte MELIBU2_MSG records) by index and formats rows with a
// MelibuFormatter; MeLiBuUserModel exposes the window of rows the view sets,
// coloured after the display settings (error rows, then sent, then
// received).
//
// GUI thread; workers format with formatterSnapshot(), which never changes.

#include "busdisplaysetting.h"
#include "devstate.h"
#include "melibuformatter.h"
#include "podlink_types.h"
#include "recordreader.h"
#include "recordtablemodel.h"

#include <memory>

class MeLiBuFileData : public RecordReader
{
public:
    MeLiBuFileData(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting);
    ~MeLiBuFileData() override;

    qint64 getMsgNum() const { return qint64(recordCount()); }
    QStringList getRowData(qint64 index) { return index < 0 ? QStringList() : rowData(qulonglong(index)); }
    const MelibuFormatter &formatter() const { return *m_fmt; }
    std::shared_ptr<const MelibuFormatter> snapshot() const { return m_fmt; }

protected:
    quint64 recordTime(const char *record) const override;
    QStringList formatRecord(const char *record, RecordTimeBases bases) const override;
    RecordRowKind recordKind(const char *record) const override;

private:
    std::shared_ptr<const MelibuFormatter> m_fmt;
};

class MeLiBuUserModel : public RecordTableModel
{
    Q_OBJECT
public:
    MeLiBuUserModel(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting);
    ~MeLiBuUserModel() override;

    qint64 getMsgNum() const { return m_fileData->getMsgNum(); }
    QStringList getHeaderList() const { return m_fileData->formatter().headerList(); }
    QStringList getRowData(qint64 index) { return m_fileData->getRowData(index); }
    QStringList getShowRowData(qint64 row) { return m_fileData->getRowData(qint64(rowOffset()) + row); }
    MeLiBuFileData *fileData() const { return m_fileData.get(); }
    std::shared_ptr<const MelibuFormatter> formatterSnapshot() const { return m_fileData->snapshot(); }

    // RecordTableModel
    qulonglong recordCount() const override { return m_fileData->recordCount(); }
    QString recordFileName() const override { return m_fileName; }
    void resetTimeBase() override { m_fileData->resetTimeBase(); }
    int dataColumn() const override;
    QStringList sampleRow() const override;

protected:
    QStringList columnTitles() const override { return m_fileData->formatter().headerList(); }
    QString cellText(qulonglong record, int column) const override;
    RecordRowKind rowKind(qulonglong record) const override { return m_fileData->kindOf(record); }

private:
    QString m_fileName;
    BUS_DISPLAY_SETTING m_setting;
    std::unique_ptr<MeLiBuFileData> m_fileData;
};

#endif // MELIBUUSERMODEL_H
