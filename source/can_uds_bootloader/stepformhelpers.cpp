/*
 * Flattens a combo box into a list, comparing the typed text case-sensitively with the items.
 */
#include "stepformhelpers.h"

#include <QComboBox>

QStringList subServiceTexts(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    if (!list.contains(box->currentText()))
        list << box->currentText();
    return list;
}
