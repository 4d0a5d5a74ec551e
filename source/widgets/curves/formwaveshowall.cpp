/*
 * Plots decoded bus signals as curves over time, records them to CSV and reads such files back.
 * Each constructor builds the form, stores the device and channel, loads the settings and may add
 * the first curves; the data slots then filter batches by device and channel. A batch runs from
 * beginBatch() through startRow(), rowValue() and finishRow() per matching frame to endBatch(),
 * which passes the collected points to the plot and the newest values to the list. Plot and list
 * share one index per curve, so curves have to be added to both and cleared from both together.
 */
#include "formwaveshowall.h"

#include "curvewidget.h"
#include "dialogwaveshowsetting.h"
#include "filedialogex.h"
#include "logfile.h"
#include "multicheckboxes.h"
#include "podlink.h"
#include "prompter.h"
#include "sentdecode.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

// addCurve() picks by curve count modulo 8, so the ninth curve gets the colour of the first.
const QColor FormWaveShowAll::kPalette[8] = {QColor(0xFF, 0x8C, 0x42), QColor(0x4F, 0xC3, 0xF7), QColor(0x81, 0xC7, 0x84),
                                             QColor(0xF4, 0x8F, 0xB1), QColor(0xCE, 0x93, 0xD8), QColor(0xFF, 0xF1, 0x76),
                                             QColor(0x80, 0xDE, 0xEA), QColor(0xFF, 0xAB, 0x91)};

namespace {

// The object name is functional: connectSlotsByName() in buildForm() links a child named
// pushButtonPause to on_pushButtonPause_clicked(), so renaming one side alone leaves the button
// without effect.
QPushButton *iconButton(QWidget *parent, const char *objectName, const char *icon, const QString &tip)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(objectName));
    b->setFlat(true);
    b->setIcon(QIcon(QLatin1String(icon)));
    b->setIconSize(QSize(18, 18));
    b->setToolTip(tip);
    return b;
}

} // namespace

// ---------------------------------------------------------------- construction

CurveCsvTexts FormWaveShowAll::csvTexts()
{
    // One set of texts serves both directions: buildForm() gives it to the recorder for writing,
    // and the file import passes it to readCurveCsv().
    CurveCsvTexts texts;
    texts.frameTitle = tr("消息帧名称");
    texts.startTitle = tr("起始时间");
    texts.timeTitle = tr("相对时间(s)");
    // Files recorded under any interface language read back.
    texts.frameTitles = QStringList{QStringLiteral("消息帧名称"), QStringLiteral("信号名称"), QStringLiteral("Frame name"),
                                    QStringLiteral("Signal name"), tr("信号名称")};
    texts.startTitles = QStringList{QStringLiteral("起始时间"), QStringLiteral("Start time")};
    texts.valueTitles = QStringList{QStringLiteral("信号值"), QStringLiteral("Signal value"), tr("信号值")};
    texts.untitledTitle = tr("第%1列");
    return texts;
}

FormWaveShowAll::FormWaveShowAll(DEV_STATE devState, char canIndex, QList<DBC_MESSAGE> msgList, int protocolIndex,
                                 int waveFormIndex, QWidget *parent)
    : QWidget(parent)
{
    constructCAN(devState, canIndex, protocolIndex, waveFormIndex);
    for (const DBC_MESSAGE &m : msgList)
        addDBCMessage(m);
    qCDebug(logWindow) << "Curve window opened for bus" << BusTypeStr;
}

FormWaveShowAll::FormWaveShowAll(DEV_STATE devState, char canIndex, DBC_MESSAGE msg, DBC_SIGNAL sig,
                                 int protocolIndex, int waveFormIndex, QWidget *parent)
    : QWidget(parent)
{
    constructCAN(devState, canIndex, protocolIndex, waveFormIndex);
    addDBCSignal(msg, sig);
    qCDebug(logWindow) << "Curve window opened for bus" << BusTypeStr;
}

FormWaveShowAll::FormWaveShowAll(DEV_STATE devState, char linIndex, QList<LDFDecoder::LIN_FRAME> frameList,
                                 int waveFormIndex, QWidget *parent)
    : QWidget(parent)
{
    constructLIN(devState, linIndex, waveFormIndex);
    for (const LDFDecoder::LIN_FRAME &f : frameList)
        addLDFFrame(f);
    qCDebug(logWindow) << "Curve window opened for bus" << BusTypeStr;
}

FormWaveShowAll::FormWaveShowAll(DEV_STATE devState, char linIndex, LDFDecoder::LIN_FRAME frame,
                                 LDFDecoder::LIN_SIGNAL sig, int waveFormIndex, QWidget *parent)
    : QWidget(parent)
{
    constructLIN(devState, linIndex, waveFormIndex);
    addLDFSignal(frame, sig);
    qCDebug(logWindow) << "Curve window opened for bus" << BusTypeStr;
}

FormWaveShowAll::FormWaveShowAll(DEV_STATE devState, char sifIndex, DBC_MESSAGE msg, QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(msg)
    buildForm();
    DevState = devState;
    SIFIndex = uint8_t(sifIndex);
    construct(QStringLiteral("SIF"), SIFIndex, 750, 195);
    widgetMultiCheckBoxes->setColumnVisible(2, false);
    qCDebug(logWindow) << "Curve window opened for bus" << BusTypeStr;
}

FormWaveShowAll::FormWaveShowAll(DEV_STATE devState, char sentIndex, SENT_DATA_FORMATS dataFormat, QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    DevState = devState;
    // Masking keeps the channel within 0 to 7, and a format number at or above
    // kSentDataFormatCount falls back to 0.
    SentIndex = uint8_t(sentIndex) & 7;
    SentDataFormat = int(dataFormat) < kSentDataFormatCount ? int(dataFormat) : 0;
    construct(QStringLiteral("SENT"), SentIndex, 750, 195);
    widgetMultiCheckBoxes->setColumnVisible(2, false); // SENT values have no unit
    addSentCurves();
    qCDebug(logWindow) << "Curve window opened for bus" << BusTypeStr;
}

FormWaveShowAll::~FormWaveShowAll()
{
    stopRecording();
    saveWaveSetting(BusTypeStr, DevState.DevHandle, channelOfBus(), setting);
}

void FormWaveShowAll::constructCAN(const DEV_STATE &devState, char canIndex, int protocolIndex, int waveFormIndex)
{
    buildForm();
    // DevState and the channel go in before construct(), which loads the settings by device handle
    // and channel.
    DevState = devState;
    WaveFormIndex = waveFormIndex;
    CANIndex = uint8_t(canIndex);
    DBCProtocolIndex = protocolIndex;
    construct(devState.CANFDSupport ? QStringLiteral("CANFD") : QStringLiteral("CAN"), CANIndex, 650, 295);
}

void FormWaveShowAll::constructLIN(const DEV_STATE &devState, char linIndex, int waveFormIndex)
{
    buildForm();
    DevState = devState;
    WaveFormIndex = waveFormIndex;
    LINIndex = uint8_t(linIndex);
    construct(QStringLiteral("LIN"), LINIndex, 650, 295);
}

void FormWaveShowAll::buildForm()
{
    setObjectName(QStringLiteral("FormWaveShowAll"));
    resize(900, 380);
    setWindowTitle(QStringLiteral("Form"));
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(0, 0, 0, 0);
    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    verticalLayoutWidget = new QWidget(splitter);
    verticalLayoutWidget->setObjectName(QStringLiteral("verticalLayoutWidget"));
    verticalLayout = new QVBoxLayout(verticalLayoutWidget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    widgetWave = new CurveWidget(verticalLayoutWidget);
    widgetWave->setObjectName(QStringLiteral("widgetWave"));
    verticalLayout->addWidget(widgetWave);
    widgetMultiCheckBoxes = new MultiCheckBoxes(splitter);
    widgetMultiCheckBoxes->setObjectName(QStringLiteral("widgetMultiCheckBoxes"));
    splitter->addWidget(verticalLayoutWidget);
    splitter->addWidget(widgetMultiCheckBoxes);
    gridLayout->addWidget(splitter, 0, 0);

    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    pushButtonSetting = iconButton(this, "pushButtonSetting", ":/image/setting.png", tr("波形设置"));
    pushButtonOpenFile = iconButton(this, "pushButtonOpenFile", ":/image/open_file.png", tr("导入数据"));
    pushButtonSaveToFile = iconButton(this, "pushButtonSaveToFile", ":/image/save_as.png", tr("自动保存数据到文件"));
    pushButtonPause = iconButton(this, "pushButtonPause", ":/image/pause.png", tr("暂停滚动显示"));
    horizontalLayout->addWidget(pushButtonSetting);
    horizontalLayout->addWidget(pushButtonOpenFile);
    horizontalLayout->addWidget(pushButtonSaveToFile);
    horizontalLayout->addWidget(pushButtonPause);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    gridLayout->addLayout(horizontalLayout, 1, 0);
    // Has to come after the buttons are created and named, as it searches the children that exist
    // at this moment.
    QMetaObject::connectSlotsByName(this);

    recorder.setTexts(csvTexts());
}

void FormWaveShowAll::construct(const QString &busWord, int channel, int splitLeft, int splitRight)
{
    BusTypeStr = busWord;
    QStringList problems;
    setting = loadWaveSetting(BusTypeStr, DevState.DevHandle, channel, &problems);
    initCurveWidget();
    splitter->setSizes({splitLeft, splitRight});
    CurveCount = 0;
    if (busWord != QLatin1String("SENT") && busWord != QLatin1String("SIF"))
        setWindowTitle(tr("%1信号曲线").arg(WaveFormIndex + 1)); // numbered from 1 for people
    LiveFlag = true;
    pushButtonPause->setIcon(QIcon(QStringLiteral(":/image/pause.png")));
    // Connected without any index mapping, which works because addCurve() appends to the plot and
    // to the list in the same order.
    connect(widgetMultiCheckBoxes, &MultiCheckBoxes::stateChanged, widgetWave, &CurveWidget::setCurveVisible);
    if (!problems.isEmpty()) {
        for (const QString &p : qAsConst(problems))
            qCWarning(logData) << "curve settings:" << p;
        // The constructor is still running here, so the warning waits for the event loop. The list
        // of problems is captured by value, and with this as context the call is dropped if the
        // window is destroyed first.
        QTimer::singleShot(0, this, [this, problems] {
            Prompter::warning(this, tr("警告"), tr("曲线设置中有无法使用的值，已改用默认值：") + QLatin1Char('\n')
                                                   + problems.join(QLatin1Char('\n')));
        });
    }
}

// BusTypeStr is what tells the buses apart here; CAN and CANFD both end at the last return.
int FormWaveShowAll::channelOfBus() const
{
    if (BusTypeStr == QLatin1String("LIN"))
        return LINIndex;
    if (BusTypeStr == QLatin1String("SENT"))
        return SentIndex;
    if (BusTypeStr == QLatin1String("SIF"))
        return SIFIndex;
    return CANIndex;
}

// ---------------------------------------------------------------- settings

void FormWaveShowAll::initCurveWidget()
{
    stopRecording();
    widgetWave->clearData();
    applySetting();
    widgetWave->resetView();
}

void FormWaveShowAll::applySetting()
{
    widgetWave->setLaneMode(!setting.AllOnOne);
    widgetWave->setStreaming(true, setting.ShowTime);
    widgetWave->setBackgroundColor(QColor(setting.ColorName));
    widgetWave->setXTimeMode(CurveWidget::XTimeMode(setting.TimeFormat));
    widgetWave->setXUnit(tr("时间(s)"));
    widgetWave->setNamesVisible(setting.ShowLegend);
}

void FormWaveShowAll::on_pushButtonSetting_clicked()
{
    DialogWaveShowSetting dialog(setting, nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    setting = dialog.setting;
    applySetting();
    widgetWave->repaint();
}

// ---------------------------------------------------------------- curves

int FormWaveShowAll::addCurve(const QString &curveName, const QString &key, const QString &unit)
{
    // The returned index addresses the plot, the list and the batch buffers alike. Adding to one
    // side only would put the values of every later curve in the wrong row.
    const int index = widgetWave->addCurve(curveName, kPalette[widgetWave->curveCount() % 8]);
    widgetMultiCheckBoxes->addSignal(key, unit);
    ++CurveCount;
    return index;
}

void FormWaveShowAll::addDBCPlot(const DBC_MESSAGE &msg, const DBC_SIGNAL &sig, int curve)
{
    // Plots are grouped by message name, so a frame is matched once per message and all its
    // signals share one recorded row. Position i in plots and in columns has to mean the same
    // signal, since the batch code uses i for both.
    int g = dbcGroupIndex.value(msg.Name, -1);
    if (g < 0) {
        DBCGroup group;
        group.name = msg.Name;
        // The message list keeps the first message of a name: frames are
        // matched against its identifier.
        group.id = msg.ID;
        for (const DBC_MESSAGE &m : qAsConst(DBCMsgList)) {
            if (m.Name == msg.Name) {
                group.id = m.ID;
                break;
            }
        }
        g = dbcGroups.size();
        dbcGroups.append(group);
        dbcGroupIndex.insert(msg.Name, g);
    }
    DBCPlot plot;
    plot.name = sig.Name;
    plot.curve = curve;
    plot.decoder = SignalDecode::DBCSignalDecoder(msg, sig, DBCProtocolIndex);
    dbcGroups[g].plots.append(plot);
    dbcGroups[g].columns.append(sig.Name);
}

void FormWaveShowAll::listMessage(const DBC_MESSAGE &msg)
{
    for (const DBC_MESSAGE &m : qAsConst(DBCMsgList)) {
        if (m.Name == msg.Name)
            return;
    }
    DBCMsgList.append(msg);
}

void FormWaveShowAll::addDBCSignal(DBC_MESSAGE Msg, DBC_SIGNAL Sig)
{
    // The signal is taken from the message's own list by name; Sig serves for the name alone. A
    // name the message does not have adds no curve, yet the message is still listed.
    for (const DBC_SIGNAL &s : qAsConst(Msg.Signals)) {
        if (s.Name != Sig.Name)
            continue;
        // The key joins message and signal name, so Engine/Speed and Gearbox/Speed are separate
        // curves although both show the name Speed.
        const QString key = QStringLiteral("%1/%2").arg(Msg.Name, s.Name);
        if (widgetMultiCheckBoxes->containsSignal(key))
            return;
        addDBCPlot(Msg, s, addCurve(s.Name, key, s.Unit));
        break;
    }
    listMessage(Msg);
}

void FormWaveShowAll::addDBCMessage(DBC_MESSAGE Msg)
{
    for (const DBC_SIGNAL &s : qAsConst(Msg.Signals)) {
        const QString key = QStringLiteral("%1/%2").arg(Msg.Name, s.Name);
        if (widgetMultiCheckBoxes->containsSignal(key))
            return;
        addDBCPlot(Msg, s, addCurve(s.Name, key, s.Unit));
    }
    listMessage(Msg);
}

void FormWaveShowAll::listFrame(const LDFDecoder::LIN_FRAME &frame)
{
    for (const LDFDecoder::LIN_FRAME &f : qAsConst(LINFrameList)) {
        if (f.Name == frame.Name)
            return;
    }
    LINFrameList.append(frame);
}

void FormWaveShowAll::addLDFPlot(const LDFDecoder::LIN_FRAME &frame, const LDFDecoder::LIN_SIGNAL &sig, int curve)
{
    int g = ldfGroupIndex.value(frame.Name, -1);
    if (g < 0) {
        LDFGroup group;
        group.name = frame.Name;
        // Six bits are kept to match the masked PID in the LIN slot; an ID left with higher bits
        // set would never compare equal.
        group.id = frame.ID & 0x3F;
        for (const LDFDecoder::LIN_FRAME &f : qAsConst(LINFrameList)) {
            if (f.Name == frame.Name) {
                group.id = f.ID & 0x3F;
                break;
            }
        }
        g = ldfGroups.size();
        ldfGroups.append(group);
        ldfGroupIndex.insert(frame.Name, g);
    }
    LDFPlot plot;
    plot.name = sig.Name;
    plot.curve = curve;
    plot.decoder = SignalDecode::LINSignalDecoder(frame, sig);
    ldfGroups[g].plots.append(plot);
    ldfGroups[g].columns.append(sig.Name);
}

namespace {

QString firstRangeUnit(const LDFDecoder::LIN_SIGNAL &sig)
{
    // An LDF signal can have a unit per value range while the list takes one unit per curve, so
    // the first range stands for all; a signal without ranges gets an empty unit.
    return sig.PhysicalValues.isEmpty() ? QString() : sig.PhysicalValues.first().Unit;
}

} // namespace

void FormWaveShowAll::addLDFSignal(LDFDecoder::LIN_FRAME Frame, LDFDecoder::LIN_SIGNAL Signal)
{
    for (const LDFDecoder::LIN_SIGNAL &s : qAsConst(Frame.Signals)) {
        if (s.Name != Signal.Name)
            continue;
        const QString key = QStringLiteral("%1/%2").arg(Frame.Name, s.Name);
        if (widgetMultiCheckBoxes->containsSignal(key))
            return;
        addLDFPlot(Frame, s, addCurve(s.Name, key, firstRangeUnit(s)));
        break;
    }
    listFrame(Frame);
}

void FormWaveShowAll::addLDFFrame(LDFDecoder::LIN_FRAME Frame)
{
    for (const LDFDecoder::LIN_SIGNAL &s : qAsConst(Frame.Signals)) {
        const QString key = QStringLiteral("%1/%2").arg(Frame.Name, s.Name);
        if (widgetMultiCheckBoxes->containsSignal(key))
            return;
        addLDFPlot(Frame, s, addCurve(s.Name, key, firstRangeUnit(s)));
    }
    listFrame(Frame);
}

// ---------------------------------------------------------------- SENT

void FormWaveShowAll::addSentCurves()
{
    if (SentDataFormat >= 8)
        return; // multiplexed curves come with their numbers
    // Each text is both the name and the key, and the SENT data slot looks the curves up by the
    // same words, so both places have to change together. Channel index 0 gives SENT1/FAST CH1.
    const QString ch1 = QStringLiteral("SENT%1/FAST CH1").arg(SentIndex + 1);
    addCurve(ch1, ch1, QString());
    // A second curve needs a non-zero width for channel 2 in this format, and H5 is left out even
    // then.
    if (SentDecode::channelWidth(SentDataFormat, 2) && SentDataFormat != SENT_FORMAT_H5) {
        const QString ch2 = QStringLiteral("SENT%1/FAST CH2").arg(SentIndex + 1);
        addCurve(ch2, ch2, QString());
    }
}

void FormWaveShowAll::setSentIndex(quint8 index)
{
    SentIndex = index & 7;
}

void FormWaveShowAll::setSentDevice(DEV_STATE devState, quint8 index, int dataFormat)
{
    const int format = dataFormat >= 0 && dataFormat < kSentDataFormatCount ? dataFormat : 0;
    // Compared before the members are overwritten; after the assignments the difference could no
    // longer be seen. The same channel and format keep their curves and a running recording.
    const bool other = (index & 7) != SentIndex || format != SentDataFormat;
    DevState = devState;
    SentIndex = index & 7;
    SentDataFormat = format;
    if (!other)
        return;
    // Curves of another channel or format would carry the wrong names.
    stopRecording();
    // Plot, list and CurveCount are emptied together, because sentMuxCurve() numbers new curves
    // from CurveCount.
    widgetWave->clearCurves();
    widgetMultiCheckBoxes->clearAll();
    CurveCount = 0;
    addSentCurves();
    widgetWave->resetView();
}

double FormWaveShowAll::sentStartTimeMs()
{
    // A negative batchStartMs means that this batch has not asked yet. A result of 0.0 counts as
    // an answer, so a device without a start time is not asked again until the next batch.
    if (batchStartMs >= 0.0)
        return batchStartMs;
    // Once per batch, not per message.
    int64_t start = SentIndex < LIN_PORT_CHANNELS ? DevState.LINStartTime[SentIndex] : 0;
    if (start <= 0 && !DevState.VirtualDevice)
        start = SENT_ReadStartTime(DevState.DevHandle, SentIndex);
    batchStartMs = start > 0 ? double(start) : 0.0;
    return batchStartMs;
}

int FormWaveShowAll::sentMuxCurve(int mux, int channel, bool pairs)
{
    // Curves are created without gaps, so the position can be computed instead of looked up. With
    // pairs, mux 3 and channel 2 give 2 * 3 + 1 = 7: the loop adds all missing curves up to index
    // 7, and at CurveCount 7 it computes m = 3 and ch = 2 for a key ending in FC[3][CH2]. Without
    // pairs, mux 3 is curve 3.
    const int want = pairs ? 2 * mux + (channel - 1) : mux;
    while (CurveCount <= want) {
        const int m = pairs ? CurveCount / 2 : CurveCount;
        const int ch = pairs ? CurveCount % 2 + 1 : 1;
        const QString key = QStringLiteral("SENT%1/FC[%2][CH%3]").arg(SentIndex + 1).arg(m).arg(ch);
        addCurve(key, key, QString());
    }
    // Curves made during a batch take their points of the same batch.
    if (batchXs.size() < size_t(CurveCount)) {
        batchXs.resize(size_t(CurveCount));
        batchYs.resize(size_t(CurveCount));
    }
    if (batchOutside.size() < size_t(CurveCount))
        batchOutside.resize(size_t(CurveCount), 0);
    return want;
}

void FormWaveShowAll::on_gotNewData(int DevHandle, char sentIndex, QList<SENT_MSG> MsgList)
{
    if (DevHandle != DevState.DevHandle || uint8_t(sentIndex) != SentIndex)
        return;
    beginBatch();
    // Names and curves of a plain (not multiplexed) channel, once per batch.
    const QString plainFrame = QStringLiteral("SENT%1").arg(SentIndex + 1);
    // A missing FAST CH1 row falls back to curve 0, whereas a missing FAST CH2 stays -1 and drops
    // the second column.
    const int plainCurve1 = qMax(0, widgetMultiCheckBoxes->signalIndex(plainFrame + QStringLiteral("/FAST CH1")));
    const int plainCurve2 = widgetMultiCheckBoxes->signalIndex(plainFrame + QStringLiteral("/FAST CH2"));
    QStringList plainNames{QStringLiteral("FAST CH1")};
    if (plainCurve2 >= 0)
        plainNames << QStringLiteral("FAST CH2");
    const QStringList muxOneName{QStringLiteral("FAST CH1")};
    int curve1 = -1, curve2 = -1;
    for (const SENT_MSG &m : MsgList) {
        if (SentRecord::frameType(m) != SentRecord::FastFrame || SentRecord::crcError(m))
            continue;
        const int channel = SentRecord::channelOf(m);
        const int format = qMin<int>(DevState.SentConfig[channel].DataFormat, kSentDataFormatCount);
        const SentFastValues v = SentDecode::fastValues(m, format);
        if (!v.hasCh1 && !v.hasCh2)
            continue;
        // These formats are handled as two channels per multiplex number and get their own frame
        // name: with SentIndex 0 and mux 3 the row is SENT1_FC3 with the columns FC[3][CH1] and
        // FC[3][CH2].
        const bool pairs = format >= 18 && format <= 22;
        QString frame = plainFrame;
        QStringList names;
        if (SentDecode::curvesMultiplexed(format)) {
            curve1 = sentMuxCurve(v.mux, 1, pairs);
            if (pairs) {
                curve2 = sentMuxCurve(v.mux, 2, pairs);
                frame = QStringLiteral("SENT%1_FC%2").arg(SentIndex + 1).arg(v.mux);
                names << QStringLiteral("FC[%1][CH1]").arg(v.mux) << QStringLiteral("FC[%1][CH2]").arg(v.mux);
            } else {
                // Both indexes live outside the loop, so a value left by an earlier message has to
                // be reset.
                curve2 = -1;
                names = muxOneName;
            }
        } else {
            curve1 = plainCurve1;
            curve2 = plainCurve2;
            names = plainNames;
        }
        // Microseconds become milliseconds for the recorder and seconds for the axis: 2500000
        // gives 2500 and 2.5.
        const double timeMs = double(SentRecord::timeUs(m)) / 1000.0;
        const double x = timeMs / 1000.0;
        startRow(names.size());
        bool any = false;
        if (v.hasCh1 && curve1 >= 0) {
            rowValue(0, curve1, x, double(v.ch1));
            any = true;
        }
        if (v.hasCh2 && curve2 >= 0 && names.size() > 1) {
            rowValue(1, curve2, x, double(v.ch2));
            any = true;
        }
        if (any)
            finishRow(any, &FormWaveShowAll::sentStartTimeMs, frame, timeMs, names);
    }
    endBatch();
}

// ---------------------------------------------------------------- data

void FormWaveShowAll::on_DevStateChanged(DEV_STATE devState)
{
    // The signal views announce every device; the window keeps its own.
    if (devState.DevHandle == DevState.DevHandle)
        DevState = devState;
}

void FormWaveShowAll::beginBatch()
{
    // The point buffers only grow and are emptied by endBatch(), so their memory is reused from
    // batch to batch; the outside marks and the start time begin anew each time.
    const size_t n = size_t(widgetWave->curveCount());
    if (batchXs.size() < n) {
        batchXs.resize(n);
        batchYs.resize(n);
    }
    batchOutside.assign(n, 0);
    batchStartMs = -1.0;
}

void FormWaveShowAll::takePoint(int curve, double x, double y)
{
    // A curve without a buffer loses its points silently, which is why sentMuxCurve() enlarges the
    // buffers itself.
    if (curve < 0 || size_t(curve) >= batchXs.size())
        return;
    batchXs[size_t(curve)].push_back(x);
    batchYs[size_t(curve)].push_back(y);
}

void FormWaveShowAll::startRow(int columns)
{
    if (!recorder.isRecording())
        return;
    // fill() with a size also sets the length. Zero is only a filler: rowValid tells a measured
    // 0.0 from a signal that this frame did not carry.
    rowValues.fill(0.0, columns);
    rowValid.fill(false, columns);
}

void FormWaveShowAll::rowValue(int column, int curve, double x, double value)
{
    takePoint(curve, x, value);
    if (recorder.isRecording() && column < rowValues.size()) {
        rowValues[column] = value;
        rowValid[column] = true;
    }
}

void FormWaveShowAll::markOutside(int curve)
{
    // A mark does not outweigh a point: endBatch() shows the text only for curves that got no
    // point in the batch.
    if (curve >= 0 && size_t(curve) < batchOutside.size())
        batchOutside[size_t(curve)] = 1;
}

void FormWaveShowAll::finishRow(bool any, double (FormWaveShowAll::*startTime)(), const QString &name, double timeMs,
                                const QStringList &columns)
{
    // The axis offset is set once: below 1.0 second counts as not set. A start time of
    // 1700000000000 ms makes it 1700000000, so later rows skip this step; a start time of 0 leaves
    // it open, and later rows try again. The start time comes as a member pointer so that it is
    // fetched only when the axis or the recorder needs it.
    if (any && setting.TimeFormat == 2 && widgetWave->xTimeOffsetSec() < 1.0)
        widgetWave->setXTimeOffsetSec((this->*startTime)() / 1000.0);
    // CAN and LIN frames are recorded even when any is false, then with every cell marked invalid.
    // The row time is absolute: start 1700000000000 and frame time 2500 give 1700000002500.
    if (recorder.isRecording())
        recorder.writeRow(name, (this->*startTime)() + timeMs, columns, rowValues.constData(), rowValid.constData());
}

void FormWaveShowAll::endBatch()
{
    // The count is read again here, since the SENT slot may have added curves during the batch.
    const int n = widgetWave->curveCount();
    for (int c = 0; c < n && size_t(c) < batchXs.size(); ++c) {
        std::vector<double> &xs = batchXs[size_t(c)];
        std::vector<double> &ys = batchYs[size_t(c)];
        if (!xs.empty()) {
            widgetWave->appendPoints(c, xs.data(), ys.data(), int(xs.size()));
            // The list shows the batch's last value with six significant digits: 1234.5678 appears
            // as 1234.57.
            widgetMultiCheckBoxes->showNewValue(c, QString::number(ys.back(), 'g', 6));
            xs.clear();
            ys.clear();
        } else if (batchOutside[size_t(c)]) {
            widgetMultiCheckBoxes->showNewValue(c, tr("超出帧数据"));
        }
    }
    recorder.flush();
}

double FormWaveShowAll::canStartTimeMs()
{
    if (batchStartMs >= 0.0)
        return batchStartMs;
    // The stored start time is preferred; only a missing one on a real device costs a device call.
    // The bounds test keeps the index inside the array, and a virtual device without a stored time
    // ends up with 0.0.
    int64_t start = CANIndex < CAN_PORT_CHANNELS ? DevState.CANStartTime[CANIndex] : 0;
    if (start <= 0 && !DevState.VirtualDevice) {
        start = DevState.CANFDSupport ? CANFD_ReadStartTime(DevState.DevHandle, CANIndex)
                                      : CAN_ReadStartTime(DevState.DevHandle, CANIndex);
    }
    batchStartMs = start > 0 ? double(start) : 0.0;
    return batchStartMs;
}

double FormWaveShowAll::linStartTimeMs()
{
    if (batchStartMs >= 0.0)
        return batchStartMs;
    int64_t start = LINIndex < LIN_PORT_CHANNELS ? DevState.LINStartTime[LINIndex] : 0;
    if (start <= 0 && !DevState.VirtualDevice)
        start = LIN_EX_ReadStartTime(DevState.DevHandle, LINIndex);
    batchStartMs = start > 0 ? double(start) : 0.0;
    return batchStartMs;
}

void FormWaveShowAll::reportOutside(bool &reported, const QString &signal, const QString &frame, int bytes, uint32_t id)
{
    // The flag belongs to one plot and no batch clears it, so a signal that never fits costs one
    // log line instead of one per frame. The log prints WaveFormIndex as it is, while the window
    // title shows one more.
    if (reported)
        return;
    reported = true;
    qCWarning(logData).noquote() << QStringLiteral("curve window %1: signal %2 of %3 lies beyond the %4 data bytes of frame "
                                           "0x%5; it is not plotted")
                                .arg(WaveFormIndex)
                                .arg(signal, frame)
                                .arg(bytes)
                                .arg(id, 0, 16);
}

void FormWaveShowAll::on_gotNewData(int DevHandle, char linIndex, QList<LIN_EX_MSG> MsgList)
{
    if (DevHandle != DevState.DevHandle || uint8_t(linIndex) != LINIndex || ldfGroups.isEmpty())
        return;
    beginBatch();
    for (const LIN_EX_MSG &record : MsgList) {
        // A record without data bytes would otherwise count as too short for its signals and be
        // marked and reported as such.
        if (record.DataLen == 0)
            continue;
        const uint8_t id = record.PID & 0x3F;
        // There is no break after a match: frames with different names may share an identifier,
        // and each then gets its own row.
        for (LDFGroup &group : ldfGroups) {
            if (group.id != id)
                continue;
            const double timeMs = SignalDecode::frameTimeMs(record);
            const double x = timeMs / 1000.0;
            startRow(group.columns.size());
            bool any = false;
            for (int i = 0; i < group.plots.size(); ++i) {
                LDFPlot &plot = group.plots[i];
                uint64_t raw = 0;
                if (plot.decoder.decodeData(record, raw) == SignalDecode::LINSignalDecoder::Decoded) {
                    rowValue(i, plot.curve, x,
                             SignalDecode::LINSignalDecoder::curveValue(plot.decoder.signal(), raw));
                    any = true;
                } else {
                    // For LIN every result other than Decoded counts as outside; the CAN path
                    // makes a finer distinction.
                    markOutside(plot.curve);
                    reportOutside(plot.outsideReported, plot.name, group.name, record.DataLen, id);
                }
            }
            finishRow(any, &FormWaveShowAll::linStartTimeMs, group.name, timeMs, group.columns);
        }
    }
    endBatch();
}

template <class Frame>
void FormWaveShowAll::processCANBatch(int devHandle, char canIndex, const QList<Frame> &frames)
{
    if (devHandle != DevState.DevHandle || uint8_t(canIndex) != CANIndex || dbcGroups.isEmpty())
        return;
    beginBatch();
    for (const Frame &frame : frames) {
        const int bytes = SignalDecode::frameBytes(frame);
        if (bytes == 0)
            continue;
        const uint32_t key = SignalDecode::frameKey(frame);
        for (DBCGroup &group : dbcGroups) {
            // Matching depends on the protocol as well as on the identifier, so it goes through
            // messageMatches() instead of a plain comparison. Each matching message gets a row, as
            // in the LIN slot.
            if (!SignalDecode::messageMatches(key, group.id, DBCProtocolIndex))
                continue;
            const double timeMs = SignalDecode::frameTimeMs(frame);
            const double x = timeMs / 1000.0;
            startRow(group.columns.size());
            bool any = false;
            for (int i = 0; i < group.plots.size(); ++i) {
                DBCPlot &plot = group.plots[i];
                uint64_t raw = 0;
                double value = 0.0;
                const auto result = plot.decoder.decodeData(frame.Data, bytes, raw, value);
                // A third kind of result, such as a signal not selected by its switch in this
                // frame, falls through both branches: no point, no mark, and an invalid cell in
                // the recorded row.
                if (result == SignalDecode::DBCSignalDecoder::Decoded) {
                    rowValue(i, plot.curve, x, value);
                    any = true;
                } else if (result == SignalDecode::DBCSignalDecoder::Outside) {
                    markOutside(plot.curve);
                    reportOutside(plot.outsideReported, plot.name, group.name, bytes, key & 0x1FFFFFFF);
                }
            }
            finishRow(any, &FormWaveShowAll::canStartTimeMs, group.name, timeMs, group.columns);
        }
    }
    endBatch();
}

void FormWaveShowAll::on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList)
{
    processCANBatch(DevHandle, CANIndex, CANFDMsgList);
}

void FormWaveShowAll::on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList)
{
    processCANBatch(DevHandle, CANIndex, CANMsgList);
}

// ---------------------------------------------------------------- buttons

void FormWaveShowAll::on_pushButtonPause_clicked()
{
    // Pausing freezes the display alone. The data slots do not look at LiveFlag, so points keep
    // going to the plot and a running recording goes on.
    if (LiveFlag) {
        pushButtonPause->setIcon(QIcon(QStringLiteral(":/image/start.png")));
        LiveFlag = false;
        widgetWave->setFrozen(true);
    } else {
        pushButtonPause->setIcon(QIcon(QStringLiteral(":/image/pause.png")));
        LiveFlag = true;
        widgetWave->setFrozen(false);
    }
}

void FormWaveShowAll::stopRecording()
{
    // Also called when nothing is being recorded, by the destructor and by initCurveWidget(), so
    // recorder.stop() has to accept an idle recorder.
    recorder.stop();
    if (pushButtonSaveToFile)
        pushButtonSaveToFile->setIcon(QIcon(QStringLiteral(":/image/save_as.png")));
}

void FormWaveShowAll::on_pushButtonSaveToFile_clicked()
{
    if (recorder.isRecording()) {
        stopRecording();
        return;
    }
    if (widgetWave->curveCount() == 0)
        return;
    QString start = recorder.folder();
    if (start.isEmpty())
        start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    FileDialogEx dialog(this, tr("选择数据保存目录"), start, QString());
    const QString folder = dialog.getExistingDirectory();
    if (folder.isEmpty())
        return;
    const QFileInfo info(folder);
    // Checked before the recorder starts, so an unusable folder is reported at once and the button
    // keeps its idle icon.
    if (!info.isDir() || !info.isWritable()) {
        qCWarning(logData) << "curve data folder is not writable:" << folder;
        Prompter::warning(this, tr("警告"), tr("无法在该目录中创建文件") + QStringLiteral(":") + folder);
        return;
    }
    recorder.start(folder);
    pushButtonSaveToFile->setIcon(QIcon(QStringLiteral(":/image/save.png")));
}

void FormWaveShowAll::on_pushButtonOpenFile_clicked()
{
    // Recording ends before the file dialog opens and stays ended if the dialog is cancelled.
    if (recorder.isRecording())
        stopRecording();
    // Folders are tried in order: the last import, the recorder's folder, Documents. importFolder
    // is updated as soon as a file is chosen, even if reading it fails later.
    QString start = importFolder;
    if (start.isEmpty())
        start = recorder.folder();
    if (start.isEmpty())
        start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    FileDialogEx dialog(this, tr("打开数据文件"), start, QStringLiteral("Comma separated value(*.csv);;All File(*.*)"));
    const QString path = dialog.getOpenFileName();
    if (path.isEmpty())
        return;
    importFolder = QFileInfo(path).absolutePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(logData) << "curve data file cannot be opened:" << path << file.errorString();
        Prompter::warning(this, tr("警告"), tr("无法打开文件") + QStringLiteral(":") + path);
        return;
    }
    // The result is held in data after this call, so the file can be closed before the checks.
    // They run from unusable files down to partly usable ones, and nothing is plotted until all
    // have passed.
    const CurveCsvData data = readCurveCsv(file, csvTexts(), QFileInfo(path).completeBaseName());
    file.close();
    if (data.error == CurveCsvData::BadFormat) {
        qCWarning(logData) << "curve data file has no curve data header:" << path;
        Prompter::warning(this, tr("警告"), tr("文件格式错误或不支持该类型文件"));
        return;
    }
    if (data.error == CurveCsvData::TooManyColumns || data.error == CurveCsvData::TooLarge) {
        qCWarning(logData) << "curve data file refused:" << path << data.error << data.columnCount;
        // Shifting by 20 bits turns bytes into megabytes: 52428800 gives 50.
        Prompter::warning(this, tr("警告"),
                          data.error == CurveCsvData::TooLarge
                              ? tr("文件过大（超过 %1 MB），不能导入。").arg(CurveCsvData::MaxFileBytes >> 20)
                              : tr("文件有 %1 列数据，超过一个曲线窗口可显示的 %2 条曲线，不能导入。")
                                    .arg(data.columnCount)
                                    .arg(CurveCsvData::MaxSignals));
        return;
    }
    // Refused rows do not stop the import: the remaining rows are plotted after the warning. When
    // no row is left, the return here saves a second message from the check below.
    if (!data.refused.isEmpty()) {
        const QString report = FileLineErrors::report(path, data.refused);
        qCWarning(logData).noquote() << "curve data file rows refused:" << report;
        Prompter::warning(this, tr("警告"), report);
        if (data.error == CurveCsvData::NoData)
            return;
    }
    if (data.error == CurveCsvData::NoData) {
        qCWarning(logData) << "curve data file holds no data:" << path;
        Prompter::warning(this, tr("警告"), tr("文件中没有数据"));
        return;
    }

    // A file without a valid start time is placed at the present moment.
    const QDateTime startTime = data.startTime.isValid() ? data.startTime : QDateTime::currentDateTime();
    const bool wallClock = widgetWave->xTimeMode() == CurveWidget::XTimeSystem;
    // With clock time on the axis, x plus the offset has to give the file's own time. A file start
    // of 1700000100 s and an offset of 1700000000 s shift by 100, so a point at 2.5 moves to
    // 102.5. In the other modes times stay relative and the shift is 0.
    const double shift = wallClock ? startTime.toMSecsSinceEpoch() / 1000.0 - widgetWave->xTimeOffsetSec() : 0.0;
    for (int j = 0; j < data.signalNames.size(); ++j) {
        // An empty column has no last value to show below, so it gets no curve.
        if (data.times.at(j).isEmpty())
            continue;
        // The key has the form of the live curves, so a signal already in the window has its curve
        // data set anew instead of being listed twice.
        const QString key = data.frameName + QLatin1Char('/') + data.signalNames.at(j);
        int index = widgetMultiCheckBoxes->signalIndex(key);
        if (index < 0)
            index = addCurve(data.signalNames.at(j), key, QString());
        QVector<double> xs = data.times.at(j);
        if (shift != 0.0) {
            for (double &x : xs)
                x += shift;
        }
        widgetWave->setCurveData(index, xs, data.values.at(j));
        widgetMultiCheckBoxes->showNewValue(index, QString::number(data.values.at(j).last(), 'g', 6));
    }
    widgetWave->resetView();
    if (data.extraColumnRows > 0) {
        qCWarning(logData) << "curve data file" << path << ":" << data.extraColumnRows
                           << "rows with more columns than the header";
        Prompter::warning(this, tr("警告"),
                          tr("%1 行数据的列数多于表头，多出的列已忽略").arg(data.extraColumnRows));
    }
}

void FormWaveShowAll::closeEvent(QCloseEvent *event)
{
    // The recorder is stopped here and not left to the destructor, because a closed widget may
    // live on hidden and would keep writing rows.
    if (recorder.isRecording())
        stopRecording();
    emit WindowClosed(WaveFormIndex);
    QWidget::closeEvent(event);
}
