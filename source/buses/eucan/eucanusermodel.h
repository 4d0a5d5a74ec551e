#ifndef EUCANUSERMODEL_H
#define EUCANUSERMODEL_H

// The EUCAN trace table: EUCANFileData reads the view's record file
// (headerless 136-byte UCAN_RAW_MSG records) by index and formats rows with
// an EucanFormatter, the time base being record 0's stamp; EUCANUserModel
// exposes the window of rows the view sets, write frames in the send colours
// and read frames in the receive colours. A colour index outside
// QColor::colorNames() takes that colour's default.
//
// GUI thread; workers format with formatterSnapshot(), which never changes.

#include "busdisplaysetting.h"
#include "devstate.h"
#include "eucanformatter.h"
#include "formattedrecordreader.h"
#include "recordtablemodel.h"

#include <memory>

class EUCANFileData : public FormattedRecordReader<EucanFormatter>
{
public:
    EUCANFileData(const QString &fileName, const BUS_DISPLAY_SETTING &setting);

    bool isSendMsg(qint64 index) { return index >= 0 && kindOf(qulonglong(index)) == RecordRowKind::Sent; }
    bool isErrorMsg(qint64) const { return false; }
    // The frame's bytes of record index ("55 12 65 28"); empty when there is
    // no such record or it has no bytes.
    QString getRawDataText(qint64 index);

protected:
    RecordRowKind recordKind(const char *record) const override;
};

class EUCANUserModel : public RecordTableModel
{
    Q_OBJECT
public:
    EUCANUserModel(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting);
    ~EUCANUserModel() override;

    qint64 getMsgNum() const { return m_fileData->getMsgNum(); }
    QStringList getHeaderList() const { return m_fileData->formatter().headerList(); }
    QStringList getRowData(qint64 index) { return m_fileData->getRowData(index); }
    QStringList getShowRowData(qint64 row) { return m_fileData->getRowData(qint64(rowOffset()) + row); }
    QString getRawData(qint64 row) { return m_fileData->getRawDataText(qint64(rowOffset()) + row); }
    void clearStartTime() { m_fileData->resetTimeBase(); }
    EUCANFileData *fileData() const { return m_fileData.get(); }
    std::shared_ptr<const EucanFormatter> formatterSnapshot() const { return m_fileData->snapshot(); }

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
    std::unique_ptr<EUCANFileData> m_fileData;
};

#endif // EUCANUSERMODEL_H
