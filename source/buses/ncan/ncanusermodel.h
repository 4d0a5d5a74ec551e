#ifndef NCANUSERMODEL_H
#define NCANUSERMODEL_H

// The NCAN trace table: NCANFileData reads the view's record file
// (headerless 136-byte UCAN_RAW_MSG records) by index and formats rows with
// an NcanFormatter (each record decoded by the adapter library), the time
// base being record 0's stamp; NCANUserModel exposes the window of rows the
// view sets: error frames in the error colours (while ShowErrFrame is on),
// write frames in the send colours, read frames in the receive colours. A
// row's colour kind is kept with the row, so repaints decode nothing again.
// A colour index outside QColor::colorNames() takes that colour's default.
//
// GUI thread; workers format with formatterSnapshot(), which never changes.

#include "busdisplaysetting.h"
#include "devstate.h"
#include "ncanformatter.h"
#include "formattedrecordreader.h"
#include "recordtablemodel.h"

#include <memory>

class NCANFileData : public FormattedRecordReader<NcanFormatter>
{
public:
    NCANFileData(const QString &fileName, const BUS_DISPLAY_SETTING &setting);

    bool isSendMsg(qint64 index) { return index >= 0 && rowKind(qulonglong(index)) == RecordRowKind::Sent; }
    bool isErrorMsg(qint64 index) { return index >= 0 && rowKind(qulonglong(index)) == RecordRowKind::Error; }
    // Time bases and cached rows forgotten (the view emptied its file).
    void resetAll()
    {
        resetTimeBase();
        m_kindRow = -1;
    }
    // The colour kind of record n, kept for the last row asked for.
    RecordRowKind rowKind(qulonglong n);
    // The frame's bytes of record index ("55 12 65 28"); empty when there is
    // no such record or it has no bytes.
    QString getRawDataText(qint64 index);

protected:
    RecordRowKind recordKind(const char *record) const override;

private:
    qint64 m_kindRow = -1;
    RecordRowKind m_kind = RecordRowKind::Received;
};

class NCANUserModel : public RecordTableModel
{
    Q_OBJECT
public:
    NCANUserModel(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting);
    ~NCANUserModel() override;

    qint64 getMsgNum() const { return m_fileData->getMsgNum(); }
    QStringList getHeaderList() const { return m_fileData->formatter().headerList(); }
    QStringList getRowData(qint64 index) { return m_fileData->getRowData(index); }
    QStringList getShowRowData(qint64 row) { return m_fileData->getRowData(qint64(rowOffset()) + row); }
    QString getRawData(qint64 row) { return m_fileData->getRawDataText(qint64(rowOffset()) + row); }
    void clearStartTime() { m_fileData->resetAll(); }
    QStringList convertMsgToStrList(const UCAN_RAW_MSG &raw, quint32 showMask) const
    {
        return m_fileData->formatter().cells(raw, showMask, m_fileData->timeBases().first);
    }
    NCANFileData *fileData() const { return m_fileData.get(); }
    std::shared_ptr<const NcanFormatter> formatterSnapshot() const { return m_fileData->snapshot(); }

    // RecordTableModel
    qulonglong recordCount() const override { return m_fileData->recordCount(); }
    QString recordFileName() const override { return m_fileName; }
    void resetTimeBase() override { m_fileData->resetAll(); }
    int dataColumn() const override;
    QStringList sampleRow() const override;

protected:
    QStringList columnTitles() const override { return m_fileData->formatter().headerList(); }
    QString cellText(qulonglong record, int column) const override;
    RecordRowKind rowKind(qulonglong record) const override { return m_fileData->rowKind(record); }

private:
    QString m_fileName;
    BUS_DISPLAY_SETTING m_setting;
    std::unique_ptr<NCANFileData> m_fileData;
};

#endif // NCANUSERMODEL_H
