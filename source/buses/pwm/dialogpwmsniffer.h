#ifndef DIALOGPWMSNIFFER_H
#define DIALOGPWMSNIFFER_H

// "PWM监控": measures a PWM signal on one LIN-port channel. While a capture
// runs a worker thread polls the adapter every update period for the last
// low and high time; the dialog takes what it read at display rate (at most
// kDrawMs apart), shows frequency and duty cycle and redraws five periods
// when the value changed. It can save the values to a CSV or text file
// (pwmcapturefile.h), one row per poll or, with "保存全部", every period the
// adapter measured from the start of the save on (what it held before is
// read away once when the save starts; then the worker reads every 10 ms, at
// most 20000 per read). The worker never touches a widget; a stop joins it
// before the adapter's capture is stopped, and what it read by then still
// reaches the file.
//
// Failures are told: a capture the adapter refuses to start, reads that
// fail (the capture stops; an adapter that was pulled and comes back gets
// the capture started again, AdapterBack, or it stops and says why), a file that cannot be made, write errors (the
// save stops; the file keeps what it held before). Saving needs firmware
// newer than 1.8.2 to start; stopping always works. Closing stops the
// capture and finishes the file. The dialog deletes itself when closed.

#include "channelboxrefill.h"
#include "devstate.h"
#include "podlink_pwm.h"
#include "pwmcapturefile.h"

#include <QBasicTimer>
#include <QColor>
#include "workdialog.h"
#include <QList>
#include <QMutex>
#include <QVector>
#include <QWaitCondition>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QCustomPlot;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QThread;

class DialogPWMSniffer : public WorkDialog
{
    Q_OBJECT

public:
    DialogPWMSniffer(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~DialogPWMSniffer() override;

    void setCurrentDevChannel(const DEV_STATE &dev, int channel, const PWM_CONFIG &config);

    int AssignedDevHandle = -1;
    int AssignedChannel = -1;

    static constexpr int kSampleCapacity = 20000;
    // Reads at most spent on the backlog when a save starts.
    static constexpr int kMaxBacklogReads = 32;
    static constexpr uint32_t kLastFirmwareWithoutSave = 0x01080002u;
    // The display's pace: the dialog takes the worker's readings and redraws
    // at most this often.
    static constexpr int kDrawMs = 33;
    // The worker's pace for the measured periods while every one is saved.
    static constexpr int kSampleReadMs = 10;

    bool isCapturing() const;
    bool isSaving() const;
    bool hasRunningWork() const override { return isCapturing() || isSaving(); }
    int captureIndex() const { return PWMIndex; }
    qint64 savedRows() const { return m_writer.rows(); }

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_comboBoxDevAndChannel_currentIndexChanged();
    void on_pushButtonPWMCap_clicked();
    void on_comboBoxVbat_currentIndexChanged(int index);
    void on_pushButtonSaveData_clicked();

protected:
    void timerEvent(QTimerEvent *event) override;
    bool endWork() override;

private:
    void buildForm();
    ChannelBoxRefill::Outcome addDevChannelItems(const QList<DEV_STATE> &list);
    void getCurrentDev();
    void resetWaveShow();
    void showCaptureValue(int channel, uint32_t word);
    int timePrecision() const;
    void stopCapture();
    void stopSaving(bool report);
    void discardCaptureBacklog();
    void saveFailed(const QString &reason);

    // What the capture worker and the dialog share, under `mutex`.
    struct CaptureShared
    {
        QMutex mutex;
        QWaitCondition wake;
        bool run = false;
        bool saveRows = false; // each poll's word is kept as a row
        bool saveAll = false;  // the measured periods are read and kept
        bool discardBacklog = false;
        int handle = 0;
        int index = 0;
        int pollMs = 10;
        bool wordNew = false;
        uint32_t word = 0;
        std::vector<uint32_t> rows;
        std::vector<PWM_CAPTURE_SAMPLE> samples;
        int readFailure = 0;   // PWM_ReadCapture's result when it failed
        bool deviceLost = false; // and the adapter did not answer the reconnect
        int sampleFailure = 0; // PWM_ReadCaptureSamples's result when it failed
        // After a pull: the worker reconnected the adapter and waits until
        // the dialog has started the capture again (resumed).
        bool resumed = false;
        quint64 comeback = 0; // DeviceRecovery::comebackSerial at the capture's last start
    };
    // How long the worker waits for the capture to be started again after
    // the adapter came back.
    static constexpr int kBackWaitMs = 5000;
    static void captureLoop(CaptureShared &shared, QObject *dialog);
    void startWorker(int pollMs);
    // Ends the worker and waits for it (bounded); true when it has ended.
    bool stopWorker();
    // The save modes the worker follows, from the save state and the box.
    void updateWorkerModes();
    // GUI thread: takes what the worker read, shows it, writes it to the file.
    void takeReadings();
    void workerFailed();
    // The adapter came back after a replug: the capture starts again on it,
    // or ends and says why.
    void resumeAfterReplug(int handle);

    QList<DEV_STATE> DevStateList;
    DEV_STATE CurrentDevState;
    QVector<double> TraceData[LIN_PORT_CHANNELS];
    int SampleCount = 1025;
    QList<QColor> TraceColors;
    int PWMIndex = 0;
    int m_capHandle = 0; // the device and channel being captured
    int m_capIndex = 0;
    quint64 m_comeback = 0; // DeviceRecovery::comebackSerial as the capture started
    bool m_capturing = false; // the capture runs (started, not stopped)
    bool m_saving = false;    // the measured periods go to a file
    QBasicTimer m_drawTimer;
    std::unique_ptr<CaptureShared> m_shared;
    QThread *m_worker = nullptr;
    PwmCapture::CaptureWriter m_writer;
    std::vector<PWM_CAPTURE_SAMPLE> SampleBuffer; // the backlog read at a save's start
    uint32_t m_lastWord = 0;
    bool m_haveWord = false;

    QCustomPlot *widgetWave = nullptr;
    QComboBox *comboBoxDevAndChannel = nullptr;
    QComboBox *comboBoxVbat = nullptr;
    QComboBox *comboBoxTimePrec = nullptr;
    QLabel *labelFrequency = nullptr;
    QLabel *labelPulse = nullptr;
    QSpinBox *spinBoxUpdateTime = nullptr;
    QPushButton *pushButtonPWMCap = nullptr;
    QLineEdit *lineEditFileName = nullptr;
    QCheckBox *checkBoxSaveAll = nullptr;
    QPushButton *pushButtonSaveData = nullptr;
};

#endif // DIALOGPWMSNIFFER_H
