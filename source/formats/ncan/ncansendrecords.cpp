#include "ncansendrecords.h"

#include "hexfield.h"
#include "ncanlistfile.h"

#include "helpers.h"

#include <QCoreApplication>

#include <cstring>

namespace NcanSendRecords {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("NcanSendRecords", text);
}

qint64 number(const QString &text, bool *ok)
{
    return text.trimmed().toLongLong(ok, 10);
}

} // namespace

NCAN_MSG singleRecord(bool read, int addr, int cmd, int dlt, int dlen, const QString &dataText, qint64 periodUs,
                      quint8 breakBits)
{
    NCAN_MSG m;
    std::memset(&m, 0, sizeof m);
    m.TimeStamp = quint32(qBound<qint64>(0, periodUs, 0xFFFFFFFFll));
    m.TimeStampHigh = 1;
    m.BreakBits = breakBits;
    m.ReadFlag = read ? 1 : 0;
    m.DLT = quint8(qBound(0, dlt, 1));
    m.DLEN = quint8(qBound(0, dlen, 15));
    m.Addr = quint8(qBound(0, addr, 63));
    m.Cmd = quint8(qBound(0, cmd, 63));
    const QVector<quint8> data = hexTextToBytes(dataText, kMaxData);
    if (!data.isEmpty())
        std::memcpy(m.Data, data.constData(), size_t(qMin(data.size(), kMaxData)));
    return m;
}

bool isReadText(const QString &text)
{
    const int m = NcanListFile::readWriteWords().meaning(text);
    if (m >= 0)
        return m == 1;
    return text.contains(QCoreApplication::translate("FormSendNCANMsg", "读"));
}

bool rowRecord(const QStringList &fields, quint8 breakBits, NCAN_MSG *out, QString *error)
{
    if (fields.size() < kFields - 1) {
        if (error)
            *error = tr("行数据不完整");
        return false;
    }
    bool ok = false;
    const qint64 count = number(fields.at(8), &ok);
    if (!ok || count < 1 || count > kMaxRowCount) {
        if (error)
            *error = tr("发送次数必须在1到255之间：%1").arg(fields.at(8));
        return false;
    }
    const QString dataProblem = HexField::problemOf(fields.at(6));
    if (!dataProblem.isEmpty()) {
        if (error)
            *error = dataProblem;
        return false;
    }
    const qint64 addr = number(fields.at(2), &ok);
    const qint64 cmd = number(fields.at(3), &ok);
    const qint64 dlt = number(fields.at(4), &ok);
    const qint64 dlen = number(fields.at(5), &ok);
    const qint64 period = number(fields.at(7), &ok);
    *out = singleRecord(isReadText(fields.at(1)), int(qBound<qint64>(0, addr, 63)), int(qBound<qint64>(0, cmd, 63)),
                        int(qBound<qint64>(0, dlt, 1)), int(qBound<qint64>(0, dlen, 15)), fields.at(6),
                        ok ? period : 0, breakBits);
    out->TimeStampHigh = quint8(count);
    return true;
}

ListBuild listRecords(const QList<QStringList> &rows, quint8 breakBits)
{
    return buildSendRecordList<NCAN_MSG>(
        rows, kMaxListRows,
        [breakBits](const QStringList &row, NCAN_MSG *m, QString *error) {
            return rowRecord(row, breakBits, m, error);
        },
        [](const NCAN_MSG &m) { return qint64(m.TimeStamp) * m.TimeStampHigh; });
}

qint64 durationMs(qint64 passUs, qint64 passes)
{
    return sendDurationMs(passUs, passes);
}

} // namespace NcanSendRecords
