#include "lumibususermodel.h"

#include "lumibuscodec.h"
#include "tracedisplaysetting.h"

#include <QDebug>

#include <cstring>

LumibusFileData::LumibusFileData(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting)
    : m_fmt(std::make_shared<LumibusFormatter>(setting, devState))
{
    openFile(fileName, LumibusCodec::kRecordSize);
    qDebug() << "opened file " << fileName;
}

LumibusFileData::~LumibusFileData()
{
    qDebug() << "closed file";
    closeFile();
}

quint64 LumibusFileData::recordTime(const char *record) const
{
    return m_fmt->traceTime(record);
}

QStringList LumibusFileData::formatRecord(const char *record, RecordTimeBases bases) const
{
    return m_fmt->traceCells(record, bases.first, bases.prev);
}

RecordRowKind LumibusFileData::recordKind(const char *record) const
{
    LUMIBUS_MSG m;
    std::memcpy(&m, record, sizeof m);
    return m_fmt->kindOf(m);
}

LumibusUserModel::LumibusUserModel(const QString &fileName, const DEV_STATE &devState,
                                 const BUS_DISPLAY_SETTING &setting)
    : m_fileName(fileName)
    , m_setting(setting)
    , m_fileData(new LumibusFileData(fileName, devState, setting))
{
    using TraceDisplaySetting::colorAt;
    setRowColors(RecordRowKind::Received, colorAt(setting.GetMsgColorIndex), colorAt(setting.GetMsgBackColorIndex));
    setRowColors(RecordRowKind::Sent, colorAt(setting.SendMsgColorIndex), colorAt(setting.SendMsgBackColorIndex));
    setRowColors(RecordRowKind::Error, colorAt(setting.ErrorMsgColorIndex), colorAt(setting.ErrorMsgBackColorIndex));
    qDebug() << "dataFileName = " << fileName;
}

LumibusUserModel::~LumibusUserModel() = default;

QString LumibusUserModel::cellText(qulonglong record, int column) const
{
    return m_fileData->cellData(record, column).toString();
}

int LumibusUserModel::dataColumn() const
{
    return LumibusFormatter::columnIndex(m_setting.ShowMask, LumibusFormatter::ColData);
}

QStringList LumibusUserModel::sampleRow() const
{
    // A 32-byte S2H answer with an event text and a long time.
    LUMIBUS_MSG m;
    std::memset(&m, 0, sizeof m);
    m.FrameCtrl = 0x10;
    m.DevID = 0xFF;
    m.RegAddr = 0xFF;
    m.DataLen = 32;
    std::memset(m.Data, 0xCC, 32);
    m.EventFlag = 0x20;
    const quint64 t = 86399999999ull;
    m.TimeStamp = quint32(t);
    m.TimeStampHigh = quint8(t >> 32);
    QStringList row = m_fileData->formatter().cells(m, 0, 0);
    row.prepend(QStringLiteral("10000000"));
    return row;
}
