#include "eucansendrecords.h"

#include "helpers.h"
#include "hexfield.h"

#include <QCoreApplication>

#include <cstring>

namespace EucanSendRecords {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("EucanSendRecords", text);
}

qint64 number(const QString &text, bool *ok)
{
    return text.trimmed().toLongLong(ok, 10);
}

} // namespace

EUCAN_MSG singleRecord(int cmd, int memAddr, int devAddr, int dlc, const QString &dataText, qint64 periodUs,
                       quint8 breakBits)
{
    EUCAN_MSG m;
    std::memset(&m, 0, sizeof m);
    m.FrameTimeUs = qint32(qBound<qint64>(0, periodUs, 0x7FFFFFFF));
    m.Cmd = quint8(qBound(0, cmd, 3));
    m.SendTimes = 1;
    m.BreakBits = breakBits;
    m.DLC = quint8(qBound(0, dlc, 15));
    m.MemAddr = quint8(qBound(0, memAddr, 255));
    m.DevAddr = quint8(qBound(0, devAddr, 31));
    const QVector<quint8> data = hexTextToBytes(dataText, kMaxData);
    if (!data.isEmpty())
        std::memcpy(m.Data, data.constData(), size_t(qMin(data.size(), kMaxData)));
    return m;
}

bool rowRecord(const QStringList &fields, quint8 breakBits, EUCAN_MSG *out, QString *error)
{
    if (fields.size() < kFields - 1) {
        if (error)
            *error = tr("行数据不完整");
        return false;
    }
    bool ok = false;
    const qint64 cmd = number(fields.at(1), &ok);
    if (!ok || cmd < 0 || cmd > 3) {
        if (error)
            *error = tr("未选择命令");
        return false;
    }
    const qint64 count = number(fields.at(7), &ok);
    if (!ok || count < 1 || count > kMaxRowCount) {
        if (error)
            *error = tr("发送次数必须在1到65535之间：%1").arg(fields.at(7));
        return false;
    }
    const QString dataProblem = HexField::problemOf(fields.at(5));
    if (!dataProblem.isEmpty()) {
        if (error)
            *error = dataProblem;
        return false;
    }
    const qint64 mem = number(fields.at(2), &ok);
    const qint64 dev = number(fields.at(3), &ok);
    const qint64 length = number(fields.at(4), &ok);
    const qint64 period = number(fields.at(6), &ok);
    *out = singleRecord(int(cmd), int(qBound<qint64>(0, mem, 255)), int(qBound<qint64>(0, dev, 31)),
                        int(qBound<qint64>(1, length, 16) - 1), fields.at(5), ok ? period : 0, breakBits);
    out->SendTimes = quint16(count);
    return true;
}

ListBuild listRecords(const QList<QStringList> &rows, quint8 breakBits)
{
    return buildSendRecordList<EUCAN_MSG>(
        rows, kMaxListRows,
        [breakBits](const QStringList &row, EUCAN_MSG *m, QString *error) {
            return rowRecord(row, breakBits, m, error);
        },
        [](const EUCAN_MSG &m) { return qint64(m.FrameTimeUs) * m.SendTimes; });
}

qint64 durationMs(qint64 passUs, qint64 passes)
{
    return sendDurationMs(passUs, passes);
}

} // namespace EucanSendRecords
