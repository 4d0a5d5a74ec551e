/*
 * Works on the children present at the time of the call, with their current texts and fonts.
 */
#include "textfit.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>

namespace TextFit {

void keepTextsWhole(QWidget *root)
{
    if (!root)
        return;
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (label->wordWrap() || label->text().isEmpty() || label->text().contains(QLatin1Char('\n'))
            || !label->pixmap(Qt::ReturnByValue).isNull())
            continue;
        // An unset indent is -1: a text 80 wide without margin or frame needs 80 - 1 + 2 = 81.
        const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin()
            + 2 * label->frameWidth() + label->indent() + 2;
        // A larger minimum set elsewhere stays.
        if (label->minimumWidth() < needed)
            label->setMinimumWidth(needed);
    }
    for (QComboBox *box : root->findChildren<QComboBox *>()) {
        if (box->objectName().startsWith(QLatin1String("comboBoxDev")))
            box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
}

} // namespace TextFit
