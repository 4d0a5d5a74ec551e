/*
 * Joins the generic record reader and table model to a bus's row format. A cell request passes
 * from the model to the file data's row cache, which on a miss reads the records and has the
 * format turn them into cells. The model owns its file data, while the format is shared, so a
 * worker's snapshot can outlive the model.
 */
#include "registerbusmodel.h"

#include "logfile.h"
#include "tracedisplaysetting.h"

#include <QDebug>

RegisterBusFileData::RegisterBusFileData(const QString &fileName, std::shared_ptr<const RegisterBusFormat> format)
    : m_fmt(std::move(format))
{
    // The format must already be set, because openFile() calls back into recordTime() for record
    // 0. That virtual call reaches this class's override only because the base part is complete
    // and this constructor's body is running.
    openFile(fileName, m_fmt->traceRecordSize());
    qCDebug(logData) << "opened file " << fileName;
}

RegisterBusFileData::~RegisterBusFileData()
{
    closeFile();
}

quint64 RegisterBusFileData::recordTime(const char *record) const
{
    return m_fmt->traceTime(record);
}

QStringList RegisterBusFileData::formatRecord(const char *record, RecordTimeBases bases) const
{
    return m_fmt->traceCells(record, bases.first, bases.prev);
}

RecordRowKind RegisterBusFileData::recordKind(const char *record) const
{
    return m_fmt->recordKind(record);
}

RegisterBusModel::RegisterBusModel(const QString &fileName, const BUS_DISPLAY_SETTING &setting,
                                   std::unique_ptr<RegisterBusFileData> fileData)
    : m_fileName(fileName)
    , m_setting(setting)
    , m_fileData(std::move(fileData))
{
    using TraceDisplaySetting::colorAt;
    setRowColors(RecordRowKind::Received, colorAt(setting.GetMsgColorIndex), colorAt(setting.GetMsgBackColorIndex));
    setRowColors(RecordRowKind::Sent, colorAt(setting.SendMsgColorIndex), colorAt(setting.SendMsgBackColorIndex));
    setRowColors(RecordRowKind::Error, colorAt(setting.ErrorMsgColorIndex), colorAt(setting.ErrorMsgBackColorIndex));
    qCDebug(logData) << "View records kept in" << fileName;
}

RegisterBusModel::~RegisterBusModel() = default;

QString RegisterBusModel::cellText(qulonglong record, int column) const
{
    // Although const, this can replace the cached row in the file data. Asking for cells row by
    // row costs one row build per row; alternating between rows rebuilds each time.
    return m_fileData->cellData(record, column).toString();
}
