/*
 * Turns the texts of a send page into UCAN_RAW_MSG records. Both a single send and a list row end
 * in record(), which fills a zeroed message; a list row is first checked by rowRecord(), which
 * listRecords() hands to the shared list builder as a callback.
 */
#include "ucansendrecords.h"
#include "hexfield.h"

#include <QCoreApplication>

#include <cstring>

namespace UcanSendRecords {

QVector<quint8> parseHexBytes(const QString &text, int max)
{
    return HexField::parse(text, max).bytes;
}

namespace {

// Data.size() is not checked against m.Data here, so callers must parse with a limit first (128 or
// 64 bytes).
UCAN_RAW_MSG record(const QVector<quint8> &data, quint32 periodUs, quint8 count, quint8 breakBits)
{
    UCAN_RAW_MSG m;
    std::memset(&m, 0, sizeof m);
    m.TimeStamp = periodUs;
    m.TimeStampHigh = count;
    m.BreakBits = breakBits;
    m.DataLen = quint8(data.size());
    if (!data.isEmpty())
        std::memcpy(m.Data, data.constData(), size_t(data.size()));
    return m;
}

qint64 number(const QString &text, bool *ok)
{
    return text.trimmed().toLongLong(ok, 10);
}

} // namespace

UCAN_RAW_MSG singleRecord(const QString &dataText, quint32 periodUs, quint8 breakBits)
{
    QVector<quint8> data = parseHexBytes(dataText, kMaxSingleData);
    if (data.isEmpty())
        data.append(0);
    return record(data, periodUs, 1, breakBits);
}

bool rowRecord(const QStringList &fields, quint8 breakBits, UCAN_RAW_MSG *out, QString *error)
{
    if (fields.size() < 5) {
        if (error)
            *error = QCoreApplication::translate("UcanSendRecords", "行数据不完整");
        return false;
    }
    bool ok = false;
    const qint64 count = number(fields.at(3), &ok);
    // Checked before the cast to quint8 below, where 256 would wrap to 0.
    if (!ok || count < 1 || count > kMaxRowCount) {
        if (error)
            *error = QCoreApplication::translate("UcanSendRecords", "发送次数必须在1到255之间：%1").arg(fields.at(3));
        return false;
    }
    const QString dataProblem = HexField::problemOf(fields.at(1));
    if (!dataProblem.isEmpty()) {
        if (error)
            *error = dataProblem;
        return false;
    }
    const qint64 period = number(fields.at(2), &ok);
    // 0 and negative periods also become 0, and 5000000000 is held at 4294967295 instead of
    // wrapping.
    const quint32 periodUs = ok && period > 0 ? quint32(qMin<qint64>(period, 0xFFFFFFFFll)) : 0;
    *out = record(parseHexBytes(fields.at(1), kMaxRowData), periodUs, quint8(count), breakBits);
    return true;
}

ListBuild listRecords(const QList<QStringList> &rows, quint8 breakBits)
{
    return buildSendRecordList<UCAN_RAW_MSG>(
        rows, kMaxListRows,
        [breakBits](const QStringList &row, UCAN_RAW_MSG *m, QString *error) {
            return rowRecord(row, breakBits, m, error);
        },
        [](const UCAN_RAW_MSG &m) { return qint64(m.TimeStamp) * m.TimeStampHigh; });
}

qint64 durationMs(qint64 passUs, qint64 passes)
{
    return sendDurationMs(passUs, passes);
}

} // namespace UcanSendRecords
