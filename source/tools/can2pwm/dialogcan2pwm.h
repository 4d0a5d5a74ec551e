#ifndef DIALOGCAN2PWM_H
#define DIALOGCAN2PWM_H

// The CAN-to-PWM bridge window: one CAN control frame sets the PWM outputs
// of an adapter. Online, every received control frame with new data is
// decoded and applied at once (configure, start or stop, VBAT voltage) and
// previewed; the write button stores a 60-byte image with the control
// frame's identifier in the CAN adapter, which then applies the same rule
// by itself once it is powered without a computer.
//
// Only a shown window drives outputs. The window remembers the outputs a
// control frame started (device and output mask) and stops exactly those
// when it goes away, every way (close button, Esc, the main window's close,
// its destruction), whatever its boxes show by then. While it listens or an
// output it started runs, it reports running work (RunningWork), so that
// the program's end asks and stops it. A failed adapter call is reported
// once in the window's status line and the log, never by a message box from
// the data slot. GUI thread only.

#include "adapterwatch.h"
#include "channelboxrefill.h"
#include "devstate.h"
#include "podlink_pwm.h"

#include <QColor>
#include "workdialog.h"
#include <QList>
#include <QMap>
#include <QVector>

#include <cstdint>
#include <map>
#include <memory>

class BridgeImagePart;
class QComboBox;
class QCustomPlot;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTextBrowser;

class DialogCAN2PWM : public WorkDialog
{
    Q_OBJECT

public:
    explicit DialogCAN2PWM(QList<DEV_STATE> list, QWidget *parent = nullptr);
    ~DialogCAN2PWM() override;

    // The image into `out` (60 bytes), or 0 with the warning when no CAN
    // channel is chosen.
    int configToRaw(uint8_t *out);
    void updatePWM(const uint8_t *data8);

    // For tests and the documentation.
    bool ready() const { return PWMDevReady; }
    uint8_t channelMask() const { return PWMChannelMask; }
    int curveCount() const;
    const QVector<double> &wave(int curve) const { return WaveData[curve]; }
    QColor curveColor(int curve) const { return CurveColors.value(curve); }
    QString statusText() const;
    bool listening() const { return m_listening; }

    // An output it started still running (listening for control frames
    // runs nothing on the adapter: the program's end need not ask for it;
    // the window's close ends it).
    bool hasRunningWork() const override;

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void on_pushButtonWriteDev_clicked();
    void on_comboBoxDevAndChannelCAN_currentIndexChanged();
    void on_comboBoxDevAndChannelPWM_currentIndexChanged();

protected:
    bool endWork() override;
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    // The entries of the PWM box (LIN-port channels not started, of adapters
    // that offer them) and of the CAN box (started CAN channels).
    static ChannelEntries pwmEntries(const QList<DEV_STATE> &list);
    static ChannelEntries canEntries(const QList<DEV_STATE> &list);
    void getCurrentPWMDev();
    void getCurrentCANDev();
    bool wantedChannel(int CANIndex) const;
    void takeFrame(const uint8_t *data8);
    void initWave();
    void updateWave(uint8_t outputs, bool run, bool vbat12, const PWM_OUTPUT_CONFIG &config);
    void report(const QString &text);
    // Stops the outputs the window started, on the devices it started them
    // (only those of `handle`, when given).
    static constexpr int kEveryDevice = -1;
    void stopStartedOutputs(int handle = kEveryDevice);
    void clearReport();
    // The adapter came back after a replug: the outputs the window started
    // on it go back onto it as they were set, or end and the status line
    // says why.
    void resumeAfterReplug(int handle);
    // The watches follow the devices with outputs the window started.
    void updateWatches();

    QCustomPlot *widgetWave = nullptr;
    QSpinBox *spinBoxPrescaler = nullptr;
    QSpinBox *spinBoxPrecision = nullptr;
    QSpinBox *spinBoxPulse = nullptr;
    QSpinBox *spinBoxPhase = nullptr;
    QComboBox *comboBoxPolarity = nullptr;
    QLabel *labelFrequency = nullptr;
    QLabel *labelPulse = nullptr;
    QComboBox *comboBoxDevAndChannelCAN = nullptr;
    QComboBox *comboBoxDevAndChannelPWM = nullptr;
    QSpinBox *spinBoxCANID = nullptr;
    QComboBox *comboBoxCANType = nullptr;
    QLineEdit *lineEditCANData = nullptr;
    QComboBox *comboBoxVbatOut = nullptr;
    QPushButton *pushButtonWriteDev = nullptr;
    QTextBrowser *textBrowser = nullptr;
    QLabel *labelStatus = nullptr;
    BridgeImagePart *m_image = nullptr; // the write
    QString m_explanation;

    QList<DEV_STATE> DevStateList;
    DEV_STATE CANDevState;
    DEV_STATE PWMDevState;
    uint8_t PWMChannelMask = 0;
    bool PWMDevReady = false;
    uint8_t LastAppliedData[8] = {};
    bool ForceUpdate = true;
    int WaveSampleCount = 1025;
    QVector<double> WaveData[8];
    QList<QColor> CurveColors;
    bool m_listening = true;
    QString m_reported; // the failure last reported, until a success
    QMap<int, uint8_t> m_started;
    // How the running outputs were set, per device in the order of their
    // frames: each set-up (its mask reduced to the outputs it still runs)
    // and the supply it switched (-1: none).
    struct Start
    {
        PWM_OUTPUT_CONFIG config;
        int vbat = -1;
    };
    QMap<int, QList<Start>> m_starts;
    // The devices of m_started are watched: no thread may read them.
    std::map<int, std::unique_ptr<AdapterWatch::Hold>> m_watches;
};

#endif // DIALOGCAN2PWM_H
