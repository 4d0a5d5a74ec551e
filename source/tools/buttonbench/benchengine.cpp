#include "benchengine.h"

#include <QTimerEvent>

namespace ButtonBench {

BenchStyle benchStyle(Module module)
{
    BenchStyle s;
    s.module = module;
    s.upperTitles = module != Module::Generic;
    s.backLightOn = module == Module::TW4K;
    s.dioInit = module == Module::GL6Y;
    s.linRelay = module == Module::BH7R_P;
    s.hideControls = module == Module::R362 || module == Module::GL6Y;
    switch (module) {
    case Module::Generic: s.levelDefault = 0; break;
    case Module::UMAT:
    case Module::GL6Y: s.levelDefault = 1; break;
    default: s.levelDefault = 200; break;
    }
    return s;
}

BenchEngine::BenchEngine(const BenchStyle &style, const QVector<PanelEngine *> &panels, QObject *parent)
    : QObject(parent)
    , m_style(style)
    , m_panels(panels)
    , m_levelValue(style.levelDefault)
{
    m_panels.resize(kPositions);
    if (m_style.backLightOn)
        m_lamp = 1;
}

void BenchEngine::connectPanel(int n)
{
    PanelEngine *p = m_panels[n];
    if (!p || m_connected[n])
        return;
    m_connected[n] = true;
    using FdList = QList<CANFD_MSG>;
    using CanList = QList<CAN_MSG>;
    using LinList = QList<LIN_EX_MSG>;
    connect(this, qOverload<int, char, FdList>(&BenchEngine::gotNewData), p,
            qOverload<int, char, FdList>(&PanelEngine::on_gotNewData));
    connect(this, qOverload<int, char, CanList>(&BenchEngine::gotNewData), p,
            qOverload<int, char, CanList>(&PanelEngine::on_gotNewData));
    connect(p, qOverload<int, char, FdList>(&PanelEngine::gotNewData), this,
            qOverload<int, char, FdList>(&BenchEngine::on_gotSendData));
    connect(p, qOverload<int, char, CanList>(&PanelEngine::gotNewData), this,
            qOverload<int, char, CanList>(&BenchEngine::on_gotSendData));
    if (m_style.linRelay)
        connect(p, qOverload<int, char, LinList>(&PanelEngine::gotNewData), this,
                qOverload<int, char, LinList>(&BenchEngine::on_gotNewData));
}

void BenchEngine::updateDevPanels(const QList<DEV_STATE> &list)
{
    const int n = qMin(list.size(), int(kPositions));
    bool changed = false;
    for (int i = 0; i < kPositions; ++i) {
        const bool wasShown = m_shown[i];
        const int handle = i < n ? list.at(i).DevHandle : 0;
        m_shown[i] = i < n;
        // A panel whose position empties, or now holds another device,
        // stops: its test ran on the device that went.
        if (wasShown && (!m_shown[i] || handle != m_handles[i]) && m_panels[i])
            m_panels[i]->setTestRunning(false);
        changed |= wasShown != m_shown[i] || handle != m_handles[i];
        m_handles[i] = handle;
    }
    for (int i = 0; i < n; ++i) {
        const DEV_STATE &d = list.at(i);
        QString t = QStringLiteral("%1").arg(uint32_t(d.DevHandle), 8, 16, QLatin1Char('0'));
        m_titles[i] = m_style.upperTitles ? t.toUpper() : t;
        if (m_panels[i])
            m_panels[i]->SetDevState(d);
        connectPanel(i);
        if (m_style.dioInit)
            DIO_Init(d.DevHandle, 1);
    }
    // The window lays its positions out again only when they changed.
    if (changed)
        emit positionsChanged();
}

void BenchEngine::sliderMoved(int level)
{
    m_levelValue = level;
    for (PanelEngine *p : qAsConst(m_panels))
        if (p)
            p->setBackLightLevel(level);
}

void BenchEngine::setCycleMode(int index)
{
    m_mode = index;
    if (m_style.backLightOn && index == 0)
        for (PanelEngine *p : qAsConst(m_panels))
            if (p)
                p->setBackLightOn(1);
}

void BenchEngine::setTimes(int onMinutes, int offMinutes)
{
    m_onMinutes = onMinutes;
    m_offMinutes = offMinutes;
}

void BenchEngine::setLamp(int lamp)
{
    if (m_lamp == lamp)
        return;
    m_lamp = lamp;
    emit lampChanged(lamp);
}

void BenchEngine::startCycleTimer(int minutes)
{
    stopCycleTimer();
    m_cycleInterval = int(qMin<qint64>(qint64(minutes) * m_minuteMs, 0x7FFFFFFF));
    m_cycleTimer = startTimer(m_cycleInterval, Qt::CoarseTimer);
}

void BenchEngine::stopCycleTimer()
{
    if (m_cycleTimer)
        killTimer(m_cycleTimer);
    m_cycleTimer = 0;
}

void BenchEngine::setTestState(bool start)
{
    m_running = start;
    for (int i = 0; i < kPositions; ++i) {
        PanelEngine *p = m_panels[i];
        if (!p)
            continue;
        if (m_shown[i]) {
            p->setTestRunning(start);
            p->setBackLightLevel(m_levelValue);
            if (m_style.backLightOn)
                p->setBackLightOn(start ? 1 : 0);
        } else if (!start) {
            // Stop reaches the panels of empty positions too.
            p->setTestRunning(false);
        }
    }
    if (!start) {
        if (m_style.backLightOn)
            setLamp(0);
        stopCycleTimer();
        return;
    }
    if (m_onMinutes > 0 && m_mode > 0) {
        startCycleTimer(m_onMinutes);
        m_onPhase = true;
        setLamp(1);
    } else if (m_style.backLightOn) {
        setLamp(1);
    }
}

void BenchEngine::phaseChange()
{
    if (m_onPhase) {
        m_onPhase = false;
        setLamp(0);
        if (m_offMinutes > 0)
            startCycleTimer(m_offMinutes);
        for (int i = 0; i < kPositions; ++i)
            if (m_shown[i] && m_panels[i]) {
                if (m_style.backLightOn)
                    m_panels[i]->setBackLightOn(0);
                m_panels[i]->setBackLightLevel(0);
            }
    } else {
        m_onPhase = true;
        setLamp(1);
        if (m_onMinutes > 0)
            startCycleTimer(m_onMinutes);
        for (int i = 0; i < kPositions; ++i)
            if (m_shown[i] && m_panels[i]) {
                if (m_style.backLightOn)
                    m_panels[i]->setBackLightOn(1);
                m_panels[i]->setBackLightLevel(m_levelValue);
            }
    }
}

void BenchEngine::fireCycle()
{
    if (m_cycleTimer)
        phaseChange();
}

void BenchEngine::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_cycleTimer && m_cycleTimer)
        phaseChange();
}

void BenchEngine::on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList)
{
    emit gotNewData(DevHandle, CANIndex, CANFDMsgList);
}

void BenchEngine::on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList)
{
    emit gotNewData(DevHandle, CANIndex, CANMsgList);
}

void BenchEngine::on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList)
{
    emit linData(DevHandle, LINIndex, LINMsgList);
}

void BenchEngine::on_gotSendData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList)
{
    emit gotSendData(DevHandle, CANIndex, CANFDMsgList);
}

void BenchEngine::on_gotSendData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList)
{
    emit gotSendData(DevHandle, CANIndex, CANMsgList);
}

} // namespace ButtonBench
