#ifndef KWPUSERMODEL_H
#define KWPUSERMODEL_H

// The KWP trace table: KWPFileData reads the view's record file (headerless
// 268-byte KWP_MSG records) by index and formats rows with a KwpFormatter;
// KWPUserModel exposes the window of rows the view sets, coloured after the
// display settings (error rows, then sent, then received).
//
// GUI thread; workers format with formatterSnapshot(), which never changes.

#include "busdisplaysetting.h"
#include "devstate.h"
#include "kwpformatter.h"
#include "podlink_types.h"
#include "recordreader.h"
#include "recordtablemodel.h"

#include <memory>

class KWPFileData : public RecordReader
{
public:
    KWPFileData(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting);
    ~KWPFileData() override;

    qint64 getMsgNum() const { return qint64(recordCount()); }
    bool getMsg(qint64 index, KWP_MSG *out);
    QStringList getRowData(qint64 index) { return index < 0 ? QStringList() : rowData(qulonglong(index)); }
    const KwpFormatter &formatter() const { return *m_fmt; }
    std::shared_ptr<const KwpFormatter> snapshot() const { return m_fmt; }

protected:
    quint64 recordTime(const char *record) const override;
    QStringList formatRecord(const char *record, RecordTimeBases bases) const override;
    RecordRowKind recordKind(const char *record) const override;

private:
    std::shared_ptr<const KwpFormatter> m_fmt;
};

class KWPUserModel : public RecordTableModel
{
    Q_OBJECT
public:
    KWPUserModel(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting);
    ~KWPUserModel() override;

    qint64 getMsgNum() const { return m_fileData->getMsgNum(); }
    QStringList getHeaderList() const { return m_fileData->formatter().headerList(); }
    QStringList getRowData(qint64 index) { return m_fileData->getRowData(index); }
    QStringList getShowRowData(qint64 row) { return m_fileData->getRowData(qint64(rowOffset()) + row); }
    KWPFileData *fileData() const { return m_fileData.get(); }
    std::shared_ptr<const KwpFormatter> formatterSnapshot() const { return m_fileData->snapshot(); }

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
    std::unique_ptr<KWPFileData> m_fileData;
};

#endif // KWPUSERMODEL_H
