#ifndef DIALOGSERIALTEST_H
#define DIALOGSERIALTEST_H

#include "serialexchange.h"
#include "standalonerecords.h"

#include <QColor>
#include "workdialog.h"
#include <QMap>
#include <QTimer>
#include <QVector>

class BatchedLogView;
class QCheckBox;
class QComboBox;
class QCustomPlot;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;

// Exercises an adapter that runs stand-alone, over a serial port: writes and
// reads CAN and LIN frames, runs a PWM output and measures a PWM input, each
// page with its own log of requests, replies and results.
//
// A change of the running output's frequency, duty or supply typed into the
// form goes to the adapter as soon as the line is free (ahead of capture
// polls, after the user's other requests; several changes meanwhile go as
// one, the latest). A change the adapter refuses is marked "not applied" in
// the log and the form goes back to what the adapter runs.
//
// The running output and capture are the window's running work: closing the
// window stops both on the adapter (each stop answered, or at most a few
// seconds) before it goes.
class DialogSerialTest : public WorkDialog
{
    Q_OBJECT

public:
    explicit DialogSerialTest(QWidget *parent = nullptr);
    ~DialogSerialTest() override;

    bool hasRunningWork() const override { return captureTimerId != 0 || m_outputRunning || m_closing; }

    // Log pages of the exchanges.
    enum Page { CANPage = 0, LINPage = 1, PWMOutPage = 2, CapturePage = 3 };
    // The boxes of the output and of the capture, each locked while it runs
    // (the port's are part 0, locked while either runs).
    enum LockPart { kOutputBoxes = 1, kCaptureBoxes = 2 };
    // What an exchange is for (its tag).
    enum Request { LinWrite, LinRead, CanWrite, CanRead, PwmUpdate, PwmStart, PwmStop, CapStart, CapStop, CapRead };

    SerialExchange *exchange() { return &serial; }
    bool isCaptureRunning() const;
    bool isOutputRunning() const;
    const QVector<double> &waveValues() const { return wave; }

public slots:
    void frequencyValueChanged(int value);
    void sliderValueChanged(int value);
    void pulseValueChanged(double value);
    void valueChanged(double value);
    void on_pushButtonScanSerialPort_clicked();
    void on_pushButtonLINWrite_clicked();
    void on_pushButtonLINRead_clicked();
    void on_comboBoxSerialPort_currentTextChanged();
    void on_comboBoxBaudrate_currentTextChanged();
    void on_comboBoxStopBits_currentIndexChanged();
    void on_pushButtonCANWrite_clicked();
    void on_spinBoxCANWriteIDIndex_valueChanged(int value);
    void on_pushButtonCANRead_clicked();
    void on_pushButtonPWMOutStart_clicked();
    void on_comboBoxPWMOutChannel_currentIndexChanged(int index);
    void on_pushButtonPWMCap_clicked();

protected:
    void timerEvent(QTimerEvent *event) override;
    bool endWork() override;

private:

    // The output's values the form shows and the adapter runs.
    struct OutputSetting
    {
        int frequency = 0;
        double pulse = 0;
        int power = 0;
        bool operator==(const OutputSetting &o) const
        {
            return frequency == o.frequency && pulse == o.pulse && power == o.power;
        }
        bool operator!=(const OutputSetting &o) const { return !(*this == o); }
    };
    struct Queued
    {
        Request request;
        QByteArray bytes;
    };

    void buildForm();
    QWidget *buildCanPage();
    QWidget *buildLinPage();
    QWidget *buildPwmOutPage();
    QWidget *buildCapturePage();
    QWidget *logButtons(Page page);
    BatchedLogView *logOf(Page page) const;
    static Page pageOf(Request r);

    // Starts an exchange. The user's requests go ahead of polls: one that
    // comes while a poll (a capture read) is pending waits for its end and
    // no poll starts before it; a stop waits for any pending exchange. Other
    // user requests refused while one is pending get a message, polls pass
    // silently. False when nothing was sent or queued.
    bool send(Request r, const QByteArray &request, bool quietWhenBusy = false);
    static bool isPoll(Request r) { return r == CapRead; }
    // The data bytes of a write page's field; false (and the refusal shown)
    // when the field does not read as at most 8 bytes.
    bool typedData(const QLineEdit *edit, Standalone::DataValue *data);
    void onFinished(int tag, const QByteArray &reply);
    void handleReply(Request r, const QByteArray &reply);
    // Sends the request that waited for the pending exchange, else a
    // wanted output update.
    void sendQueued();
    OutputSetting formOutput() const;
    QByteArray outputRequest(const OutputSetting &s) const;
    // Sends the form's output values when they differ from the adapter's
    // and the line is free.
    void sendOutputUpdate();
    // The adapter refused or missed an update: the form shows its values.
    void outputNotApplied();
    // The stops of a closing window are answered (or their time is up).
    void finishClosing();
    // Ends a pending exchange, drops a waiting request and closes the port.
    void closePort();
    void appendLogLine(BatchedLogView *log, const QByteArray &bytes, bool transmit);
    // A mark ends the line of the exchange under way in that log; any other
    // mark (a port that does not open, a change not sent) is a line of its own.
    void appendMark(BatchedLogView *log, const QString &text, const QColor &color);
    // The reply check with its mark in the page log; true for "[OK]".
    bool checkReply(Page page, const QByteArray &reply);
    void saveLog(Page page);

    void initOutputPlot();
    void initCapturePlot();
    void initPlot(QCustomPlot *plot);
    void showOutputWave(double duty);
    void showCaptureWave(int channel, uint16_t lowTime, uint16_t highTime);
    void refresh();
    void stopCapture(bool sendStop);
    int capturePrecision() const;

    SerialExchange serial;
    bool pollPending = false;
    bool m_inFlight = false;    // an exchange the window started is pending
    Request m_inFlightRequest = LinWrite;
    BatchedLogView *m_exchangeLog = nullptr; // its last line is the exchange under way
    QList<Queued> m_queue;      // user requests waiting for the line, in order
    bool m_outputRunning = false; // the adapter confirmed the start, no stop yet
    uint8_t m_outputNode = 0;   // where the running output was started
    int m_outputChannel = 0;
    OutputSetting m_applied;    // what the adapter runs while m_outputRunning
    OutputSetting m_sent;       // what the pending start or update asks for
    bool m_updateWanted = false; // the form changed while the output runs
    bool m_closing = false;     // the window's stops are under way
    QTimer m_closeBound;
    QMap<uint8_t, QString> exceptionTexts;
    int pointCount = 1025;
    QVector<double> wave;
    QList<QColor> graphColors;
    int captureTimerId = 0;

    QTabWidget *tabWidget;
    QComboBox *comboBoxSerialPort, *comboBoxBaudrate, *comboBoxStopBits;
    // CAN page
    QSpinBox *spinBoxCANWriteNodeAddr, *spinBoxCANWriteIDIndex, *spinBoxCANWriteID;
    QComboBox *comboBoxCANWriteChannel;
    QCheckBox *checkBoxCANWriteIDE, *checkBoxCANWriteRTR;
    QLineEdit *lineEditCANWriteData;
    QSpinBox *spinBoxCANReadNodeAddr, *spinBoxCANReadIDIndex, *spinBoxCANReadID;
    QComboBox *comboBoxCANReadChannel;
    QCheckBox *checkBoxCANReadIDE, *checkBoxCANReadRTR;
    QLineEdit *lineEditCANReadData;
    BatchedLogView *textBrowserCAN;
    // LIN page
    QSpinBox *spinBoxLINWriteNodeAddr, *spinBoxLINWriteID, *spinBoxLINReadNodeAddr, *spinBoxLINReadID;
    QComboBox *comboBoxLINWriteChannel, *comboBoxWriteCheckType, *comboBoxLINReadChannel, *comboBoxReadCheckType;
    QLineEdit *lineEditLINWriteData, *lineEditLINReadData;
    BatchedLogView *textBrowserLIN;
    // PWM output page
    QCustomPlot *widgetWave;
    QLabel *labelFrequency, *labelPulse;
    QSlider *horizontalSliderFrequency, *horizontalSliderPulse;
    QSpinBox *spinBoxFrequency, *spinBoxPWMNAD;
    QDoubleSpinBox *doubleSpinBoxPulse;
    QComboBox *comboBoxPWMOutChannel, *comboBoxPower, *comboBoxPolarity;
    QPushButton *pushButtonPWMOutStart;
    BatchedLogView *textBrowserPWMOut;
    // PWM capture page
    QCustomPlot *widgetWavePWMSniffer;
    QComboBox *comboBoxPWMSnifferChannel, *comboBoxPWMSnifferVbat, *comboBoxPWMSnifferTimePrec;
    QSpinBox *spinBoxPWMSnifferNAD, *spinBoxPWMSnifferUpdateTime;
    QLabel *labelPWMSnifferFrequency, *labelPWMSnifferPulse;
    QPushButton *pushButtonPWMCap;
    BatchedLogView *textBrowserPWMSniffer;
};

#endif // DIALOGSERIALTEST_H
