#ifndef TRACEDISPLAYSETTING_H
#define TRACEDISPLAYSETTING_H

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSettings>
#include <QString>
#include <QStringList>

// What the display settings of every bus's trace view have in common: a
// column mask, text and background colours of received, sent and error rows
// (positions in QColor::colorNames()), a time format and a data format, kept
// in the settings file under "<Bus>Setting/DisplaySetting/". The record types
// (CAN_DISPLAY_SETTING, LIN_DISPLAY_SETTING, ...) stay the buses' own; these
// helpers work on any record with those member names, and on any dialog form
// with the usual widget names (comboBoxGetMsgColor, ...).
namespace TraceDisplaySetting {

inline qint32 readNumber(QSettings &s, const QString &key, qint32 def)
{
    bool ok = false;
    const uint v = s.value(key, uint(def)).toUInt(&ok);
    return ok ? qint32(v) : def;
}

// Reads the common fields under `prefix` (ending in "/"); a missing or
// unreadable key keeps the record's value.
template <class S>
void read(QSettings &s, const QString &prefix, S &d)
{
    d.ShowMask = quint32(readNumber(s, prefix + QLatin1String("ShowMask"), qint32(d.ShowMask)));
    d.GetMsgColorIndex = readNumber(s, prefix + QLatin1String("GetMsgColorIndex"), d.GetMsgColorIndex);
    d.SendMsgColorIndex = readNumber(s, prefix + QLatin1String("SendMsgColorIndex"), d.SendMsgColorIndex);
    d.GetMsgBackColorIndex = readNumber(s, prefix + QLatin1String("GetMsgBackColorIndex"), d.GetMsgBackColorIndex);
    d.SendMsgBackColorIndex = readNumber(s, prefix + QLatin1String("SendMsgBackColorIndex"), d.SendMsgBackColorIndex);
    d.ErrorMsgColorIndex = readNumber(s, prefix + QLatin1String("ErrorMsgColorIndex"), d.ErrorMsgColorIndex);
    d.ErrorMsgBackColorIndex =
        readNumber(s, prefix + QLatin1String("ErrorMsgBackColorIndex"), d.ErrorMsgBackColorIndex);
    d.TimeFormat = readNumber(s, prefix + QLatin1String("TimeFormat"), d.TimeFormat);
    d.DataShowFormat = readNumber(s, prefix + QLatin1String("DataShowFormat"), d.DataShowFormat);
}

// Writes the common fields (the mask unsigned, the others signed).
template <class S>
void write(QSettings &s, const QString &prefix, const S &d)
{
    s.setValue(prefix + QLatin1String("ShowMask"), d.ShowMask);
    s.setValue(prefix + QLatin1String("GetMsgColorIndex"), d.GetMsgColorIndex);
    s.setValue(prefix + QLatin1String("SendMsgColorIndex"), d.SendMsgColorIndex);
    s.setValue(prefix + QLatin1String("GetMsgBackColorIndex"), d.GetMsgBackColorIndex);
    s.setValue(prefix + QLatin1String("SendMsgBackColorIndex"), d.SendMsgBackColorIndex);
    s.setValue(prefix + QLatin1String("ErrorMsgColorIndex"), d.ErrorMsgColorIndex);
    s.setValue(prefix + QLatin1String("ErrorMsgBackColorIndex"), d.ErrorMsgBackColorIndex);
    s.setValue(prefix + QLatin1String("TimeFormat"), d.TimeFormat);
    s.setValue(prefix + QLatin1String("DataShowFormat"), d.DataShowFormat);
}

// The colour of a position in QColor::colorNames(); invalid out of range.
inline QColor colorAt(int index)
{
    static const QStringList names = QColor::colorNames();
    if (index < 0 || index >= names.size())
        return QColor();
    return QColor(names.at(index));
}

// The colour of a colour index, or that of `fallback` when the index is not
// a position of QColor::colorNames().
inline QColor colorOr(int index, int fallback)
{
    const QColor c = colorAt(index);
    return c.isValid() ? c : colorAt(fallback);
}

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

#endif // TRACEDISPLAYSETTING_H
