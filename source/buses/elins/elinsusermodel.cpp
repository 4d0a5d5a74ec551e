#include "elinsusermodel.h"

#include "elinscodec.h"
#include "tracedisplaysetting.h"

#include <QDebug>

#include <cstring>

ElinsFileData::ElinsFileData(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting)
    : m_fmt(std::make_shared<ElinsFormatter>(setting, devState))
{
    openFile(fileName, ElinsCodec::kRecordSize);
    qDebug() << "opened file " << fileName;
}

ElinsFileData::~ElinsFileData()
{
    qDebug() << "closed file";
    closeFile();
}

quint64 ElinsFileData::recordTime(const char *record) const
{
    return m_fmt->traceTime(record);
}

QStringList ElinsFileData::formatRecord(const char *record, RecordTimeBases bases) const
{
    return m_fmt->traceCells(record, bases.first, bases.prev);
}

RecordRowKind ElinsFileData::recordKind(const char *record) const
{
    ELINS_MSG m;
    std::memcpy(&m, record, sizeof m);
    return m_fmt->kindOf(m);
}

ElinsUserModel::ElinsUserModel(const QString &fileName, const DEV_STATE &devState,
                                 const BUS_DISPLAY_SETTING &setting)
    : m_fileName(fileName)
    , m_setting(setting)
    , m_fileData(new ElinsFileData(fileName, devState, setting))
{
    using TraceDisplaySetting::colorAt;
    setRowColors(RecordRowKind::Received, colorAt(setting.GetMsgColorIndex), colorAt(setting.GetMsgBackColorIndex));
    setRowColors(RecordRowKind::Sent, colorAt(setting.SendMsgColorIndex), colorAt(setting.SendMsgBackColorIndex));
    setRowColors(RecordRowKind::Error, colorAt(setting.ErrorMsgColorIndex), colorAt(setting.ErrorMsgBackColorIndex));
    qDebug() << "dataFileName = " << fileName;
}

ElinsUserModel::~ElinsUserModel() = default;

QString ElinsUserModel::cellText(qulonglong record, int column) const
{
    return m_fileData->cellData(record, column).toString();
}

int ElinsUserModel::dataColumn() const
{
    return ElinsFormatter::columnIndex(m_setting.ShowMask, ElinsFormatter::ColData);
}

QList<QStringList> ElinsUserModel::columnWords() const
{
    // The command column holds every command's name.
    const int at = ElinsFormatter::columnIndex(m_setting.ShowMask, ElinsFormatter::ColCommand);
    if (at < 0)
        return {};
    QStringList names;
    for (int code = 0; code < 8; ++code) {
        if (!names.contains(ElinsCodec::commandName(code)))
            names << ElinsCodec::commandName(code);
    }
    QList<QStringList> words;
    while (words.size() < at)
        words << QStringList();
    words << names;
    return words;
}

QStringList ElinsUserModel::sampleRow() const
{
    // A 64-byte write with an event text and a long time.
    ELINS_MSG m;
    std::memset(&m, 0, sizeof m);
    m.CmdCode = 0x06;
    m.DevID = 0x1F;
    m.RegAddr = 0x7FF;
    m.DataLen = 64;
    std::memset(m.Data, 0xCC, 64);
    m.EventFlag = 0x10;
    const quint64 t = 86399999999ull;
    m.TimeStamp = quint32(t);
    m.TimeStampHigh = quint8(t >> 32);
    QStringList row = m_fileData->formatter().cells(m, 0, 0);
    row.prepend(QStringLiteral("10000000"));
    return row;
}
