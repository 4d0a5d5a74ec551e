/*
 * Joins the KWP record file and its formatter to the shared table model: KWPFileData reads records
 * by index, and KWPUserModel is built around one such object, adding the data column and a sample
 * row.
 */
#include "kwpusermodel.h"

#include "kwprecord.h"

#include <cstring>

KWPFileData::KWPFileData(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting)
    : RegisterBusFileDataOf(fileName, std::make_shared<KwpFormatter>(setting, devState))
{
}

bool KWPFileData::getMsg(qint64 index, KWP_MSG *out)
{
    // The sign is tested before the cast, which would turn -1 into a huge index. False means a
    // good record or a failed read, so it does not tell whether *out was filled.
    if (index < 0 || !readRecord(qulonglong(index), out))
        return false;
    return KwpRecord::isError(*out);
}

KWPUserModel::KWPUserModel(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting)
    : RegisterBusModel(fileName, setting, std::make_unique<KWPFileData>(fileName, devState, setting))
{
}

int KWPUserModel::dataColumn() const
{
    return KwpFormatter::columnIndex(setting().ShowMask, KwpFormatter::ColData);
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
    QStringList row = fileData()->formatter().cells(m, 0, 0);
    // The row has no leading number cell until the prepend below, so the table's column index is
    // one too high here.
    const int event = KwpFormatter::columnIndex(setting().ShowMask, KwpFormatter::ColEvent) - 1;
    if (event >= 0 && event < row.size())
        row[event] = KwpFormatter::eventText(0x07);
    row.prepend(QStringLiteral("10000000"));
    return row;
}
