#include "listactions.h"

namespace ListActions {

bool isChecked(const QStringList &row)
{
    return !row.isEmpty() && !row.first().isEmpty() && row.first() != QLatin1String("0");
}

QList<QStringList> moveCheckedUp(QList<QStringList> rows)
{
    for (int i = 0; i + 1 < rows.size(); ++i) {
        if (!isChecked(rows.at(i)) && isChecked(rows.at(i + 1)))
            rows.swapItemsAt(i, i + 1);
    }
    return rows;
}

QList<QStringList> moveCheckedDown(QList<QStringList> rows)
{
    for (int i = rows.size() - 1; i >= 1; --i) {
        if (!isChecked(rows.at(i)) && isChecked(rows.at(i - 1)))
            rows.swapItemsAt(i, i - 1);
    }
    return rows;
}

QList<QStringList> removeChecked(const QList<QStringList> &rows)
{
    QList<QStringList> kept;
    for (const QStringList &r : rows) {
        if (!isChecked(r))
            kept << r;
    }
    return kept;
}

} // namespace ListActions
