/*
 * Builds a form with just the two limit rows, minimum on top, and adds nothing to the snapshot
 * that the base fills.
 */
#include "formsigchangerandom.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QSpinBox>

FormSigChangeRandom::FormSigChangeRandom(double min, double max, QWidget *parent)
    : SigChangeForm(0, parent)
{
    setObjectName(QStringLiteral("FormSigChangeRandom"));
    resize(400, 50);
    addLimitRows(1, tr("最大值："), 0, tr("最小值："));
    finishSetup(min, max);
}

void FormSigChangeRandom::fillParameters(SigGen::Params &p) const
{
    Q_UNUSED(p)
}
