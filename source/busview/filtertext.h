#ifndef FILTERTEXT_H
#define FILTERTEXT_H

#include <QString>
#include <QVector>

// The hexadecimal lists users type into the software-filter dialogs
// ("10 11 1F"): blank-separated parts, each a hexadecimal number.
namespace FilterText {

// Reads the parts of `text` into `values`. False when a part is not a
// hexadecimal number of at most maxValue, or when there are more than
// maxCount parts (maxCount < 0: no limit); `bad` then names the offending
// part (the first one too many) and `values` is unchanged.
bool parseHexList(const QString &text, uint maxValue, int maxCount, QVector<uint> &values, QString &bad);
// Upper-case hexadecimal numbers joined by single blanks; `width` pads each
// with zeros (0: no padding).
QString hexListText(const QVector<uint> &values, int width);

// The identifier rows of a filter dialog form (labelFilterType,
// lineEditIDList for a list; labelMinID, spinBoxMinID, labelMaxID,
// spinBoxMaxID for a range): shows the one, hides the other.
template <class Ui>
void showIdRows(Ui *ui, bool listMode)
{
    ui->labelFilterType->setVisible(listMode);
    ui->lineEditIDList->setVisible(listMode);
    ui->labelMinID->setVisible(!listMode);
    ui->spinBoxMinID->setVisible(!listMode);
    ui->labelMaxID->setVisible(!listMode);
    ui->spinBoxMaxID->setVisible(!listMode);
}

} // namespace FilterText

#endif // FILTERTEXT_H
