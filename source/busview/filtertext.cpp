#include "filtertext.h"

#include <QRegularExpression>
#include <QStringList>

namespace FilterText {

bool parseHexList(const QString &text, uint maxValue, int maxCount, QVector<uint> &values, QString &bad)
{
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (maxCount >= 0 && parts.size() > maxCount) {
        bad = parts.at(maxCount);
        return false;
    }
    QVector<uint> out;
    out.reserve(parts.size());
    for (const QString &part : parts) {
        bool ok = false;
        const qulonglong v = part.toULongLong(&ok, 16);
        if (!ok || v > maxValue) {
            bad = part;
            return false;
        }
        out.append(uint(v));
    }
    values = out;
    return true;
}

QString hexListText(const QVector<uint> &values, int width)
{
    QStringList texts;
    for (uint v : values)
        texts << QStringLiteral("%1").arg(v, width, 16, QLatin1Char('0')).toUpper();
    return texts.join(QLatin1Char(' '));
}

} // namespace FilterText
