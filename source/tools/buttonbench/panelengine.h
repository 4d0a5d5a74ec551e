// The work of one button panel, without widgets: the device it serves, the
// channel learnt from its lists, the key decoder, the periodic frames with
// their send gating and single repeat, the digital-input hooks (R362
// watchdog pin, HAZARD/REST inputs) and the BH7R_P LIN schedule. A panel
// form shows what this engine holds.
#ifndef PANELENGINE_H
#define PANELENGINE_H

#include "devstate.h"
#include "metatypes.h"
#include "paneldecoder.h"
#include "podlink.h"

#include <QBasicTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace ButtonBench {

class PanelEngine : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;

    // autoTimers false: nothing runs by itself; tests call the ticks.
    explicit PanelEngine(Module module, QObject *parent = nullptr, bool autoTimers = true, Clock clock = Clock());
    ~PanelEngine() override;

    void SetDevState(DEV_STATE state);
    void setTestRunning(bool running);
    void setBackLightLevel(int level);
    void setBackLightOn(int on);
    void setVariantMode(bool variant);
    // The generic panel's 0x1B1 inputs.
    void setVehicleInputs(bool t30r, bool t15d, int vehicleState);

    // One tick of a periodic-frame group, of the R362 watchdog, of the
    // digital input and of the LIN read.
    void sendTick(int group);
    void watchdogTick();
    void inputTick();
    void linTick();
    // Runs a pending repeat of a failed send now (tests).
    void fireRetry();
    // Stops the mode key's LIN schedule on the adapter it was started on
    // (BH7R_P), if one runs; the panel's end does it too.
    void stopLinSchedule();

    const ModuleDef &def() const { return m_def; }
    const PanelDecoder &decoder() const { return m_decoder; }
    int canIndex() const { return m_canIndex; }
    bool testRunning() const { return m_testRunning; }
    int backLightLevel() const { return m_level; }
    int backLightOn() const { return m_on; }
    bool variantMode() const { return m_variant; }
    bool retryPending() const { return m_retry.isActive(); }
    int watchdogTimers() const;
    int linMode() const { return m_linCount & 3; }
    QString modeText() const;
    const DEV_STATE &devState() const { return *m_dev; }

    // The frames of a tick as they would be sent now (CAN FD records; for a
    // classic adapter converted by the sender).
    QList<CANFD_MSG> buildFrames(int group) const;
    static QList<CAN_MSG> toClassic(const QList<CANFD_MSG> &frames);

public slots:
    void on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);

signals:
    void gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList);
    // Looks or counters changed.
    void keysChanged();
    void modeTextChanged(const QString &text);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    bool takeList(int handle, char channel);
    void afterDecode(uint32_t id, bool matched);
    bool mayWork(bool needStarted) const;
    int layout() const;
    void sendNow(const QList<CANFD_MSG> &frames, bool fd, bool retry);
    // Frames this panel sent, marked and stamped as the adapter reports a
    // channel's sent frames.
    template <class Msg>
    QList<Msg> shownAsSent(QList<Msg> frames) const;
    void startLinSchedule(int mode);
    bool linReady() const;
    qint64 now() const;
    void noteChanged(uint64_t before);

    const ModuleDef &m_def;
    Clock m_clock;
    bool m_autoTimers;
    std::unique_ptr<DEV_STATE> m_dev;
    PanelDecoder m_decoder;
    bool m_testRunning = false;
    int m_canIndex = -1;
    int m_level;
    int m_on = 1;
    bool m_variant = false;
    uint8_t m_settings = 0;
    QList<int> m_groupTimers; // timer ids per group
    int m_watchdogTimer = 0;
    qint64 m_keyFrameAt = -1;
    int m_linTimer = 0;
    uint8_t m_linKey = 0;
    int m_scheduleHandle = 0; // the adapter playing the mode key's schedule, 0 when none
    uint8_t m_linCount = 0;
    QTimer m_retry;
    QList<CANFD_MSG> m_retryFrames;
    bool m_warnedChannel = false;
};

} // namespace ButtonBench

#endif
