// The work of a button bench, without widgets: six panel positions filled
// from the device list, connections made once per panel, start and stop of
// the panels, the backlight level and its on/off cycle (minute length
// injectable), and the relay of frames between the main window and the
// panels.
#ifndef BENCHENGINE_H
#define BENCHENGINE_H

#include "panelengine.h"

#include <QObject>
#include <QVector>

namespace ButtonBench {

struct BenchStyle
{
    Module module = Module::Generic;
    bool upperTitles = false;   // coded benches print handles in capitals
    bool backLightOn = false;   // TW4K: on/off state beside the level
    bool dioInit = false;       // GL6Y: DIO_Init(pin 0) for every shown device
    bool linRelay = false;      // BH7R_P: panels' LIN lists go to the main window
    bool hideControls = false;  // R362, GL6Y: no control row
    int levelDefault = 0;       // level list index, or slider value
};

BenchStyle benchStyle(Module module);

class BenchEngine : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPositions = 6;

    BenchEngine(const BenchStyle &style, const QVector<PanelEngine *> &panels, QObject *parent = nullptr);

    void updateDevPanels(const QList<DEV_STATE> &list);
    bool shown(int position) const { return m_shown[position]; }
    QString title(int position) const { return m_titles[position]; }
    PanelEngine *panel(int position) const { return m_panels.value(position); }
    const BenchStyle &style() const { return m_style; }

    // The level the panels get (level list index or slider value).
    void setLevel(int level) { m_levelValue = level; }
    int level() const { return m_levelValue; }
    // A drag of the slider: all six panels get the level at once.
    void sliderMoved(int level);
    // 0 "常亮", 1 "通断循环".
    void setCycleMode(int index);
    void setTimes(int onMinutes, int offMinutes);
    void setMinuteMs(int ms) { m_minuteMs = ms; }

    void setTestState(bool start);
    bool running() const { return m_running; }
    bool cycleOnPhase() const { return m_onPhase; }
    bool cycleTimerRunning() const { return m_cycleTimer != 0; }
    int cycleIntervalMs() const { return m_cycleInterval; }
    // Lamp: -1 not set yet, 0 gray, 1 green.
    int lamp() const { return m_lamp; }
    // One phase change now, as if the cycle timer had fired (tests).
    void fireCycle();

public slots:
    void on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList);
    void on_gotSendData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void on_gotSendData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);

signals:
    // To the panels.
    void gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    // To the main window.
    void gotSendData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotSendData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void linData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList);
    void lampChanged(int lamp);
    void positionsChanged();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void connectPanel(int position);
    void setLamp(int lamp);
    void startCycleTimer(int minutes);
    void stopCycleTimer();
    void phaseChange();

    BenchStyle m_style;
    QVector<PanelEngine *> m_panels;
    bool m_shown[kPositions] = {};
    bool m_connected[kPositions] = {};
    int m_handles[kPositions] = {};     // the device at each position (0: none)
    QString m_titles[kPositions];
    int m_levelValue;
    int m_mode = 0;
    int m_onMinutes = 1, m_offMinutes = 1;
    int m_minuteMs = 60000;
    bool m_running = false;
    bool m_onPhase = false;
    int m_cycleTimer = 0;
    int m_cycleInterval = 0;
    int m_lamp = -1;
};

} // namespace ButtonBench

#endif
