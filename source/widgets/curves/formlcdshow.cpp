/*
 * Shows a signal's physical value as LCD digits with a unit label that disappears when there is no
 * unit. takeResult() stores the value and unit, and refresh() formats them, updates the label and,
 * once, fits the window to the content.
 */
#include "formlcdshow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QMdiSubWindow>

FormLCDShow::FormLCDShow(DEV_STATE devState, char canIndex, DBC_MESSAGE msg, DBC_SIGNAL sig, int protocolIndex,
                         int index, QWidget *parent)
    : FormSignalShow(devState, canIndex, msg, sig, protocolIndex, index, parent)
{
    buildForm();
    Value = 0.0;
    ValueArrived = false;
    sizeAdjusted = false;
    UnitText = sig.Unit.trimmed();
    showUnit(UnitText);
    lcdNumber->display(0);
    startRefresh();
}

FormLCDShow::FormLCDShow(DEV_STATE devState, char linIndex, LDFDecoder::LIN_FRAME frame, LDFDecoder::LIN_SIGNAL sig,
                         int index, QWidget *parent)
    : FormSignalShow(devState, linIndex, frame, sig, index, parent)
{
    buildForm();
    Value = 0.0;
    ValueArrived = false;
    sizeAdjusted = false;
    // The unit comes from the first physical value entry; an empty list means no unit, and first()
    // must not be called on it.
    UnitText = sig.PhysicalValues.isEmpty() ? QString() : sig.PhysicalValues.first().Unit.trimmed();
    showUnit(UnitText);
    lcdNumber->display(0);
    startRefresh();
}

void FormLCDShow::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("FormLCDShow"));
    resize(370, 108);
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    lcdNumber = new QLCDNumber(this);
    lcdNumber->setObjectName(QStringLiteral("lcdNumber"));
    lcdNumber->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    lcdNumber->setLayoutDirection(Qt::LeftToRight);
    labelUnit = new QLabel(this);
    labelUnit->setObjectName(QStringLiteral("labelUnit"));
    labelUnit->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    horizontalLayout->addWidget(lcdNumber);
    horizontalLayout->addWidget(labelUnit);
    gridLayout->addLayout(horizontalLayout, 0, 0);
    QMetaObject::connectSlotsByName(this);
}

void FormLCDShow::showUnit(const QString &unit)
{
    // Setting the text only when it differs spares a needless label update at each refresh.
    if (labelUnit->text() != unit)
        labelUnit->setText(unit);
    labelUnit->setVisible(!unit.isEmpty());
}

// Five digits without a unit give 48 * 5 + 24 = 264 wide and int(73.92) = 73 high. With a unit
// hinting 30 pixels the width is 240 + 30 + 40 = 310 and the height 86.
QSize FormLCDShow::autoSize(int digits, bool hasUnit, int unitHintWidth)
{
    const int width = hasUnit ? 48 * digits + unitHintWidth + 40 : 48 * digits + 24;
    const int height = qMin(140, int(0.28 * width));
    return QSize(width, height);
}

void FormLCDShow::takeResult(uint64_t, double physical, const QString *unit)
{
    Value = physical;
    if (unit)
        UnitText = *unit;
    ValueArrived = true;
}

void FormLCDShow::refresh()
{
    const QString text = QString::number(Value, 'g', 6);
    // The text serves only to count places, including sign and decimal point: -1234.56 needs 8,
    // while 12.5 has 4 and is raised to 5.
    const int digits = qMax(5, text.size());
    lcdNumber->setDigitCount(digits);
    lcdNumber->display(Value);
    const QString unit = UnitText.trimmed();
    // The label must hold the new unit before its size hint is read below.
    showUnit(unit);
    // Waiting for a real value keeps the initial 0 from deciding the size. Inside an MDI
    // sub-window the outer window is resized instead, 23 pixels higher than the computed size: 264
    // by 73 becomes 264 by 96.
    if (!sizeAdjusted && ValueArrived) {
        const QSize size = autoSize(digits, !unit.isEmpty(), labelUnit->sizeHint().width());
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->resize(size.width(), size.height() + 23);
        else
            resize(size);
        sizeAdjusted = true;
    }
}
