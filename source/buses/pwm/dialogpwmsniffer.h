#ifndef DIALOGPWMSNIFFER_H
#define DIALOGPWMSNIFFER_H

// "PWM监控": measures a PWM signal on one LIN-port channel. While a capture
// runs the dialog polls the adapter on its capture timer for the last low
// and high time, shows frequency and duty cycle and draws five periods; it
// can save the values to a CSV or text file (pwmcapturefile.h), one row per
// poll or, with "保存全部", every period the adapter measured from the start
// of the save on (what it held before is read away once when the save
// starts; then read on a 10 ms save timer, at most 20000 per read).
//
// Failures are told: a capture the adapter refuses to start, reads that
// fail (the capture stops), a file that cannot be made, write errors (the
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
#include <QVector>

#include <vector>

class QCheckBox;
class QComboBox;
class QCustomPlot;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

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

    bool isCapturing() const;
    bool isSaving() const;
    bool hasRunningWork() const override { return isCapturing() || isSaving(); }
    int captureIndex() const { return PWMIndex; }
    qint64 savedRows() const { return m_writer.rows(); }

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_comboBoxDevAndChannel_currentIndexChanged(const QString &arg1);
    void on_pushButtonPWMCap_clicked();
    void on_comboBoxVbat_currentIndexChanged(int index);
    void on_pushButtonSaveData_clicked();

protected:
    void timerEvent(QTimerEvent *event) override;
    bool endWork() override;

private:
    void buildForm();
    ChannelBoxRefill::Outcome addDevChannelItems(const QList<DEV_STATE> &list);
    void getCurrentDev(const QString &text);
    void resetWaveShow();
    void showCaptureValue(int channel, uint32_t word);
    int timePrecision() const;
    void stopCapture();
    void stopSaving(bool report);
    void discardCaptureBacklog();
    void saveFailed(const QString &reason);

    QList<DEV_STATE> DevStateList;
    DEV_STATE CurrentDevState;
    QVector<double> TraceData[LIN_PORT_CHANNELS];
    int SampleCount = 1025;
    QList<QColor> TraceColors;
    int PWMIndex = 0;
    int m_capHandle = 0; // the device and channel being captured
    int m_capIndex = 0;
    bool m_capturing = false; // the capture runs (started, not stopped)
    bool m_saving = false;    // the measured periods go to a file
    QBasicTimer m_captureTimer;
    QBasicTimer m_saveTimer;
    PwmCapture::CaptureWriter m_writer;
    std::vector<PWM_CAPTURE_SAMPLE> SampleBuffer;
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
