#include "kwpusermodel.h"

#include "kwprecord.h"
#include "tracedisplaysetting.h"

#include <QDebug>

#include <cstring>

KWPFileData::KWPFileData(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting)
    : m_fmt(std::make_shared<KwpFormatter>(setting, devState))
{
    openFile(fileName, KwpRecord::kSize);
    qDebug() << "opened file " << fileName;
}

KWPFileData::~KWPFileData()
{
    closeFile();
}

bool KWPFileData::getMsg(qint64 index, KWP_MSG *out)
{
    if (index < 0 || !readRecord(qulonglong(index), out))
        return false;
    return KwpRecord::isError(*out);
}

quint64 KWPFileData::recordTime(const char *record) const
{
    return m_fmt->traceTime(record);
}

QStringList KWPFileData::formatRecord(const char *record, RecordTimeBases bases) const
{
    return m_fmt->traceCells(record, bases.first, bases.prev);
}

RecordRowKind KWPFileData::recordKind(const char *record) const
{
    KWP_MSG m;
    std::memcpy(&m, record, sizeof m);
    return m_fmt->kindOf(m);
}

KWPUserModel::KWPUserModel(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting)
    : m_fileName(fileName)
    , m_setting(setting)
    , m_fileData(new KWPFileData(fileName, devState, setting))
{
    using TraceDisplaySetting::colorAt;
    setRowColors(RecordRowKind::Received, colorAt(setting.GetMsgColorIndex), colorAt(setting.GetMsgBackColorIndex));
    setRowColors(RecordRowKind::Sent, colorAt(setting.SendMsgColorIndex), colorAt(setting.SendMsgBackColorIndex));
    setRowColors(RecordRowKind::Error, colorAt(setting.ErrorMsgColorIndex), colorAt(setting.ErrorMsgBackColorIndex));
    qDebug() << "dataFileName = " << fileName;
}

KWPUserModel::~KWPUserModel() = default;

QString KWPUserModel::cellText(qulonglong record, int column) const
{
    return m_fileData->cellData(record, column).toString();
}

int KWPUserModel::dataColumn() const
{
    return KwpFormatter::columnIndex(m_setting.ShowMask, KwpFormatter::ColData);
}

QStringList KWPUserModel::sampleRow() const
{
    // A long response on the last channel with every error text, a day's time.
    KWP_MSG m;
    std::memset(&m, 0, sizeof m);
    m.MsgType = 1;
    m.Fmt = 0x88;
    m.TgtAddr = 0xF1;
    m.SrcAddr = 0x10;
    m.SId = 0x61;
    std::memset(m.Data, 0xCC, 7);
    const quint64 t = 86399999;
    m.TimeStamp = quint32(t);
    m.TimeStampHigh = quint8(t >> 32);
    m.Flags = 0x70;
    QStringList row = m_fileData->formatter().cells(m, 0, 0);
    const int event = KwpFormatter::columnIndex(m_setting.ShowMask, KwpFormatter::ColEvent) - 1;
    if (event >= 0 && event < row.size())
        row[event] = KwpFormatter::eventText(0x07);
    row.prepend(QStringLiteral("10000000"));
    return row;
}
