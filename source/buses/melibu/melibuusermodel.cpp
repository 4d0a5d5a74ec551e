#include "melibuusermodel.h"

#include "melibucodec.h"
#include "tracedisplaysetting.h"

#include <QDebug>

#include <cstring>

MeLiBuFileData::MeLiBuFileData(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting)
    : m_fmt(std::make_shared<MelibuFormatter>(setting, devState))
{
    openFile(fileName, MelibuCodec::kRecordSize);
    qDebug() << "opened file " << fileName;
}

MeLiBuFileData::~MeLiBuFileData()
{
    qDebug() << "closed file";
    closeFile();
}

quint64 MeLiBuFileData::recordTime(const char *record) const
{
    return m_fmt->traceTime(record);
}

QStringList MeLiBuFileData::formatRecord(const char *record, RecordTimeBases bases) const
{
    return m_fmt->traceCells(record, bases.first, bases.prev);
}

RecordRowKind MeLiBuFileData::recordKind(const char *record) const
{
    MELIBU2_MSG m;
    std::memcpy(&m, record, sizeof m);
    return m_fmt->kindOf(m);
}

MeLiBuUserModel::MeLiBuUserModel(const QString &fileName, const DEV_STATE &devState,
                                 const BUS_DISPLAY_SETTING &setting)
    : m_fileName(fileName)
    , m_setting(setting)
    , m_fileData(new MeLiBuFileData(fileName, devState, setting))
{
    using TraceDisplaySetting::colorAt;
    setRowColors(RecordRowKind::Received, colorAt(setting.GetMsgColorIndex), colorAt(setting.GetMsgBackColorIndex));
    setRowColors(RecordRowKind::Sent, colorAt(setting.SendMsgColorIndex), colorAt(setting.SendMsgBackColorIndex));
    setRowColors(RecordRowKind::Error, colorAt(setting.ErrorMsgColorIndex), colorAt(setting.ErrorMsgBackColorIndex));
    qDebug() << "dataFileName = " << fileName;
}

MeLiBuUserModel::~MeLiBuUserModel() = default;

QString MeLiBuUserModel::cellText(qulonglong record, int column) const
{
    return m_fileData->cellData(record, column).toString();
}

int MeLiBuUserModel::dataColumn() const
{
    return MelibuFormatter::columnIndex(m_setting.ShowMask, MelibuFormatter::ColData);
}

QStringList MeLiBuUserModel::sampleRow() const
{
    // A 24-byte read with an instruction word and an event text, a long time.
    MELIBU2_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ID = 0x07FF;
    m.Instruction = 0xFFFF;
    m.DataLen = 24;
    std::memset(m.Data, 0xCC, 24);
    m.ErrorFlags = 0x02;
    const quint64 t = 86399999999ull;
    m.FrameTimeUs = quint32(t);
    m.TimeStampHigh = quint8(t >> 32);
    QStringList row = m_fileData->formatter().cells(m, 0, 0);
    row.prepend(QStringLiteral("10000000"));
    return row;
}
