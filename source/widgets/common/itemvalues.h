#ifndef ITEMVALUES_H
#define ITEMVALUES_H

#include <QComboBox>
#include <QStringList>
#include <initializer_list>

// A box whose entries stand for numbers (rates, lengths, sizes, speeds)
// keeps each entry's number as the item's data; the value is read from
// there (currentData()), never parsed back out of the shown text.
namespace ItemValues {

// Adds one entry per value, shown as its decimal text.
inline void addNumbers(QComboBox *box, std::initializer_list<int> values)
{
    for (const int v : values)
        box->addItem(QString::number(v), v);
}

// Adds the entries written as numbers (a list of lengths or speeds), each
// keeping the number it was written from.
inline void addNumbers(QComboBox *box, const QStringList &numbers)
{
    for (const QString &n : numbers)
        box->addItem(n, n.contains(QLatin1Char('.')) ? QVariant(n.toDouble()) : QVariant(n.toInt()));
}

// The entries a form file lists as numbers: each item keeps the number its
// entry was written as. An entry that is no number keeps no value.
inline void keepNumbers(QComboBox *box)
{
    for (int i = 0; i < box->count(); ++i) {
        bool ok = false;
        const int v = box->itemText(i).toInt(&ok);
        box->setItemData(i, ok ? QVariant(v) : QVariant());
    }
}

} // namespace ItemValues

#endif // ITEMVALUES_H
