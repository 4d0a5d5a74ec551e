#ifndef TRACEDISPLAYFORM_H
#define TRACEDISPLAYFORM_H

#include "tracedisplaysetting.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QIcon>
#include <QList>
#include <QPixmap>

// The display-setting dialogs of every bus's trace view: their forms show
// and take the common fields of a display setting (tracedisplaysetting.h),
// on any dialog form with the usual widget names (comboBoxGetMsgColor, ...).
namespace TraceDisplaySetting {

template <class Ui>
QList<QComboBox *> colorLists(Ui *ui)
{
    return {ui->comboBoxGetMsgColor,      ui->comboBoxSendMsgColor,  ui->comboBoxGetMsgBackColor,
            ui->comboBoxSendMsgBackColor, ui->comboBoxErrorMsgColor, ui->comboBoxErrorMsgBackColor};
}

template <class S>
QList<qint32 *> colorFields(S &d)
{
    return {&d.GetMsgColorIndex,      &d.SendMsgColorIndex,  &d.GetMsgBackColorIndex,
            &d.SendMsgBackColorIndex, &d.ErrorMsgColorIndex, &d.ErrorMsgBackColorIndex};
}

// Fills a dialog's form from the record: each colour list gets one swatch
// per named colour, as wide as the list is now and 18 pixels high (item i is
// colour index i); the lists, formats and the mask boxes (bit i = box i)
// show the record. An index outside a list shows no selection.
template <class Ui, class S>
void showInForm(Ui *ui, S d, const QList<QCheckBox *> &maskBoxes)
{
    const QStringList names = QColor::colorNames();
    const QList<QComboBox *> lists = colorLists(ui);
    const QList<qint32 *> fields = colorFields(d);
    for (int i = 0; i < lists.size(); ++i) {
        QComboBox *box = lists.at(i);
        const QSize size(qMax(1, box->width()), 18);
        for (const QString &name : names) {
            QPixmap swatch(size);
            swatch.fill(QColor(name));
            box->addItem(QIcon(swatch), QString());
        }
        box->setIconSize(size);
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        box->setCurrentIndex(*fields.at(i));
    }
    ui->comboBoxTimestampFormat->setCurrentIndex(d.TimeFormat);
    ui->comboBoxDataShowFormat->setCurrentIndex(d.DataShowFormat);
    for (int bit = 0; bit < maskBoxes.size(); ++bit)
        maskBoxes.at(bit)->setChecked(d.ShowMask & (1u << bit));
}

// Takes the form's choices into the record: mask bits of the boxes (other
// bits kept), colours and formats; a list without a selection keeps the
// stored value.
template <class Ui, class S>
void takeFromForm(Ui *ui, S &d, const QList<QCheckBox *> &maskBoxes)
{
    for (int bit = 0; bit < maskBoxes.size(); ++bit) {
        if (maskBoxes.at(bit)->isChecked())
            d.ShowMask |= (1u << bit);
        else
            d.ShowMask &= ~(1u << bit);
    }
    auto pick = [](const QComboBox *box, qint32 &field) {
        if (box->currentIndex() >= 0)
            field = box->currentIndex();
    };
    const QList<QComboBox *> lists = colorLists(ui);
    const QList<qint32 *> fields = colorFields(d);
    for (int i = 0; i < lists.size(); ++i)
        pick(lists.at(i), *fields.at(i));
    pick(ui->comboBoxTimestampFormat, d.TimeFormat);
    pick(ui->comboBoxDataShowFormat, d.DataShowFormat);
}

} // namespace TraceDisplaySetting

#endif // TRACEDISPLAYFORM_H
