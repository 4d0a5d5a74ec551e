#ifndef UCANUSERMODEL_H
#define UCANUSERMODEL_H

// The UART-CAN trace table: UCANFileData reads the view's record file
// (headerless 136-byte UCAN_RAW_MSG records) by index and formats rows with
// a UcanFormatter, the time base being record 0's stamp; UCANUserModel
// exposes the window of rows the view sets, coloured after the display
// settings (sent rows by Flags bit 7, received rows otherwise). A colour
// index outside QColor::colorNames() takes that colour's default.
//
// GUI thread; workers format with formatterSnapshot(), which never changes.

#include "busdisplaysetting.h"
#include "devstate.h"
#include "formattedrecordreader.h"
#include "recordtablemodel.h"
#include "ucanformatter.h"

#include <memory>

class UCANFileData : public FormattedRecordReader<UcanFormatter>
{
public:
    UCANFileData(const QString &fileName, const BUS_DISPLAY_SETTING &setting);

    bool isSendMsg(qint64 index) { return index >= 0 && kindOf(qulonglong(index)) == RecordRowKind::Sent; }

protected:
    RecordRowKind recordKind(const char *record) const override;
};

class UCANUserModel : public RecordTableModel
{
    Q_OBJECT
public:
    UCANUserModel(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting);
    ~UCANUserModel() override;

    qint64 getMsgNum() const { return m_fileData->getMsgNum(); }
    QStringList getHeaderList() const { return m_fileData->formatter().headerList(); }
    QStringList getRowData(qint64 index) { return m_fileData->getRowData(index); }
    QStringList getShowRowData(qint64 row) { return m_fileData->getRowData(qint64(rowOffset()) + row); }
    void clearStartTime() { m_fileData->resetTimeBase(); }
    UCANFileData *fileData() const { return m_fileData.get(); }
    std::shared_ptr<const UcanFormatter> formatterSnapshot() const { return m_fileData->snapshot(); }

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
    std::unique_ptr<UCANFileData> m_fileData;
};

#endif // UCANUSERMODEL_H
