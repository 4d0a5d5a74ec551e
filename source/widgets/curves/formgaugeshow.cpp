/*
 * Shows a signal's physical value on a gauge whose range is fixed at construction from the
 * signal's description. New values are stored by takeResult() and reach the gauge at the next
 * refresh().
 */
#include "formgaugeshow.h"

#include "gaugecar.h"

#include <QGridLayout>

FormGaugeShow::FormGaugeShow(DEV_STATE devState, char canIndex, DBC_MESSAGE msg, DBC_SIGNAL sig, int protocolIndex,
                             int index, QWidget *parent)
    : FormSignalShow(devState, canIndex, msg, sig, protocolIndex, index, parent)
{
    buildForm();
    Value = 0.0;
    // gaugeCar is null until buildForm() has run, so all gauge setup has to follow it.
    gaugeCar->setRange(sig.Min, sig.Max);
    gaugeCar->setUnitStr(sig.Unit);
    gaugeCar->setCircleWidth(25);
    gaugeCar->setPrecision(2);
    startRefresh();
}

FormGaugeShow::FormGaugeShow(DEV_STATE devState, char linIndex, LDFDecoder::LIN_FRAME frame, LDFDecoder::LIN_SIGNAL sig,
                             int index, QWidget *parent)
    : FormSignalShow(devState, linIndex, frame, sig, index, parent)
{
    buildForm();
    Value = 0.0;
    // No unit is set here, unlike in the other constructor; it comes with the first result that
    // carries one.
    gaugeCar->setRange(sig.MinValue, sig.MaxValue);
    gaugeCar->setCircleWidth(25);
    gaugeCar->setPrecision(2);
    startRefresh();
}

void FormGaugeShow::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("FormGaugeShow"));
    resize(340, 334);
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gaugeCar = new GaugeCar(this);
    gaugeCar->setObjectName(QStringLiteral("gaugeCar"));
    gridLayout->addWidget(gaugeCar, 0, 0);
    QMetaObject::connectSlotsByName(this);
}

void FormGaugeShow::takeResult(uint64_t, double physical, const QString *unit)
{
    Value = physical;
    // A null unit means no change, so the last one stays. The unit goes to the gauge at once,
    // while the value waits for refresh().
    if (unit)
        gaugeCar->setUnitStr(*unit);
}

void FormGaugeShow::refresh()
{
    gaugeCar->setValue(Value);
}
