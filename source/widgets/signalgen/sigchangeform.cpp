/*
 * Builds the common part of the pattern forms and picks the class for a change type. A derived
 * constructor adds its rows and limit rows and then calls finishSetup(), which connects the slots
 * and settles the limits. From then on an edit runs a slot that stores the value and emits
 * valueChanged(), and a receiver can call parameters() for a fresh snapshot. Object names tie it
 * together: they select the slots to connect and serve as keys in the stored entries.
 */
#include "sigchangeform.h"

#include "formsigchangeequaldiff.h"
#include "formsigchangeequalratio.h"
#include "formsigchangerandom.h"
#include "formsigchangesin.h"
#include "formsigchangesquare.h"
#include "formsigchangetrianglewave.h"
#include "formsigchangeuserdata.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTextEdit>

SigChangeForm *SigChangeForm::create(int changeType, double min, double max, QWidget *parent)
{
    switch (changeType) {
    case SigGen::EqualDiff:
        return new FormSigChangeEqualDiff(min, max, parent);
    case SigGen::EqualRatio:
        return new FormSigChangeEqualRatio(min, max, parent);
    case SigGen::Sine:
        return new FormSigChangeSin(min, max, parent);
    case SigGen::Triangle:
        return new FormSigChangeTriangleWave(min, max, parent);
    case SigGen::Square:
        return new FormSigChangeSquare(min, max, parent);
    case SigGen::Random:
        return new FormSigChangeRandom(min, max, parent);
    case SigGen::UserData:
        return new FormSigChangeUserData(min, max, parent);
    // Callers must expect null here, as for type 0, which has no form.
    default:
        return nullptr;
    }
}

SigChangeForm::SigChangeForm(int labelMinWidth, QWidget *parent)
    : QWidget(parent)
    , gridLayout(new QGridLayout(this))
    , m_labelMinWidth(labelMinWidth)
{
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(0, 0, 0, 0);
    setWindowTitle(QStringLiteral("Form"));
}

SigGen::Params SigChangeForm::parameters() const
{
    SigGen::Params p;
    p.type = changeType();
    p.minValue = minValue;
    p.maxValue = maxValue;
    // Comes after the common fields; a field that the pattern does not set keeps the default of
    // SigGen::Params.
    fillParameters(p);
    return p;
}

QString SigChangeForm::getDescription(bool withValues) const
{
    return SigGen::description(parameters(), withValues);
}

QHBoxLayout *SigChangeForm::addRow(int row, const QString &label, QWidget *editor)
{
    auto *line = new QHBoxLayout;
    auto *text = new QLabel(label, this);
    // Each row is a layout of its own, so the grid does not line up the editors; a shared minimum
    // label width does.
    text->setMinimumWidth(m_labelMinWidth);
    line->addWidget(text);
    line->addWidget(editor);
    gridLayout->addLayout(line, row, 0);
    return line;
}

QDoubleSpinBox *SigChangeForm::addDoubleRow(int row, const QString &label, const char *objectName, double lo,
                                            double hi, int decimals, double value)
{
    auto *box = new QDoubleSpinBox(this);
    box->setObjectName(QLatin1String(objectName));
    // Decimals come first because the range is rounded to them, and the range precedes the value
    // because a new box ends at 99.99 and would clip a larger one.
    box->setDecimals(decimals);
    box->setRange(lo, hi);
    box->setValue(value);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    addRow(row, label, box);
    return box;
}

QSpinBox *SigChangeForm::addIntRow(int row, const QString &label, const char *objectName, int lo, int hi, int value)
{
    auto *box = new QSpinBox(this);
    box->setObjectName(QLatin1String(objectName));
    box->setRange(lo, hi);
    box->setValue(value);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    addRow(row, label, box);
    return box;
}

void SigChangeForm::addLimitRows(int maxRow, const QString &maxLabel, int minRow, const QString &minLabel)
{
    doubleSpinBoxMax = new QDoubleSpinBox(this);
    doubleSpinBoxMax->setObjectName(QStringLiteral("doubleSpinBoxMax"));
    doubleSpinBoxMax->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    doubleSpinBoxMin = new QDoubleSpinBox(this);
    doubleSpinBoxMin->setObjectName(QStringLiteral("doubleSpinBoxMin"));
    doubleSpinBoxMin->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The rows are added from top to bottom, whichever limit the form puts first.
    if (maxRow < minRow) {
        addRow(maxRow, maxLabel, doubleSpinBoxMax);
        addRow(minRow, minLabel, doubleSpinBoxMin);
    } else {
        addRow(minRow, minLabel, doubleSpinBoxMin);
        addRow(maxRow, maxLabel, doubleSpinBoxMax);
    }
}

void SigChangeForm::finishSetup(double min, double max)
{
    // Must be reached from the derived constructor's body: only there does the object already
    // report the derived class's slots and use its limitsChanged(), and only there do its rows
    // exist.
    QMetaObject::connectSlotsByName(this);
    minValue = min;
    maxValue = max;
    // The limit boxes keep two decimals, so the range is rounded to them;
    // their slots store the limits they show.
    doubleSpinBoxMax->setRange(min, max);
    doubleSpinBoxMin->setRange(min, max);
    // The maximum goes first: its slot sets the ceiling of the minimum box, which could otherwise
    // still be too low for min.
    doubleSpinBoxMax->setValue(max);
    doubleSpinBoxMin->setValue(min);
    // Needed when no slot ran, because a box signals only a change. With max = 0.004 the box stays
    // at 0.00, and this line turns the stored 0.004 into 0.
    maxValue = doubleSpinBoxMax->value();
    minValue = doubleSpinBoxMin->value();
    limitsChanged();
}

void SigChangeForm::on_doubleSpinBoxMax_valueChanged(double value)
{
    // May push the minimum down: with limits 20 to 80, a new maximum of 10 sets the minimum box to
    // 10. Its slot then runs first, so receivers get two signals, and the second finds both limits
    // updated.
    doubleSpinBoxMin->setMaximum(value);
    maxValue = value;
    limitsChanged();
    emit valueChanged();
}

void SigChangeForm::on_doubleSpinBoxMin_valueChanged(double value)
{
    minValue = value;
    limitsChanged();
    emit valueChanged();
}

QStringList SigChangeForm::saveParams() const
{
    QStringList entries;
    for (const QDoubleSpinBox *box : findChildren<QDoubleSpinBox *>())
        entries << box->objectName() + QLatin1Char('=') + QString::number(box->value(), 'g', 12);
    for (const QSpinBox *box : findChildren<QSpinBox *>())
        entries << box->objectName() + QLatin1Char('=') + QString::number(box->value());
    for (const QTextEdit *edit : findChildren<QTextEdit *>()) {
        QString text = edit->toPlainText();
        text.remove(QLatin1Char('\r'));
        text.replace(QLatin1Char('\n'), QLatin1Char('|'));
        entries << edit->objectName() + QLatin1Char('=') + text;
    }
    return entries;
}

// Entries apply in list order, and a maximum has to precede its minimum: with a current maximum of
// 50, restoring minimum 60 before maximum 80 would clip it to 50.
void SigChangeForm::restoreParams(const QStringList &entries)
{
    for (const QString &entry : entries) {
        // Splits at the first "=", so a later one stays in the value.
        const int eq = entry.indexOf(QLatin1Char('='));
        if (eq < 1)
            continue;
        const QString name = entry.left(eq);
        // A value that is no number converts to 0, which the box then clips to its range. For a
        // text editor "1|2" becomes the two lines "1" and "2".
        const QString value = entry.mid(eq + 1);
        if (auto *d = findChild<QDoubleSpinBox *>(name))
            d->setValue(value.toDouble());
        else if (auto *s = findChild<QSpinBox *>(name))
            s->setValue(value.toInt());
        else if (auto *t = findChild<QTextEdit *>(name))
            t->setPlainText(QString(value).replace(QLatin1Char('|'), QLatin1Char('\n')));
    }
}
