#include "linudsresultlog.h"

#include "helpers.h"
#include "udsanswer.h"

#include <QDateTime>

namespace {

QString hexText(const QByteArray &d)
{
    return bytesToHexText(reinterpret_cast<const quint8 *>(d.constData()), d.size(), 2);
}

} // namespace

UdsResultLog::Line LinUdsResultLog::add(int status, const LIN_UDS_MSG &msg, bool showStr, RequestData requestData)
{
    UdsResultLog::Line line;
    const QString time = QDateTime::fromMSecsSinceEpoch(msg.TimeStamp).toString(QStringLiteral("hh:mm:ss.zzz"));
    line << UdsResultLog::Piece{QStringLiteral("[%1]").arg(time) + (msg.IsRequest ? tr("请求:") : tr("应答:")),
                                UdsResultLog::Black};
    if (msg.IsRequest) {
        ++m_counters.tests;
        m_request = msg.Data; // what the following response answers
    }
    if (status < 0) {
        line << UdsResultLog::Piece{udsResultText(status), UdsResultLog::Red};
        if (!msg.IsRequest && msg.CheckResponse)
            ++m_counters.notPassed;
        return line;
    }
    QString prefix = msg.IsRequest ? QStringLiteral("SID =") : QStringLiteral("RSID=");
    if (!msg.Data.isEmpty())
        prefix += QStringLiteral("%1 ").arg(uint8_t(msg.Data.at(0)), 2, 16, QLatin1Char('0')).toUpper();
    QString data = QStringLiteral("DATA=");
    if (msg.Data.size() >= 2) {
        const QByteArray rest = msg.Data.mid(1);
        data += hexText(rest);
        if (showStr)
            data += QLatin1Char('[')
                    + bytesToPrintable(reinterpret_cast<const quint8 *>(rest.constData()), rest.size())
                    + QLatin1Char(']');
    }
    QColor dataColour = UdsResultLog::Green;
    if (msg.IsRequest) {
        if (requestData == RequestData::Blue)
            dataColour = UdsResultLog::Blue;
    } else if (msg.CheckResponse) {
        const bool equal = UdsAnswer::passesCheck(m_request, msg.Data, msg.ExpectedResponse);
        ++(equal ? m_counters.passed : m_counters.notPassed);
        dataColour = equal ? UdsResultLog::Green : UdsResultLog::Red;
    } else {
        ++m_counters.unchecked;
    }
    line << UdsResultLog::Piece{prefix, UdsResultLog::Blue} << UdsResultLog::Piece{data, dataColour};
    return line;
}
