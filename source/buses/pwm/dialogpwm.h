#ifndef DIALOGPWM_H
#define DIALOGPWM_H

// "PWM输出": outputs a PWM signal on one output of an adapter, or on all its
// outputs at once. Frequency, duty cycle, idle polarity, supply voltage,
// pull-up, pulse count or output time; while the output runs, frequency,
// duty and phase changes go to the adapter at once. The example plot draws
// five periods of the wave. The lower half makes the duty cycle of an
// endless output follow a pattern (ThreadPWMChanged); "写入设备" stores the
// output in the adapter's user flash.
//
// A replugged adapter gets the running output again (AdapterBack), or the
// output ends and the dialog says why; an adapter that was lost ends it.
//
// Several dialogs may be open; each deletes itself when closed. Closing a
// running dialog stops its output and its pattern thread first (the thread
// is waited for a bounded time; one that does not end then is left to
// delete itself and is no longer heard). A replacement pattern thread starts
// only after the old one ended, and only the current thread's echoes count.

#include "adapterwatch.h"
#include "channelboxrefill.h"
#include "devstate.h"
#include "pwmimage.h"
#include "pwmtiming.h"
#include "sigparams.h"

#include <QColor>
#include "workdialog.h"
#include <QList>
#include <QPointer>
#include <QVector>

class QCheckBox;
class QComboBox;
class QCustomPlot;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QThread;
class QTimer;
class QVBoxLayout;
class SigChangeForm;
class ThreadPWMChanged;

class DialogPWM : public WorkDialog
{
    Q_OBJECT

public:
    DialogPWM(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~DialogPWM() override;

    // Assigns the dialog to a device's LIN-port channel (0-based) and loads
    // the channel's settings.
    void setCurrentDevChannel(const DEV_STATE &dev, int channel, const PWM_CONFIG &config);

    int AssignedDevHandle = -1;
    int AssignedChannel = -1;

    // What the dialog works with (also for tests).
    bool isRunning() const;
    bool hasRunningWork() const override { return isRunning(); }
    uint8_t channelMask() const { return PWMChMask; }
    int outputIndex() const { return PWMIndex; }
    uint32_t clockHz() const { return MCUPWMFrequency; }
    int precision() const { return PWMPrecision; }
    const DEV_STATE &currentDevState() const { return CurrentDevState; }
    const QVector<double> &changeValues() const { return ChangeValues; }
    const QVector<double> &changeKeys() const { return ChangeKeys; }
    ThreadPWMChanged *changeThread() const { return PWMChangedThread; }
    // Waits this long for a pattern thread to end before it is left alone.
    static constexpr int kThreadStopWaitMs = 200;

public slots:
    void frequencyValueChanged(int);
    void sliderValueChanged(int value);
    void pulseValueChanged(double value);
    void pulseValueChanged(int DevHandle, ushort ChannelMask, double value);
    void on_ParameterValueChanged();
    void stop_pwm();
    void valueChanged(double);
    void phaseValueChanged(int);
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_comboBoxDevAndChannel_currentIndexChanged(int index);
    void on_pushButtonStart_clicked();
    void on_spinBoxPulsesNum_valueChanged(int arg1);
    void on_spinBoxPulsesTime_valueChanged(int arg1);
    void on_pushButtonWriteDev_clicked();
    void on_comboBoxValueChangeType_currentIndexChanged(int index);
    void on_spinBoxPeriod_valueChanged(int arg1);
    void on_spinBoxTimeInterval_valueChanged(int arg1);
    void on_comboBoxPower_currentIndexChanged(int index);
    void on_checkBoxEnRPU_clicked(bool checked);

protected:
    bool endWork() override;

private:
    // The adapter calls of a start: supply, configuration, pull-up and the
    // output on `mask` of `handle` for `runTime` (0: until stopped), from
    // what the window shows. A failure is logged (and shown when `tell`).
    bool startOnAdapter(int handle, uint8_t mask, const PwmTiming::Timer &t, int runTime, bool tell);
    // The adapter came back after a replug: the running output goes back
    // onto it, or ends and says why.
    void resumeAfterReplug(int handle);
    bool m_running = false; // the output was started and has not stopped
    void buildForm();
    void getCurrentDev(const QString &text);
    ChannelBoxRefill::Outcome addDevChannelItems(const QList<DEV_STATE> &list);
    void resetWaveShow();
    void updateWaveShow(double duty);
    static int getPWMChannelNum(const QString &model);
    void setRunningControls(bool running, bool endless);
    void stopOutput();
    void applySupply();

    // Value patterns (dialogpwmpattern.cpp).
    void clearChangeParaLayout();
    void showChangeWave();
    void initChangeWavePlot();
    SigGen::Params patternParams() const;
    void startChangeThread();
    void stopChangeThread();
    void onChangeFailed(int result);

    // Stand-alone images (dialogpwmwrite.cpp).
    void writeToDevice();
    // Which writes erase their unit first: for every erase unit (LIN1/LIN2,
    // LIN3/LIN4) whose targeted areas hold data, asks once; No (or a failed
    // read, with its message) gives false.
    bool planErase(int handle, const QList<PwmImage::Target> &targets, QList<bool> *eraseFirst);

    QList<DEV_STATE> DevStateList;
    DEV_STATE CurrentDevState;
    uint8_t PWMChMask = 0;
    uint8_t PWMIndex = 0;
    uint32_t MCUPWMFrequency = 0;
    int PWMPrecision = 10000;
    int SampleCount = 1025;
    QVector<double> TraceData[8];
    QList<QColor> TraceColors;

    QStringList ValueChangeTypeList;
    int ValueChangeType = 0;
    SigChangeForm *ChangeParaForm = nullptr;
    QVector<double> ChangeValues;
    QVector<double> ChangeKeys;
    ThreadPWMChanged *PWMChangedThread = nullptr;
    int m_changeId = 0; // the current pattern thread's number

    bool liveFailureShown = false; // one message per run for refused live values
    int m_startResult = 0;         // the failed call's result of the last startOnAdapter
    int m_runHandle = 0;           // the device and mask of the running output
    uint8_t m_runMask = 0;
    double pendingEcho = 0;
    QTimer *echoTimer = nullptr;   // coalesces the pattern thread's echoes
    QTimer *runTimer = nullptr;    // ends a timed output
    QPointer<QThread> flashWriter;
    // The adapter that plays the output is watched while it runs: no thread
    // may read it, and its pull must be noticed all the same.
    AdapterWatch::Hold m_watch;

    // The form.
    QCustomPlot *widgetWave = nullptr;
    QLabel *labelFrequency = nullptr;
    QLabel *labelPulse = nullptr;
    QSlider *horizontalSliderFrequency = nullptr;
    QSpinBox *spinBoxFrequency = nullptr;
    QComboBox *comboBoxDevAndChannel = nullptr;
    QComboBox *comboBoxPower = nullptr;
    QComboBox *comboBoxPolarity = nullptr;
    QSpinBox *spinBoxPulsesNum = nullptr;
    QSpinBox *spinBoxPulsesTime = nullptr;
    QCheckBox *checkBoxEnRPU = nullptr;
    QPushButton *pushButtonStart = nullptr;
    QPushButton *pushButtonWriteDev = nullptr;
    QSlider *horizontalSliderPulse = nullptr;
    QDoubleSpinBox *doubleSpinBoxPulse = nullptr;
    QSlider *horizontalSliderPhase = nullptr;
    QSpinBox *spinBoxPhase = nullptr;
    QCustomPlot *widgetWavePulse = nullptr;
    QComboBox *comboBoxValueChangeType = nullptr;
    QSpinBox *spinBoxPeriod = nullptr;
    QSpinBox *spinBoxTimeInterval = nullptr;
    QLineEdit *lineEditChangeFormula = nullptr;
    QVBoxLayout *verticalLayoutChangeParameter = nullptr;
};

#endif // DIALOGPWM_H
