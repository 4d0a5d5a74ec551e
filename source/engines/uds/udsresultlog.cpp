#include "udsresultlog.h"

#include "canudssetting.h"
#include "helpers.h"
#include "udsanswer.h"

#include <QCoreApplication>
#include <QTime>

const QColor UdsResultLog::Black(0, 0, 0);
const QColor UdsResultLog::Red(255, 0, 0);
const QColor UdsResultLog::Blue(0, 0, 180);
const QColor UdsResultLog::Green(0, 128, 0);

namespace {

QString stamp(const QTime &time)
{
    return time.toString(QStringLiteral("[hh:mm:ss.zzz]"));
}

// The black head of a line: the time and the line's label, its pattern
// "请求：%1" holding the rest of the line (the coloured pieces after it).
QString head(const QTime &time, const char *labelPattern)
{
    const QString pattern = QCoreApplication::translate("FormCANUDS", labelPattern);
    const int rest = pattern.indexOf(QLatin1String("%1"));
    return stamp(time) + (rest >= 0 ? pattern.left(rest) : pattern);
}

QString byteHex(const QByteArray &b, int at)
{
    return at < b.size() ? QStringLiteral("%1").arg(uint8_t(b.at(at)), 2, 16, QLatin1Char('0')).toUpper() : QString();
}

// DATA= and, when asked, [text] of the bytes after the first.
void appendData(UdsResultLog::Line &line, const QByteArray &bytes, bool showStr, const QColor &color)
{
    const QByteArray rest = bytes.mid(1);
    line.append({QStringLiteral("DATA=%1").arg(bytesToHex(rest)), color});
    if (showStr)
        line.append({QStringLiteral("[%1]").arg(bytesToPrintable(reinterpret_cast<const quint8 *>(rest.constData()),
                                                                 rest.size())),
                     color});
}

} // namespace

QString UdsResultLog::statusText(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("No Error");
    case -98:
        return QStringLiteral("USB Error");
    case -99:
        return QStringLiteral("CAN Transmit Error");
    case -100:
    case -101:
    case -102:
        return QStringLiteral("Time Out");
    case -103:
        return QStringLiteral("Wrong SN");
    case -104:
        return QStringLiteral("Wrong FS");
    case -105:
        return QStringLiteral("Wrong PDU");
    case -106:
        return QStringLiteral("Unknown Error");
    case -107:
        return QStringLiteral("Buffer Overflow Error");
    case -108:
        return QStringLiteral("Other Error");
    default:
        return QString();
    }
}

QString UdsResultLog::text(const Line &line)
{
    QString out;
    for (const Piece &p : line)
        out += p.text;
    return out;
}

QList<UdsResultLog::Line> UdsResultLog::add(int reqStatus, int resStatus, const UDS_DATA &r, bool showStr,
                                            const QTime &time)
{
    QList<Line> lines;
    ++m_counters.tests;
    Line req;
    req.append({head(time, QT_TRANSLATE_NOOP("FormCANUDS", "请求：%1")), Black});
    if (reqStatus != 0) {
        req.append({statusText(reqStatus), Red});
        lines.append(req);
        return lines;
    }
    req.append({QStringLiteral("SID =%1 ").arg(byteHex(r.ReqData, 0)), Blue});
    appendData(req, r.ReqData, showStr, Green);
    lines.append(req);
    if (r.SuppressResp)
        return lines;

    Line res;
    res.append({head(time, QT_TRANSLATE_NOOP("FormCANUDS", "响应：%1")), Black});
    if (resStatus <= 0) {
        res.append({statusText(resStatus), Red});
        ++m_counters.notPassed;
    } else {
        res.append({QStringLiteral("RSID=%1 ").arg(byteHex(r.ResData, 0)), Blue});
        QColor color = Green;
        if (r.CheckResp && UdsAnswer::passesCheck(r.ReqData, r.ResData, r.CheckData)) {
            ++m_counters.passed;
        } else if (r.CheckResp) {
            ++m_counters.notPassed;
            color = Red;
        } else {
            ++m_counters.unchecked;
        }
        appendData(res, r.ResData, showStr, color);
    }
    lines.append(res);
    return lines;
}

UdsResultLog::Line UdsResultLog::notice(const QString &message, const QTime &time)
{
    return Line{{stamp(time), Black}, {message, Red}};
}
