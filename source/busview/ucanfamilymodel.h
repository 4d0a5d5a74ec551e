#ifndef UCANFAMILYMODEL_H
#define UCANFAMILYMODEL_H

// The trace tables of the UART-CAN family (UART-CAN, EUCAN, NCAN):
// UcanFamilyRecords reads the view's record file (headerless 136-byte
// UCAN_RAW_MSG records) by index and formats rows with the bus's formatter
// F (a UcanFamilyFormat with its kindOf and columnIndex), times counted
// from the channel's start; UcanFamilyTableModel exposes the window of rows
// the view sets, coloured after the display settings by the kind of each
// row (sent, received, error). A colour index outside QColor::colorNames()
// takes that colour's default. A bus gives its formatter and its sample
// row; a bus whose rows cost more to tell apart keeps them (rowKind).
//
// GUI thread; workers format with formatterSnapshot(), which never changes.

#include "busdisplaysetting.h"
#include "formattedrecordreader.h"
#include "logfile.h"
#include "recordtablemodel.h"
#include "tracecelltext.h"
#include "ucanmsg.h"

#include <QDebug>
#include <QString>
#include <QStringList>

#include <cstring>
#include <memory>

template <class F>
class UcanFamilyRecords : public FormattedRecordReader<F>
{
public:
    UcanFamilyRecords(const QString &fileName, const BUS_DISPLAY_SETTING &setting)
        : FormattedRecordReader<F>(fileName, UcanRecord::kRecordSize, std::make_shared<F>(setting))
    {
    }

    bool isSendMsg(qint64 index) { return index >= 0 && rowKind(qulonglong(index)) == RecordRowKind::Sent; }
    bool isErrorMsg(qint64 index) { return index >= 0 && rowKind(qulonglong(index)) == RecordRowKind::Error; }
    // The colour kind of record n.
    virtual RecordRowKind rowKind(qulonglong n) { return this->kindOf(n); }
    // The time base and whatever the rows keep forgotten (the view emptied
    // its file).
    virtual void resetAll() { this->resetTimeBase(); }
    // The frame's bytes of record index ("55 12 65 28"); empty when there is
    // no such record or it has no bytes.
    QString getRawDataText(qint64 index)
    {
        UCAN_RAW_MSG m;
        if (index < 0 || !this->readRecord(qulonglong(index), &m))
            return QString();
        return TraceText::dataText(m.Data, UcanRecord::dataLength(m), 0);
    }

protected:
    RecordRowKind recordKind(const char *record) const override
    {
        UCAN_RAW_MSG m;
        std::memcpy(&m, record, sizeof m);
        return this->m_fmt->kindOf(m);
    }
};

template <class F, class Records = UcanFamilyRecords<F>>
class UcanFamilyTableModel : public RecordTableModel
{
public:
    UcanFamilyTableModel(const QString &fileName, const BUS_DISPLAY_SETTING &setting)
        : m_fileName(fileName)
        , m_setting(setting)
        , m_fileData(new Records(fileName, setting))
    {
        setRowColors(setting);
        qCDebug(logData) << "View records kept in" << fileName;
    }

    qint64 getMsgNum() const { return m_fileData->getMsgNum(); }
    QStringList getHeaderList() const { return m_fileData->formatter().headerList(); }
    QStringList getRowData(qint64 index) { return m_fileData->getRowData(index); }
    QStringList getShowRowData(qint64 row) { return m_fileData->getRowData(qint64(rowOffset()) + row); }
    QString getRawData(qint64 row) { return m_fileData->getRawDataText(qint64(rowOffset()) + row); }
    void clearStartTime() { m_fileData->resetAll(); }
    Records *fileData() const { return m_fileData.get(); }
    std::shared_ptr<const F> formatterSnapshot() const { return m_fileData->snapshot(); }

    // RecordTableModel
    qulonglong recordCount() const override { return m_fileData->recordCount(); }
    QString recordFileName() const override { return m_fileName; }
    void resetTimeBase() override { m_fileData->resetAll(); }
    int dataColumn() const override { return F::columnIndex(m_setting.ShowMask, F::BitData); }

protected:
    // A frame of `length` bytes 0xCC after a break of `breakBits`, stamped a
    // day less 1 µs: the widest cells, for column widths.
    static UCAN_RAW_MSG longFrame(quint8 breakBits, int length)
    {
        UCAN_RAW_MSG m;
        std::memset(&m, 0, sizeof m);
        m.BreakBits = breakBits;
        m.DataLen = quint8(length);
        std::memset(m.Data, 0xCC, size_t(length));
        const quint64 t = 86399999999ull;
        m.TimeStamp = quint32(t);
        m.TimeStampHigh = quint8(t >> 32);
        return m;
    }
    // The row of `m` with an 8-digit running number.
    QStringList sampleOf(const UCAN_RAW_MSG &m) const
    {
        QStringList row = m_fileData->formatter().cells(m, 0);
        row.prepend(QStringLiteral("10000000"));
        return row;
    }

    QStringList columnTitles() const override { return m_fileData->formatter().headerList(); }
    QString cellText(qulonglong record, int column) const override
    {
        return m_fileData->cellData(record, column).toString();
    }
    RecordRowKind rowKind(qulonglong record) const override { return m_fileData->rowKind(record); }

    QString m_fileName;
    BUS_DISPLAY_SETTING m_setting;
    std::unique_ptr<Records> m_fileData;
};

#endif // UCANFAMILYMODEL_H
