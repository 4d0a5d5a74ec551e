/*
 * Shows a signal as a lamp, splitting the work in two: takeResult() only records the on/off state,
 * and refresh() passes it to the lamp. If several results arrive between two refreshes, only the
 * last one is seen. Both constructors build the lamp before anything uses it and start the refresh
 * last.
 */
#include "formboolshow.h"

#include "colorchooser.h"
#include "lightbutton.h"
#include "logfile.h"

#include <QDebug>
#include <QGridLayout>
#include <QPointer>

FormBoolShow::FormBoolShow(DEV_STATE devState, char canIndex, DBC_MESSAGE msg, DBC_SIGNAL sig, int protocolIndex,
                           int index, QWidget *parent)
    : FormSignalShow(devState, canIndex, msg, sig, protocolIndex, index, parent)
{
    buildForm();
    lightButton->setGray();
    startRefresh();
}

FormBoolShow::FormBoolShow(DEV_STATE devState, char linIndex, LDFDecoder::LIN_FRAME frame, LDFDecoder::LIN_SIGNAL sig,
                           int index, QWidget *parent)
    : FormSignalShow(devState, linIndex, frame, sig, index, parent)
{
    buildForm();
    lightButton->setGray();
    startRefresh();
}

// The lamp's object name must stay "lightButton", as connectSlotsByName() uses it to find
// on_lightButton_clicked().
void FormBoolShow::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("FormBoolShow"));
    resize(211, 206);
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(0, 0, 0, 0);
    lightButton = new LightButton(this);
    lightButton->setObjectName(QStringLiteral("lightButton"));
    lightButton->setProperty("text", QString());
    gridLayout->addWidget(lightButton, 0, 0);
    QMetaObject::connectSlotsByName(this);
}

void FormBoolShow::takeResult(uint64_t raw, double, const QString *)
{
    // Any nonzero raw value lights the lamp, so 2 counts the same as 1; the physical value is
    // ignored.
    LampState = raw != 0;
}

void FormBoolShow::refresh()
{
    lightButton->setActivatedState(LampState);
}

void FormBoolShow::on_lightButton_clicked()
{
    qCDebug(logWindow) << "lightButton clicked";
    QPointer<FormBoolShow> self(this);
    const QColor chosen = ColorChooser::getColor(lightButton->getActivatedColor(), this, tr("选择新颜色"));
    // The dialog runs an event loop: the window may have been closed.
    if (self && chosen.isValid())
        lightButton->setActivatedColor(chosen);
}
