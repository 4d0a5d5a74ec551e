#include "viewentry.h"

namespace ViewEntry {

namespace {
QString handleText(int handle)
{
    return QString::number(quint32(handle), 16).toUpper().rightJustified(8, QLatin1Char('0'));
}
} // namespace

QString channelText(const QString &model, int handle, const char *bus, int channel)
{
    return model + QStringLiteral("-[%1][%2%3]").arg(handleText(handle), QLatin1String(bus)).arg(channel + 1);
}

QString allChannelsText(const QString &model, int handle, const char *bus)
{
    return model + QStringLiteral("-[%1][%2-ALL]").arg(handleText(handle), QLatin1String(bus));
}

bool parse(const QString &text, const char *bus, int *handle, quint8 *channel)
{
    if (text.size() <= 8)
        return false;
    // The model text comes from the adapter and may hold brackets itself:
    // the handle is the bracket right before the bus's.
    const QString busMark = QStringLiteral("][") + QLatin1String(bus);
    const int close = text.lastIndexOf(busMark);
    if (close < 0)
        return false;
    const int open = text.lastIndexOf(QLatin1Char('['), close);
    if (open < 0)
        return false;
    bool ok = false;
    const quint32 h = text.mid(open + 1, close - open - 1).toUInt(&ok, 16);
    if (!ok)
        return false;
    const int at = close + busMark.size();
    quint8 ch = 255;
    if (!text.midRef(at).startsWith(QLatin1String("-ALL"))) {
        if (at >= text.size() || !text.at(at).isDigit())
            return false;
        const int n = text.at(at).digitValue();
        if (n < 1)
            return false;
        ch = quint8(n - 1);
    }
    *handle = int(h);
    *channel = ch;
    return true;
}

} // namespace ViewEntry
