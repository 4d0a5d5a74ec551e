#ifndef REGISTERBUSMODEL_H
#define REGISTERBUSMODEL_H

// The trace table of a register bus (ELINS, LUMIBUS, MeLiBu, KWP):
// RegisterBusFileData reads the view's record file (headerless fixed-size
// records) by index and formats rows with the bus's RegisterBusFormat;
// RegisterBusModel exposes the window of rows the view sets, coloured after
// the display settings (error rows, then sent, then received). A bus's model
// adds its typed formatter, its data column and its sample row.
//
// GUI thread; workers format with a snapshot of the format, which never
// changes.

#include "busdisplaysetting.h"
#include "recordreader.h"
#include "recordtablemodel.h"
#include "registerbusformat.h"

#include <memory>

class RegisterBusFileData : public RecordReader
{
public:
    RegisterBusFileData(const QString &fileName, std::shared_ptr<const RegisterBusFormat> format);
    ~RegisterBusFileData() override;

    qint64 getMsgNum() const { return qint64(recordCount()); }
    QStringList getRowData(qint64 index) { return index < 0 ? QStringList() : rowData(qulonglong(index)); }
    std::shared_ptr<const RegisterBusFormat> rowFormat() const { return m_fmt; }

protected:
    quint64 recordTime(const char *record) const override;
    QStringList formatRecord(const char *record, RecordTimeBases bases) const override;
    RecordRowKind recordKind(const char *record) const override;

private:
    std::shared_ptr<const RegisterBusFormat> m_fmt;
};

// A bus's file data: the typed formatter of the records.
template <class Formatter>
class RegisterBusFileDataOf : public RegisterBusFileData
{
public:
    RegisterBusFileDataOf(const QString &fileName, std::shared_ptr<const Formatter> formatter)
        : RegisterBusFileData(fileName, formatter)
        , m_typed(std::move(formatter))
    {
    }
    const Formatter &formatter() const { return *m_typed; }
    std::shared_ptr<const Formatter> snapshot() const { return m_typed; }

private:
    std::shared_ptr<const Formatter> m_typed;
};

class RegisterBusModel : public RecordTableModel
{
    Q_OBJECT
public:
    ~RegisterBusModel() override;

    qint64 getMsgNum() const { return m_fileData->getMsgNum(); }
    QStringList getHeaderList() const { return m_fileData->rowFormat()->traceHeader(); }
    QStringList getRowData(qint64 index) { return m_fileData->getRowData(index); }
    QStringList getShowRowData(qint64 row) { return m_fileData->getRowData(qint64(rowOffset()) + row); }
    std::shared_ptr<const RegisterBusFormat> rowFormat() const { return m_fileData->rowFormat(); }

    // RecordTableModel
    qulonglong recordCount() const override { return m_fileData->recordCount(); }
    QString recordFileName() const override { return m_fileName; }
    void resetTimeBase() override { m_fileData->resetTimeBase(); }

protected:
    RegisterBusModel(const QString &fileName, const BUS_DISPLAY_SETTING &setting,
                     std::unique_ptr<RegisterBusFileData> fileData);

    const BUS_DISPLAY_SETTING &setting() const { return m_setting; }
    RegisterBusFileData *busFileData() const { return m_fileData.get(); }

    QStringList columnTitles() const override { return getHeaderList(); }
    QString cellText(qulonglong record, int column) const override;
    RecordRowKind rowKind(qulonglong record) const override { return m_fileData->kindOf(record); }

private:
    QString m_fileName;
    BUS_DISPLAY_SETTING m_setting;
    std::unique_ptr<RegisterBusFileData> m_fileData;
};

#endif // REGISTERBUSMODEL_H
