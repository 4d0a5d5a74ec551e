// The duty-cycle patterns of the PWM output dialog: the pattern area, one
// period of values and its plot, and the change thread.
#include "dialogpwm.h"
#include "logfile.h"

#include "formsigchangesquare.h"
#include "formsigchangetrianglewave.h"
#include "prompter.h"
#include "pwmpattern.h"
#include "sigchangeform.h"
#include "sigchangelist.h"
#include "threadpwmchanged.h"

#include "qcustomplot.h"

#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

// Empties the parameter area from the front until takeAt() returns null, so an empty layout is
// fine too. A taken item belongs to the caller and is deleted here. The pointer to the form is
// cleared at the end, because the form was one of the widgets removed and the other methods test
// it for null.
void DialogPWM::clearChangeParaLayout()
{
    while (QLayoutItem *item = verticalLayoutChangeParameter->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            // Deferred to the event loop, so a form whose own signal is still being handled is not
            // destroyed under that handler.
            w->deleteLater();
        }
        delete item;
    }
    ChangeParaForm = nullptr;
}

// Swaps the parameter form to fit the chosen type, then recomputes the curve and, if an endless
// output runs, hands the curve to it. Index 0, or -1 from a box without a choice, means no pattern
// and ends the change thread.
void DialogPWM::on_comboBoxValueChangeType_currentIndexChanged(int index)
{
    const int type = index; // the entries are the change types in code order ("无变化" first)
    if (type <= 0) {
        clearChangeParaLayout();
        ValueChangeType = 0;
        lineEditChangeFormula->clear();
        stopChangeThread();
    } else {
        // Choosing the same type again keeps the existing form and the parameters entered in it.
        if (type != ValueChangeType || !ChangeParaForm) {
            clearChangeParaLayout();
            SigChangeForm *form = SigChangeForm::create(type, 0, 100, nullptr);
            if (auto *square = qobject_cast<FormSigChangeSquare *>(form))
                square->setCycle(spinBoxPeriod->value());
            else if (auto *triangle = qobject_cast<FormSigChangeTriangleWave *>(form))
                triangle->setCycle(spinBoxPeriod->value());
            // Connected after the cycle was set, so setting it cannot start a redraw while
            // ValueChangeType and ChangeParaForm still describe the previous pattern.
            connect(form, &SigChangeForm::valueChanged, this, &DialogPWM::on_ParameterValueChanged);
            ValueChangeType = type;
            ChangeParaForm = form;
            verticalLayoutChangeParameter->addWidget(form);
            form->show();
        }
        lineEditChangeFormula->setText(SigChangeList::describe(type, ChangeParaForm, false));
    }
    // Must come before the thread code below, which passes on the ChangeValues computed here.
    showChangeWave();
    if (type > 0 && isRunning() && spinBoxPulsesTime->value() == 0) {
        // A pattern chosen during an endless output plays at once.
        if (PWMChangedThread && PWMChangedThread->isRunning() && PWMChangedThread->runFlag())
            PWMChangedThread->setValueList(ChangeValues);
        else
            startChangeThread();
    }
}

void DialogPWM::on_ParameterValueChanged()
{
    showChangeWave();
}

void DialogPWM::on_spinBoxPeriod_valueChanged(int arg1)
{
    // An interval can be no longer than the period. With an interval of 50, a new period of 20
    // makes the spin box clamp the interval to 20 before the curve is computed.
    spinBoxTimeInterval->setMaximum(arg1);
    showChangeWave();
}

void DialogPWM::on_spinBoxTimeInterval_valueChanged(int)
{
    showChangeWave();
}

// Without a form the parameters keep their defaults. The type is taken from ValueChangeType in
// either case, whatever the form filled in.
SigGen::Params DialogPWM::patternParams() const
{
    SigGen::Params p;
    if (ChangeParaForm)
        p = ChangeParaForm->parameters();
    p.type = ValueChangeType;
    return p;
}

void DialogPWM::initChangeWavePlot()
{
    widgetWavePulse->addGraph();
    QPen pen(QColor(0, 146, 0), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    widgetWavePulse->graph(0)->setPen(pen);
    widgetWavePulse->graph(0)->setLineStyle(QCPGraph::lsStepRight);
    widgetWavePulse->legend->setVisible(false);
    widgetWavePulse->axisRect()->setRangeZoom(Qt::Horizontal | Qt::Vertical);
    widgetWavePulse->replot(QCustomPlot::rpQueuedReplot);
}

// Computes one period of duty values into ChangeKeys and ChangeValues and plots it. These values
// are also what the change thread plays, so this is more than a redraw. Without a pattern both
// lists are emptied and graph 0 is replaced by an empty one, so that index 0 stays valid for later
// calls.
void DialogPWM::showChangeWave()
{
    if (ValueChangeType == 0 || !ChangeParaForm || widgetWavePulse->graphCount() == 0) {
        ChangeValues.clear();
        ChangeKeys.clear();
        if (widgetWavePulse->graphCount() > 0)
            widgetWavePulse->removeGraph(0);
        widgetWavePulse->addGraph();
        widgetWavePulse->graph(0)->setPen(QPen(QColor(255, 146, 0), 3, Qt::SolidLine));
        widgetWavePulse->graph(0)->setLineStyle(QCPGraph::lsStepRight);
        widgetWavePulse->replot(QCustomPlot::rpQueuedReplot);
        return;
    }
    const PwmPattern::Curve c = PwmPattern::period(patternParams(), doubleSpinBoxPulse->value(), spinBoxPeriod->value(),
                                                   spinBoxTimeInterval->value(), *QRandomGenerator::global());
    ChangeKeys = c.keys;
    ChangeValues = c.values;
    // The last argument tells the plot that the keys are already in ascending order, which spares
    // it a sort.
    widgetWavePulse->graph(0)->setData(ChangeKeys, ChangeValues, true);
    if (!ChangeKeys.isEmpty())
        widgetWavePulse->xAxis->setRange(ChangeKeys.first() - 10, ChangeKeys.last() + 10);
    // A square pattern keeps the full scale, -10 to 110 with the margin. Other patterns are fitted
    // to their values: 20 to 80 gives an axis from 10 to 90.
    double lo = 0, hi = 100;
    if (ValueChangeType != SigGen::Square && !ChangeValues.isEmpty()) {
        lo = *std::min_element(ChangeValues.cbegin(), ChangeValues.cend());
        hi = *std::max_element(ChangeValues.cbegin(), ChangeValues.cend());
    }
    widgetWavePulse->yAxis->setRange(lo - 10, hi + 10);
    widgetWavePulse->replot(QCustomPlot::rpQueuedReplot);
}

void DialogPWM::startChangeThread()
{
    // The old thread ends first; only then does a new one drive the outputs.
    stopChangeThread();
    DEV_STATE device;
    // The thread drives the device and outputs of the current run, not whatever the channel box
    // shows now.
    device.DevHandle = m_runHandle;
    auto *thread = new ThreadPWMChanged(device, m_runMask, ChangeValues, PWMPrecision);
    PWMChangedThread = thread;
    // Only this thread's echoes count (one still on its way from an earlier
    // thread carries an older number).
    const int run = ++m_changeId;
    connect(
        thread, &ThreadPWMChanged::currentValue, this,
        [this, run](int handle, ushort mask, double value) {
            if (run == m_changeId)
                pulseValueChanged(handle, mask, value);
        },
        Qt::QueuedConnection);
    connect(
        thread, &ThreadPWMChanged::changeFailed, this,
        [this, run](int result) {
            if (run == m_changeId)
                onChangeFailed(result);
        },
        Qt::QueuedConnection);
    // The interval is set before the start, so the first step already uses it.
    thread->setTimeInterval(spinBoxTimeInterval->value());
    thread->startChange();
}

// Takes the thread out of the dialog before waiting for it. The raised number drops signals that
// were already queued, which disconnect() does not take back. The wait is bounded so that a
// blocked adapter call cannot freeze the window for good.
void DialogPWM::stopChangeThread()
{
    ThreadPWMChanged *thread = PWMChangedThread;
    if (!thread)
        return;
    PWMChangedThread = nullptr;
    ++m_changeId;
    disconnect(thread, nullptr, this, nullptr);
    thread->stopChange();
    if (thread->wait(kThreadStopWaitMs)) {
        delete thread;
        return;
    }
    // An adapter call that does not come back: the thread deletes itself
    // once it ended; nothing of it reaches this dialog any more.
    qCDebug(logWindow) << "ThreadPWMChanged still busy; left to end by itself";
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
}

void DialogPWM::onChangeFailed(int result)
{
    Prompter::warning(this, tr("警告"), tr("适配器拒绝了新的占空比（返回值%1），占空比变化已停止！").arg(result));
}
