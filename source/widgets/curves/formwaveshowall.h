#ifndef FORMWAVESHOWALL_H
#define FORMWAVESHOWALL_H

#include "curvecsv.h"
#include "dbcrecords.h"
#include "devstate.h"
#include "podlink_types.h"
#include "sentmsg.h"
#include "senttables.h"
#include "signaldecode.h"
#include "waveshowsetting.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>
#include <QWidget>

#include <vector>

class CurveWidget;
class MultiCheckBoxes;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QSplitter;
class QVBoxLayout;

// The multi-signal curve window: decoded signal values of one adapter
// channel against time, a check list of its curves with their latest values
// and units, and buttons for the settings, importing a CSV file, recording
// to CSV files and pausing the scrolling plot.
//
// The window decodes the frames it is handed itself (see signaldecode.h):
// every batch of its device and channel is matched against its messages
// (by identifier, or by J1939 parameter group number for protocol 1), and
// each plotted signal the frame carries becomes one point at the frame's
// time in seconds since the channel start. A batch is handed to the plot in
// one append per curve and to the check list in one value per curve, so the
// cost of a batch does not grow with repaints. Curves are found by
// "<message>/<signal>": two messages with a signal of one name feed two
// curves. A signal whose bits lie beyond the data of a received frame gets
// no point; its check-list value says so and the log names it once.
//
// Settings (WaveShowSetting) are loaded for the bus word, device and
// channel at construction and saved at destruction; recording and import
// follow curvecsv.h. The window lives in the GUI thread and takes no lock.
class FormWaveShowAll : public QWidget
{
    Q_OBJECT

public:
    // CAN and CAN FD: every signal of every message, or one signal.
    FormWaveShowAll(DEV_STATE DevState, char CANIndex, QList<DBC_MESSAGE> MsgList, int DBCProtocolIndex,
                    int WaveFormIndex, QWidget *parent = nullptr);
    FormWaveShowAll(DEV_STATE DevState, char CANIndex, DBC_MESSAGE Msg, DBC_SIGNAL Sig, int DBCProtocolIndex,
                    int WaveFormIndex, QWidget *parent = nullptr);
    // LIN: every signal of every frame, or one signal.
    FormWaveShowAll(DEV_STATE DevState, char LINIndex, QList<LDFDecoder::LIN_FRAME> FrameList, int WaveFormIndex,
                    QWidget *parent = nullptr);
    FormWaveShowAll(DEV_STATE DevState, char LINIndex, LDFDecoder::LIN_FRAME Frame, LDFDecoder::LIN_SIGNAL Signal,
                    int WaveFormIndex, QWidget *parent = nullptr);
    // SIF: starts without curves (no SIF decoding exists yet).
    FormWaveShowAll(DEV_STATE DevState, char SIFIndex, DBC_MESSAGE Msg, QWidget *parent = nullptr);
    // SENT: the fast channels of one SENT channel, decoded by its data format
    // (sentdecode.h). Formats below 8 start with "SENT<n>/FAST CH1" (and
    // "FAST CH2" for H1, H4, H6, H7); the multiplexed formats F1 to F3 make
    // their curves "SENT<n>/FC[m][CH1]" (and "[CH2]" for F3) as multiplex
    // numbers arrive, every number up to the highest seen, so that curve m
    // (F1, F2) or the pair 2m, 2m+1 (F3) belongs to number m. Frames with a
    // CRC error and other frame types add no point; H0 and F4 plot nothing.
    FormWaveShowAll(DEV_STATE DevState, char SentIndex, SENT_DATA_FORMATS DataFormat, QWidget *parent = nullptr);
    ~FormWaveShowAll() override;

    void addDBCSignal(DBC_MESSAGE Msg, DBC_SIGNAL Sig);
    void addDBCMessage(DBC_MESSAGE Msg);
    void addLDFSignal(LDFDecoder::LIN_FRAME Frame, LDFDecoder::LIN_SIGNAL Signal);
    void addLDFFrame(LDFDecoder::LIN_FRAME Frame);
    // SENT: the channel whose frames are plotted (the curves keep their names).
    void setSentIndex(quint8 index);
    // SENT: device copy, channel and data format in one step; another
    // channel or format starts the curves anew.
    void setSentDevice(DEV_STATE devState, quint8 index, int dataFormat);
    quint8 sentIndex() const { return SentIndex; }
    Q_INVOKABLE int getFormIndex() const { return WaveFormIndex; }

    // For the owner and tests.
    CurveWidget *plot() const { return widgetWave; }
    MultiCheckBoxes *checkList() const { return widgetMultiCheckBoxes; }
    const WaveShowSetting &waveSetting() const { return setting; }
    QString busWord() const { return BusTypeStr; }
    bool isLive() const { return LiveFlag; }
    bool isRecording() const { return recorder.isRecording(); }
    int curveCount() const { return CurveCount; }
    const QList<DBC_MESSAGE> &messages() const { return DBCMsgList; }
    const QList<LDFDecoder::LIN_FRAME> &frames() const { return LINFrameList; }
    QString saveFolder() const { return recorder.folder(); }

    static const QColor kPalette[8];
    // The header words of curve data files in the interface language, and
    // those of every language for reading.
    static CurveCsvTexts csvTexts();

signals:
    void WindowClosed(int index);

public slots:
    void on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);
    void on_gotNewData(int DevHandle, char SentIndex, QList<SENT_MSG> MsgList);
    void on_DevStateChanged(DEV_STATE DevState);
    void on_pushButtonSaveToFile_clicked();
    void on_pushButtonPause_clicked();
    void on_pushButtonOpenFile_clicked();
    void on_pushButtonSetting_clicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // One plotted DBC signal.
    struct DBCPlot
    {
        QString name;
        int curve = -1;
        SignalDecode::DBCSignalDecoder decoder;
        bool outsideReported = false;
    };
    // The plotted signals of one message name (one check-list message row).
    struct DBCGroup
    {
        QString name;
        uint32_t id = 0;
        QVector<DBCPlot> plots;
        QStringList columns; // the plotted signal names, in check-list order
    };

    // One plotted LDF signal.
    struct LDFPlot
    {
        QString name;
        int curve = -1;
        SignalDecode::LINSignalDecoder decoder;
        bool outsideReported = false;
    };
    // The plotted signals of one frame name.
    struct LDFGroup
    {
        QString name;
        uint8_t id = 0;
        QVector<LDFPlot> plots;
        QStringList columns;
    };

    void buildForm();
    void constructCAN(const DEV_STATE &devState, char canIndex, int protocolIndex, int waveFormIndex);
    void construct(const QString &busWord, int channel, int splitLeft, int splitRight);
    void initCurveWidget();
    void applySetting();
    int addCurve(const QString &curveName, const QString &key, const QString &unit);
    // Appends a message to the message list unless one of its name is there.
    void listMessage(const DBC_MESSAGE &msg);
    void addDBCPlot(const DBC_MESSAGE &msg, const DBC_SIGNAL &sig, int curve);
    void listFrame(const LDFDecoder::LIN_FRAME &frame);
    void addLDFPlot(const LDFDecoder::LIN_FRAME &frame, const LDFDecoder::LIN_SIGNAL &sig, int curve);
    void constructLIN(const DEV_STATE &devState, char linIndex, int waveFormIndex);
    double linStartTimeMs();
    void reportOutside(bool &reported, const QString &signal, const QString &frame, int bytes, uint32_t id);
    void stopRecording();
    int channelOfBus() const;
    double canStartTimeMs();
    double sentStartTimeMs();
    void addSentCurves();
    // The curve of SENT multiplex number `mux` (channel 1 or 2), made with
    // every missing one below it.
    int sentMuxCurve(int mux, int channel, bool pairs);

    template <class Frame>
    void processCANBatch(int DevHandle, char CANIndex, const QList<Frame> &frames);
    void beginBatch();
    // One CSV row and the points of one matched frame.
    void startRow(int columns);
    void rowValue(int column, int curve, double x, double value);
    void markOutside(int curve);
    void finishRow(bool any, double (FormWaveShowAll::*startTime)(), const QString &name, double timeMs,
                   const QStringList &columns);
    void takePoint(int curve, double x, double y);
    void endBatch();

    // Form widgets.
    QGridLayout *gridLayout = nullptr;
    QSplitter *splitter = nullptr;
    QWidget *verticalLayoutWidget = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    CurveWidget *widgetWave = nullptr;
    MultiCheckBoxes *widgetMultiCheckBoxes = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *pushButtonSetting = nullptr;
    QPushButton *pushButtonOpenFile = nullptr;
    QPushButton *pushButtonSaveToFile = nullptr;
    QPushButton *pushButtonPause = nullptr;

    WaveShowSetting setting;
    QList<LDFDecoder::LIN_FRAME> LINFrameList;
    QList<DBC_MESSAGE> DBCMsgList;
    QString BusTypeStr;
    bool LiveFlag = true;
    int CurveCount = 0;
    DEV_STATE DevState;
    int DBCProtocolIndex = 0;
    int WaveFormIndex = 0;
    uint8_t CANIndex = 0;
    uint8_t LINIndex = 0;
    uint8_t SentIndex = 0;
    int SentDataFormat = 0;
    uint8_t SIFIndex = 0;
    CurveCsvRecorder recorder;
    QString importFolder;

    QVector<DBCGroup> dbcGroups;
    QHash<QString, int> dbcGroupIndex;
    QVector<LDFGroup> ldfGroups;
    QHash<QString, int> ldfGroupIndex;

    // Per-batch buffers, reused: points and the newest value per curve, the
    // curves whose signal lay beyond a frame, a CSV row.
    std::vector<std::vector<double>> batchXs;
    std::vector<std::vector<double>> batchYs;
    std::vector<char> batchOutside;
    QVector<double> rowValues;
    QVector<bool> rowValid;
    double batchStartMs = -1.0;
};

#endif // FORMWAVESHOWALL_H
