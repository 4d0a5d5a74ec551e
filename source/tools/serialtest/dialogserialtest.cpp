/*
 * Tests an adapter's CAN, LIN, PWM output and PWM capture functions over a serial port with Modbus
 * RTU requests. The four pages share one SerialExchange: send() starts a request there or queues
 * it, onFinished() hands the reply to handleReply(), which logs and checks it and changes the
 * page, and sendQueued() then starts what waits. An output or capture counts as running once its
 * start is confirmed. Changed output values are not queued but flagged in m_updateWanted, so that
 * the newest form goes out when the line is free. Closing goes through endWork(), which sends the
 * stops first, and ends in finishClosing().
 */
#include "dialogserialtest.h"

#include "batchedlogview.h"
#include "filedialogex.h"
#include "logfile.h"
#include "modbusrtu.h"
#include "prompter.h"
#include "standalonerecords.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSerialPortInfo>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTime>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <utility>

namespace {

// The supply boxes offer "0V(需要外接电压)", "12V", "5V", in this order.
constexpr int kVbat5VItem = 2;

// The range is set before the value because a spin box clamps what it is given to its current
// range. Values are shown in hexadecimal but read as plain integers: 16 appears as "10".
QSpinBox *hexSpin(QWidget *parent, const char *name, int min, int max, int value)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setDisplayIntegerBase(16);
    s->setRange(min, max);
    s->setValue(value);
    return s;
}

QComboBox *combo(QWidget *parent, const char *name, const QStringList &items, int current)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    c->setCurrentIndex(current);
    return c;
}

// Bytes are separated by blanks, so 0x01 0xAB reads "01 AB". Used for the log and for the data
// fields of the read rows.
QString hexText(const QByteArray &bytes)
{
    return bytes.toHex(' ').toUpper();
}

// Each limit belongs to the larger unit: 999 gives "999.000 Hz", 1000 gives "1.000 KHz" and
// 1000000 gives "1.000 MHz".
QString rateText(double f)
{
    if (f >= 1000000)
        return QString::asprintf("%.3f MHz", f / 1000000);
    if (f >= 1000)
        return QString::asprintf("%.3f KHz", f / 1000);
    return QString::asprintf("%.3f Hz", f);
}

} // namespace

DialogSerialTest::DialogSerialTest(QWidget *parent) : WorkDialog(parent)
{
    // Creates the widgets that all following steps use. Its port connections are already live when
    // the scan fills the port box, so closePort() may run here; nothing has been sent yet, so that
    // has no effect on an exchange.
    buildForm();
    on_pushButtonScanSerialPort_clicked();
    // Keyed by the exception code that checkReply() finds in a reply. A code that is not entered
    // here is shown with the text for an unknown error.
    exceptionTexts.insert(0x03, tr("数据异常"));
    exceptionTexts.insert(0x11, tr("该通道未配置"));
    exceptionTexts.insert(0x13, tr("发送数据出错"));
    // Both wave functions draw five periods of pointCount / 5 samples: 1025 / 5 = 205, with no
    // remainder. The count, the sample buffer and the graph colours must be set before the two
    // plots are initialised, as initPlot() reads the count and the colours.
    pointCount = 1025;
    wave.resize(pointCount);
    graphColors = {QColor(255, 146, 0), QColor(27, 27, 179)};
    initOutputPlot();
    initCapturePlot();
    // Slider and box get the same new maximum, above the 10000 they were built with. If one kept
    // the lower limit, it would clamp the value passed on by the other.
    spinBoxFrequency->setMaximum(100000);
    horizontalSliderFrequency->setMaximum(100000);
    // Slider and box drive each other. That ends by itself, because setting a value that is
    // already there emits no valueChanged.
    connect(horizontalSliderFrequency, &QSlider::sliderMoved, spinBoxFrequency, &QSpinBox::setValue);
    connect(spinBoxFrequency, QOverload<int>::of(&QSpinBox::valueChanged), horizontalSliderFrequency,
            &QSlider::setValue);
    connect(horizontalSliderPulse, &QSlider::sliderMoved, this, &DialogSerialTest::sliderValueChanged);
    connect(horizontalSliderPulse, &QSlider::valueChanged, this, &DialogSerialTest::sliderValueChanged);
    connect(doubleSpinBoxPulse, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &DialogSerialTest::pulseValueChanged);
    connect(doubleSpinBoxPulse, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &DialogSerialTest::valueChanged);
    connect(spinBoxFrequency, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &DialogSerialTest::frequencyValueChanged);
    connect(horizontalSliderFrequency, &QSlider::valueChanged, this, &DialogSerialTest::frequencyValueChanged);
    connect(comboBoxPower, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int) { refresh(); });
    connect(&serial, &SerialExchange::finished, this, &DialogSerialTest::onFinished);
    // Limits the wait that endWork() starts: when the stops are not answered within 3000 ms,
    // finishClosing() runs anyway. When they are answered earlier, finishClosing() stops this
    // timer itself.
    m_closeBound.setSingleShot(true);
    m_closeBound.setInterval(3000);
    connect(&m_closeBound, &QTimer::timeout, this, [this] {
        qCWarning(logAdapter) << "serial test: the adapter did not answer the stops in time; the window closes regardless";
        finishClosing();
    });
    // Comes last, when plots, colours and connections exist: it replaces the placeholder texts of
    // the output labels and draws the first wave. No output runs yet, so it sends nothing.
    refresh();
}

DialogSerialTest::~DialogSerialTest()
{
    // No stop is sent from here: closePort() empties the queue and closes the port. Stopping a
    // running output or capture on the adapter is the task of endWork(), before the window is
    // destroyed.
    if (captureTimerId)
        killTimer(captureTimerId);
    closePort();
}

void DialogSerialTest::buildForm()
{
    setObjectName(QStringLiteral("DialogSerialTest"));
    setWindowTitle(tr("CAN/LIN串行调试"));
    resize(1171, 571);
    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    // The pages are built first because the locks further down are given their widgets, which must
    // exist by then.
    tabWidget->addTab(buildCanPage(), tr("CAN总线控制"));
    tabWidget->addTab(buildLinPage(), tr("LIN总线控制"));
    tabWidget->addTab(buildPwmOutPage(), tr("PWM输出控制"));
    tabWidget->addTab(buildCapturePage(), tr("PWM监控控制"));
    tabWidget->setCurrentIndex(3);

    auto *bar = new QHBoxLayout;
    comboBoxSerialPort = combo(this, "comboBoxSerialPort", {}, -1);
    // Pseudo-terminals are not listed by the system scan: a path may be typed.
    comboBoxSerialPort->setEditable(true);
    // A typed path is used as the current text and does not become an item of the list.
    comboBoxSerialPort->setInsertPolicy(QComboBox::NoInsert);
    comboBoxSerialPort->setMinimumWidth(220);
    comboBoxBaudrate = combo(this, "comboBoxBaudrate", {QStringLiteral("9600"), QStringLiteral("115200")}, 0);
    comboBoxStopBits = combo(this, "comboBoxStopBits", {QStringLiteral("1bit"), QStringLiteral("2bit")}, 0);
    auto *scan = new QPushButton(tr(" 搜索串口"), this);
    scan->setObjectName(QStringLiteral("pushButtonScanSerialPort"));
    bar->addWidget(new QLabel(tr("  串口选择："), this));
    bar->addWidget(comboBoxSerialPort);
    bar->addWidget(new QLabel(tr("波特率："), this));
    bar->addWidget(comboBoxBaudrate);
    bar->addWidget(new QLabel(tr(" 停止位："), this));
    bar->addWidget(comboBoxStopBits);
    bar->addWidget(scan);
    bar->addStretch();
    auto *main = new QVBoxLayout(this);
    main->addWidget(tabWidget, 1);
    main->addLayout(bar);

    connect(scan, &QPushButton::clicked, this, &DialogSerialTest::on_pushButtonScanSerialPort_clicked);
    // The port and its settings are the adapter that an output or a capture
    // runs on: they stay while one runs (its stop goes there too).
    lockWhileRunning({comboBoxSerialPort, comboBoxBaudrate, comboBoxStopBits, scan});
    // An output keeps its channel, polarity and node (its stop goes to the
    // node that was started); a capture its channel and precision.
    lockWhileRunning({comboBoxPWMOutChannel, comboBoxPolarity, spinBoxPWMNAD}, kOutputBoxes);
    lockWhileRunning({comboBoxPWMSnifferChannel, comboBoxPWMSnifferTimePrec}, kCaptureBoxes);
    // From here on a change of port, bit rate or stop bits closes the port and drops what was
    // queued for it, see closePort().
    connect(comboBoxSerialPort, &QComboBox::currentTextChanged, this,
            &DialogSerialTest::on_comboBoxSerialPort_currentTextChanged);
    connect(comboBoxBaudrate, &QComboBox::currentTextChanged, this,
            &DialogSerialTest::on_comboBoxBaudrate_currentTextChanged);
    connect(comboBoxStopBits, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DialogSerialTest::on_comboBoxStopBits_currentIndexChanged);
}

QWidget *DialogSerialTest::logButtons(Page page)
{
    // Created without a parent; the layout of the page that takes it in gives it one. The log
    // itself is looked up at the click, through logOf().
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    // Indexed by the Page value, so the rows must stay in the order of the Page enumerators. A new
    // page needs a row here as well as a case in logOf().
    static const char *const names[][2] = {{"pushButtonCANClearLog", "pushButtonCANSaveLog"},
                                           {"pushButtonLINClearLog", "pushButtonLINSaveLog"},
                                           {"pushButtonPWMOutClearLog", "pushButtonPWMOutSaveLog"},
                                           {"pushButtonPWMSnifferClearLog", "pushButtonPWMSnifferSaveLog"}};
    auto *clear = new QPushButton(tr("清空记录"), w);
    clear->setObjectName(QLatin1String(names[page][0]));
    auto *save = new QPushButton(tr("保存记录"), w);
    save->setObjectName(QLatin1String(names[page][1]));
    h->addStretch();
    h->addWidget(clear);
    h->addWidget(save);
    connect(clear, &QPushButton::clicked, this, [this, page] { logOf(page)->clearLog(); });
    connect(save, &QPushButton::clicked, this, [this, page] { saveLog(page); });
    return w;
}

QWidget *DialogSerialTest::buildCanPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    spinBoxCANWriteNodeAddr = hexSpin(page, "spinBoxCANWriteNodeAddr", 1, 255, 1);
    comboBoxCANWriteChannel = combo(page, "comboBoxCANWriteChannel", {QStringLiteral("CAN1"), QStringLiteral("CAN2")}, 0);
    spinBoxCANWriteIDIndex = hexSpin(page, "spinBoxCANWriteIDIndex", 0, 0x80, 0);
    spinBoxCANWriteID = hexSpin(page, "spinBoxCANWriteID", 0, 0x1FFFFFFF, 0);
    // Disabled to match index 0. The field opens when the index has bit 0x80 set, which within the
    // range 0 to 0x80 is the value 0x80 alone. The ID is handed to canWrite() in either case.
    spinBoxCANWriteID->setEnabled(false);
    checkBoxCANWriteIDE = new QCheckBox(tr("扩展帧"), page);
    checkBoxCANWriteIDE->setObjectName(QStringLiteral("checkBoxCANWriteIDE"));
    checkBoxCANWriteRTR = new QCheckBox(tr("远程帧"), page);
    checkBoxCANWriteRTR->setObjectName(QStringLiteral("checkBoxCANWriteRTR"));
    lineEditCANWriteData = new QLineEdit(QStringLiteral("11 22 33 44 55 66 77 88"), page);
    lineEditCANWriteData->setObjectName(QStringLiteral("lineEditCANWriteData"));
    auto *write = new QPushButton(tr("写数据"), page);
    write->setObjectName(QStringLiteral("pushButtonCANWrite"));

    spinBoxCANReadNodeAddr = hexSpin(page, "spinBoxCANReadNodeAddr", 1, 255, 1);
    comboBoxCANReadChannel = combo(page, "comboBoxCANReadChannel", {QStringLiteral("CAN1"), QStringLiteral("CAN2")}, 0);
    spinBoxCANReadIDIndex = hexSpin(page, "spinBoxCANReadIDIndex", 0, 0x80, 0);
    spinBoxCANReadID = hexSpin(page, "spinBoxCANReadID", 0, 0x1FFFFFFF, 0);
    // Filled from the reply to a CanRead, as are the two check boxes and the data field of this
    // row. The read request itself carries only node, channel and index.
    spinBoxCANReadID->setReadOnly(true);
    checkBoxCANReadIDE = new QCheckBox(tr("扩展帧"), page);
    checkBoxCANReadIDE->setObjectName(QStringLiteral("checkBoxCANReadIDE"));
    checkBoxCANReadRTR = new QCheckBox(tr("远程帧"), page);
    checkBoxCANReadRTR->setObjectName(QStringLiteral("checkBoxCANReadRTR"));
    lineEditCANReadData = new QLineEdit(page);
    lineEditCANReadData->setObjectName(QStringLiteral("lineEditCANReadData"));
    lineEditCANReadData->setReadOnly(true);
    auto *read = new QPushButton(tr("读数据"), page);
    read->setObjectName(QStringLiteral("pushButtonCANRead"));

    // Lays out either row over the same 13 columns, 0 to 12. The data field lands in column 11,
    // the one stretched below, and the log spans all 13; a widget added here shifts both numbers.
    const auto row = [&](int r, QSpinBox *node, QComboBox *ch, QSpinBox *index, QSpinBox *id, QCheckBox *ide,
                         QCheckBox *rtr, QLineEdit *data, QPushButton *button) {
        int c = 0;
        grid->addWidget(new QLabel(tr("节点地址(Hex)："), page), r, c++);
        grid->addWidget(node, r, c++);
        grid->addWidget(new QLabel(tr("CAN通道："), page), r, c++);
        grid->addWidget(ch, r, c++);
        grid->addWidget(new QLabel(tr("ID索引(Hex)："), page), r, c++);
        grid->addWidget(index, r, c++);
        grid->addWidget(new QLabel(tr("ID(Hex)："), page), r, c++);
        grid->addWidget(id, r, c++);
        grid->addWidget(ide, r, c++);
        grid->addWidget(rtr, r, c++);
        grid->addWidget(new QLabel(tr("数据(Hex)："), page), r, c++);
        grid->addWidget(data, r, c++);
        grid->addWidget(button, r, c++);
    };
    row(0, spinBoxCANWriteNodeAddr, comboBoxCANWriteChannel, spinBoxCANWriteIDIndex, spinBoxCANWriteID,
        checkBoxCANWriteIDE, checkBoxCANWriteRTR, lineEditCANWriteData, write);
    row(1, spinBoxCANReadNodeAddr, comboBoxCANReadChannel, spinBoxCANReadIDIndex, spinBoxCANReadID, checkBoxCANReadIDE,
        checkBoxCANReadRTR, lineEditCANReadData, read);
    grid->setColumnStretch(11, 1);
    textBrowserCAN = new BatchedLogView(page);
    textBrowserCAN->setObjectName(QStringLiteral("textBrowserCAN"));
    grid->addWidget(textBrowserCAN, 2, 0, 1, 13);
    grid->addWidget(logButtons(CANPage), 3, 0, 1, 13);
    grid->setRowStretch(2, 1);

    connect(write, &QPushButton::clicked, this, &DialogSerialTest::on_pushButtonCANWrite_clicked);
    connect(read, &QPushButton::clicked, this, &DialogSerialTest::on_pushButtonCANRead_clicked);
    connect(spinBoxCANWriteIDIndex, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &DialogSerialTest::on_spinBoxCANWriteIDIndex_valueChanged);
    return page;
}

QWidget *DialogSerialTest::buildLinPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    spinBoxLINWriteNodeAddr = hexSpin(page, "spinBoxLINWriteNodeAddr", 1, 255, 1);
    comboBoxLINWriteChannel = combo(page, "comboBoxLINWriteChannel", {QStringLiteral("LIN1"), QStringLiteral("LIN2")}, 0);
    spinBoxLINWriteID = hexSpin(page, "spinBoxLINWriteID", 0, 0x3F, 0);
    lineEditLINWriteData = new QLineEdit(QStringLiteral("11 22 33 44 55 66 77 88"), page);
    lineEditLINWriteData->setObjectName(QStringLiteral("lineEditLINWriteData"));
    // The index of the chosen item is itself the check type passed to linWrite(), so the order of
    // the items is part of the request.
    comboBoxWriteCheckType = combo(page, "comboBoxWriteCheckType", {tr("标准校验"), tr("增强校验")}, 1);
    auto *write = new QPushButton(tr("写数据"), page);
    write->setObjectName(QStringLiteral("pushButtonLINWrite"));
    spinBoxLINReadNodeAddr = hexSpin(page, "spinBoxLINReadNodeAddr", 0, 255, 1);
    comboBoxLINReadChannel = combo(page, "comboBoxLINReadChannel", {QStringLiteral("LIN1"), QStringLiteral("LIN2")}, 0);
    spinBoxLINReadID = hexSpin(page, "spinBoxLINReadID", 0, 0x3F, 0);
    lineEditLINReadData = new QLineEdit(page);
    lineEditLINReadData->setObjectName(QStringLiteral("lineEditLINReadData"));
    lineEditLINReadData->setReadOnly(true);
    // The third item is a result, not a choice: handleReply() selects the item by the check type
    // in the reply, where 2 stands for a checksum error.
    comboBoxReadCheckType = combo(page, "comboBoxReadCheckType", {tr("标准校验"), tr("增强校验"), tr("校验出错")}, 0);
    auto *read = new QPushButton(tr("读数据"), page);
    read->setObjectName(QStringLiteral("pushButtonLINRead"));
    // The same scheme as on the CAN page with 10 columns: the data field is in column 7, which is
    // stretched, and the log spans 0 to 9.
    const auto row = [&](int r, QSpinBox *node, QComboBox *ch, QSpinBox *id, QLineEdit *data, QComboBox *check,
                         QPushButton *button) {
        int c = 0;
        grid->addWidget(new QLabel(tr("节点地址(Hex)："), page), r, c++);
        grid->addWidget(node, r, c++);
        grid->addWidget(new QLabel(tr("LIN通道："), page), r, c++);
        grid->addWidget(ch, r, c++);
        grid->addWidget(new QLabel(tr("ID(Hex)："), page), r, c++);
        grid->addWidget(id, r, c++);
        grid->addWidget(new QLabel(tr("数据(Hex)："), page), r, c++);
        grid->addWidget(data, r, c++);
        grid->addWidget(check, r, c++);
        grid->addWidget(button, r, c++);
    };
    row(0, spinBoxLINWriteNodeAddr, comboBoxLINWriteChannel, spinBoxLINWriteID, lineEditLINWriteData,
        comboBoxWriteCheckType, write);
    row(1, spinBoxLINReadNodeAddr, comboBoxLINReadChannel, spinBoxLINReadID, lineEditLINReadData,
        comboBoxReadCheckType, read);
    grid->setColumnStretch(7, 1);
    textBrowserLIN = new BatchedLogView(page);
    textBrowserLIN->setObjectName(QStringLiteral("textBrowserLIN"));
    grid->addWidget(textBrowserLIN, 2, 0, 1, 10);
    grid->addWidget(logButtons(LINPage), 3, 0, 1, 10);
    grid->setRowStretch(2, 1);
    connect(write, &QPushButton::clicked, this, &DialogSerialTest::on_pushButtonLINWrite_clicked);
    connect(read, &QPushButton::clicked, this, &DialogSerialTest::on_pushButtonLINRead_clicked);
    return page;
}

QWidget *DialogSerialTest::buildPwmOutPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *waveBox = new QGroupBox(tr("波形示例"), page);
    auto *wl = new QVBoxLayout(waveBox);
    widgetWave = new QCustomPlot(waveBox);
    widgetWave->setObjectName(QStringLiteral("widgetWave"));
    widgetWave->setMinimumHeight(200);
    wl->addWidget(widgetWave);
    v->addWidget(waveBox, 1);

    auto *params = new QGroupBox(tr("参数设置"), page);
    auto *g = new QGridLayout(params);
    // A placeholder: the constructor's refresh() replaces it, with "1.000 KHz" for the initial
    // 1000.
    labelFrequency = new QLabel(QStringLiteral("2 MHz"), params);
    labelFrequency->setObjectName(QStringLiteral("labelFrequency"));
    labelPulse = new QLabel(QStringLiteral("50 %"), params);
    labelPulse->setObjectName(QStringLiteral("labelPulse"));
    for (QLabel *l : {labelFrequency, labelPulse})
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    labelFrequency->setStyleSheet(QStringLiteral("color: rgb(0, 170, 0);"));
    labelPulse->setStyleSheet(QStringLiteral("color: rgb(170, 0, 0);"));
    horizontalSliderFrequency = new QSlider(Qt::Horizontal, params);
    horizontalSliderFrequency->setObjectName(QStringLiteral("horizontalSliderFrequency"));
    // A starting range; the constructor raises the maximum of slider and box together.
    horizontalSliderFrequency->setRange(1, 10000);
    horizontalSliderFrequency->setPageStep(1);
    horizontalSliderFrequency->setValue(1000);
    spinBoxFrequency = new QSpinBox(params);
    spinBoxFrequency->setObjectName(QStringLiteral("spinBoxFrequency"));
    spinBoxFrequency->setRange(1, 10000);
    spinBoxFrequency->setValue(1000);
    horizontalSliderPulse = new QSlider(Qt::Horizontal, params);
    horizontalSliderPulse->setObjectName(QStringLiteral("horizontalSliderPulse"));
    horizontalSliderPulse->setRange(0, 100);
    horizontalSliderPulse->setPageStep(1);
    horizontalSliderPulse->setValue(50);
    doubleSpinBoxPulse = new QDoubleSpinBox(params);
    doubleSpinBoxPulse->setObjectName(QStringLiteral("doubleSpinBoxPulse"));
    doubleSpinBoxPulse->setDecimals(2);
    doubleSpinBoxPulse->setRange(0, 100);
    doubleSpinBoxPulse->setValue(50);
    spinBoxPWMNAD = hexSpin(params, "spinBoxPWMNAD", 1, 255, 1);
    comboBoxPWMOutChannel = combo(params, "comboBoxPWMOutChannel", {QStringLiteral("LIN1"), QStringLiteral("LIN2")}, 0);
    // The item index goes into the request as the supply value, and kVbat5VItem picks the drawn
    // level by it. Reordering the items would change both.
    comboBoxPower = combo(params, "comboBoxPower", {tr("0V(需要外接电压)"), QStringLiteral("12V"), QStringLiteral("5V")}, 1);
    // Index 1, the default, is the idle-high polarity. refresh() and showOutputWave() test for
    // exactly this index and then turn the duty cycle round.
    comboBoxPolarity = combo(params, "comboBoxPolarity", {tr("空闲低电平"), tr("空闲高电平")}, 1);
    pushButtonPWMOutStart = new QPushButton(tr("输出PWM"), params);
    pushButtonPWMOutStart->setObjectName(QStringLiteral("pushButtonPWMOutStart"));
    g->addWidget(new QLabel(tr("频率："), params), 0, 0);
    g->addWidget(labelFrequency, 0, 1);
    g->addWidget(new QLabel(tr("占空比："), params), 0, 2);
    g->addWidget(labelPulse, 0, 3);
    g->addWidget(new QLabel(tr("输出频率值："), params), 1, 0);
    g->addWidget(horizontalSliderFrequency, 1, 1, 1, 4);
    g->addWidget(spinBoxFrequency, 1, 5);
    g->addWidget(new QLabel(tr("占空比参数："), params), 2, 0);
    g->addWidget(horizontalSliderPulse, 2, 1, 1, 4);
    g->addWidget(doubleSpinBoxPulse, 2, 5);
    g->addWidget(new QLabel(tr("节点地址(Hex)："), params), 3, 0);
    g->addWidget(spinBoxPWMNAD, 3, 1);
    g->addWidget(new QLabel(tr("PWM输出通道："), params), 3, 2);
    g->addWidget(comboBoxPWMOutChannel, 3, 3);
    g->addWidget(new QLabel(tr("输出电压："), params), 4, 0);
    g->addWidget(comboBoxPower, 4, 1);
    g->addWidget(new QLabel(tr("波形极性："), params), 4, 2);
    g->addWidget(comboBoxPolarity, 4, 3);
    g->addWidget(pushButtonPWMOutStart, 4, 5);
    auto *h = new QHBoxLayout;
    h->addWidget(params, 1);
    auto *logBox = new QVBoxLayout;
    textBrowserPWMOut = new BatchedLogView(page);
    textBrowserPWMOut->setObjectName(QStringLiteral("textBrowserPWMOut"));
    logBox->addWidget(textBrowserPWMOut);
    logBox->addWidget(logButtons(PWMOutPage));
    h->addLayout(logBox, 1);
    v->addLayout(h);
    connect(pushButtonPWMOutStart, &QPushButton::clicked, this, &DialogSerialTest::on_pushButtonPWMOutStart_clicked);
    connect(comboBoxPWMOutChannel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogSerialTest::on_comboBoxPWMOutChannel_currentIndexChanged);
    return page;
}

QWidget *DialogSerialTest::buildCapturePage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *waveBox = new QGroupBox(tr("波形示例"), page);
    auto *wl = new QVBoxLayout(waveBox);
    widgetWavePWMSniffer = new QCustomPlot(waveBox);
    widgetWavePWMSniffer->setObjectName(QStringLiteral("widgetWavePWMSniffer"));
    widgetWavePWMSniffer->setMinimumHeight(250);
    wl->addWidget(widgetWavePWMSniffer);
    v->addWidget(waveBox, 1);
    auto *params = new QGroupBox(page);
    auto *g = new QGridLayout(params);
    comboBoxPWMSnifferChannel = combo(params, "comboBoxPWMSnifferChannel", {QStringLiteral("LIN1"), QStringLiteral("LIN2")}, 0);
    spinBoxPWMSnifferNAD = hexSpin(params, "spinBoxPWMSnifferNAD", 1, 255, 1);
    comboBoxPWMSnifferVbat = combo(params, "comboBoxPWMSnifferVbat", {tr("0V(需要外接电压)"), QStringLiteral("12V"), QStringLiteral("5V")}, 1);
    // capturePrecision() takes the number from the item text by removing "us", so an item has to
    // be a whole number followed by exactly that unit.
    comboBoxPWMSnifferTimePrec = combo(params, "comboBoxPWMSnifferTimePrec",
                                       {QStringLiteral("1us"), QStringLiteral("2us"), QStringLiteral("5us"),
                                        QStringLiteral("10us"), QStringLiteral("20us"), QStringLiteral("50us")},
                                       0);
    // Stays as it is until the first accepted capture reading; showCaptureWave() then writes both
    // labels.
    labelPWMSnifferFrequency = new QLabel(QStringLiteral("2 MHz"), params);
    labelPWMSnifferFrequency->setObjectName(QStringLiteral("labelPWMSnifferFrequency"));
    labelPWMSnifferPulse = new QLabel(QStringLiteral("50 %"), params);
    labelPWMSnifferPulse->setObjectName(QStringLiteral("labelPWMSnifferPulse"));
    for (QLabel *l : {labelPWMSnifferFrequency, labelPWMSnifferPulse})
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    labelPWMSnifferFrequency->setStyleSheet(QStringLiteral("color: rgb(0, 170, 0);"));
    labelPWMSnifferPulse->setStyleSheet(QStringLiteral("color: rgb(170, 0, 0);"));
    spinBoxPWMSnifferUpdateTime = new QSpinBox(params);
    spinBoxPWMSnifferUpdateTime->setObjectName(QStringLiteral("spinBoxPWMSnifferUpdateTime"));
    // The polling interval in ms. It is read once, when the adapter confirms the start of a
    // capture; a change made during a capture takes effect with the next start.
    spinBoxPWMSnifferUpdateTime->setRange(5, 1200000);
    spinBoxPWMSnifferUpdateTime->setValue(10);
    pushButtonPWMCap = new QPushButton(tr("探测PWM"), params);
    pushButtonPWMCap->setObjectName(QStringLiteral("pushButtonPWMCap"));
    g->addWidget(new QLabel(tr("监控通道："), params), 0, 0);
    g->addWidget(comboBoxPWMSnifferChannel, 0, 1);
    g->addWidget(new QLabel(tr("节点地址："), params), 0, 2);
    g->addWidget(spinBoxPWMSnifferNAD, 0, 3);
    g->addWidget(new QLabel(tr("接口电压："), params), 1, 0);
    g->addWidget(comboBoxPWMSnifferVbat, 1, 1);
    g->addWidget(new QLabel(tr("时间精度："), params), 1, 2);
    g->addWidget(comboBoxPWMSnifferTimePrec, 1, 3);
    g->addWidget(new QLabel(tr("时钟频率："), params), 2, 0);
    g->addWidget(labelPWMSnifferFrequency, 2, 1);
    g->addWidget(new QLabel(tr("占空比："), params), 2, 2);
    g->addWidget(labelPWMSnifferPulse, 2, 3);
    g->addWidget(new QLabel(tr("更新时间："), params), 3, 0);
    g->addWidget(spinBoxPWMSnifferUpdateTime, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("ms"), params), 3, 2);
    g->addWidget(pushButtonPWMCap, 3, 3);
    auto *h = new QHBoxLayout;
    h->addWidget(params, 1);
    auto *logBox = new QVBoxLayout;
    textBrowserPWMSniffer = new BatchedLogView(page);
    textBrowserPWMSniffer->setObjectName(QStringLiteral("textBrowserPWMSniffer"));
    logBox->addWidget(textBrowserPWMSniffer);
    logBox->addWidget(logButtons(CapturePage));
    h->addLayout(logBox, 1);
    v->addLayout(h);
    connect(pushButtonPWMCap, &QPushButton::clicked, this, &DialogSerialTest::on_pushButtonPWMCap_clicked);
    return page;
}

BatchedLogView *DialogSerialTest::logOf(Page page) const
{
    // A page without a case of its own falls to the CAN log. The capture and output pages have
    // separate logs, so the marks of one exchange do not land in the text of the other.
    switch (page) {
    case LINPage:
        return textBrowserLIN;
    case PWMOutPage:
        return textBrowserPWMOut;
    case CapturePage:
        return textBrowserPWMSniffer;
    default:
        return textBrowserCAN;
    }
}

DialogSerialTest::Page DialogSerialTest::pageOf(Request r)
{
    // The default covers the two CAN requests. A new request that is not entered here would log
    // its traffic and errors on the CAN page.
    switch (r) {
    case LinWrite:
    case LinRead:
        return LINPage;
    case PwmUpdate:
    case PwmStart:
    case PwmStop:
        return PWMOutPage;
    case CapStart:
    case CapStop:
    case CapRead:
        return CapturePage;
    default:
        return CANPage;
    }
}

void DialogSerialTest::saveLog(Page page)
{
    FileDialogEx dialog(this, tr("保存记录"), QString(), QStringLiteral("Text File (*.txt);;Any file (*)"));
    const QString file = dialog.getSaveFileName();
    if (file.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // save leaves an existing file as it was.
    QSaveFile f(file);
    QString text = logOf(page)->logText();
    // Ends the last line; an empty log gives an empty file, without a line break.
    if (!text.isEmpty())
        text += QLatin1Char('\n');
    const QByteArray bytes = text.toUtf8();
    // The steps depend on each other and stop at the first failure: a short write, as on a full
    // disk, skips commit() and so keeps the old file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text) || f.write(bytes) != bytes.size() || !f.commit()) {
        qCWarning(logData).noquote() << "serial test log not saved:" << file << f.errorString();
        Prompter::warning(this, tr("警告"),
                          tr("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(file), f.errorString()));
    }
}

// ------------------------------------------------------------------ exchange

bool DialogSerialTest::send(Request r, const QByteArray &request, bool quietWhenBusy)
{
    // True means that the request was started or queued, not that the adapter accepted it; that is
    // known only in handleReply(). Port settings are read from the form at this moment, so a
    // queued request goes out with the settings valid when its turn comes.
    SerialExchange::Settings s;
    s.port = comboBoxSerialPort->currentText().trimmed();
    // The upper bound is the largest qint32, the type of the setting, so the conversion below
    // cannot overflow.
    const Standalone::CellValue rate = Standalone::readDecimal(comboBoxBaudrate->currentText(), 1, 0x7FFFFFFF);
    if (!rate.ok()) {
        qCWarning(logWindow).noquote() << "serial request not sent, bit rate:" << rate.problem;
        // A poll is repeated by a timer; a warning box for each attempt would bury the window, so
        // only the log tells of it.
        if (!isPoll(r))
            Prompter::warning(this, tr("警告"), tr("波特率：%1").arg(rate.problem));
        return false;
    }
    s.baudRate = qint32(rate.value);
    s.twoStopBits = comboBoxStopBits->currentIndex() == 1;
    if (r == LinWrite || r == LinRead || r == CanWrite || r == CanRead)
        qCDebug(logWindow).noquote() << "Serial test sends" << hexText(request);
    const Page page = pageOf(r);
    // Dropping the poll loses nothing lasting, as the next timer tick makes a new one. While the
    // window closes, only the stops may use the line.
    if (isPoll(r) && (!m_queue.isEmpty() || m_updateWanted || m_closing))
        return false; // the user's request goes first
    // The request kind is handed over as the tag with which onFinished() later learns what the
    // reply belongs to.
    switch (serial.start(request, s, r)) {
    case SerialExchange::Start::Started:
        pollPending = isPoll(r);
        // endWork() reads these two to find a start that was sent but not yet answered, which
        // m_outputRunning and captureTimerId do not show.
        m_inFlight = true;
        m_inFlightRequest = r;
        appendLogLine(logOf(page), request, true);
        return true;
    case SerialExchange::Start::Busy:
        // A user's request may wait behind a poll, but only one at a time: during a capture, a
        // click on a CAN read while a poll is pending is queued, and a second click before that
        // has gone gets the warning. The two stops are queued behind anything, so that a stop is
        // not lost to a busy line.
        if (!isPoll(r) && ((m_queue.isEmpty() && pollPending) || r == PwmStop || r == CapStop)) {
            m_queue.append({r, request});
            return true;
        }
        qCDebug(logWindow) << "exchange pending, request not sent";
        if (!quietWhenBusy)
            Prompter::warning(this, tr("警告"), tr("上一次通信尚未结束，请稍后再试！"));
        return false;
    case SerialExchange::Start::OpenFailed:
        Prompter::warning(nullptr, tr("警告"), tr("无法打开串口！"));
        // Without this the error would be attached to the last line of the log, as if it were the
        // result of an earlier exchange.
        m_exchangeLog = nullptr; // nothing was sent: the error is a line of its own
        appendMark(logOf(page), tr("[ERROR-%1]").arg(tr("无法打开串口")), QColor(255, 0, 0));
        return false;
    }
    return false;
}

void DialogSerialTest::appendLogLine(BatchedLogView *log, const QByteArray &bytes, bool transmit)
{
    log->appendLine({{(transmit ? QStringLiteral("TX") : QStringLiteral("RX"))
                          + QTime::currentTime().toString(QStringLiteral("[hh:mm:ss]")),
                      QColor(Qt::black)},
                     {hexText(bytes), transmit ? QColor(128, 0, 128) : QColor(0, 0, 255)}});
    // Until onFinished() clears it, a mark for this log is put at the end of this line, so that a
    // reply and its result read as one: RX, time, bytes, [OK].
    m_exchangeLog = log;
}

void DialogSerialTest::appendMark(BatchedLogView *log, const QString &text, const QColor &color)
{
    // Only the log that holds the line of the current exchange is extended; elsewhere the mark
    // starts a line with its own time. That line then counts as the current one, so a second mark,
    // such as the one from outputNotApplied() after a failed opening, joins it.
    if (log == m_exchangeLog) {
        log->appendToLastLine({{text, color}});
        return;
    }
    log->appendLine({{QTime::currentTime().toString(QStringLiteral("[hh:mm:ss]")), QColor(Qt::black)}, {text, color}});
    m_exchangeLog = log;
}

bool DialogSerialTest::checkReply(Page page, const QByteArray &reply)
{
    // Marks the RX line just written with the result. Only a reply that passes here may be decoded
    // or may change the state of a page, which is why handleReply() tests the returned value
    // before it does either.
    const ModbusRtu::CheckResult r = ModbusRtu::checkReply(reply);
    const QString error = tr("[ERROR-%1]");
    switch (r.check) {
    case ModbusRtu::Check::Ok:
        appendMark(logOf(page), QStringLiteral("[OK]"), QColor(0, 255, 0));
        return true;
    case ModbusRtu::Check::Short:
        appendMark(logOf(page), error.arg(tr("数据错误")), QColor(255, 0, 0));
        break;
    case ModbusRtu::Check::Crc:
        appendMark(logOf(page), error.arg(tr("CRC校验错误")), QColor(255, 0, 0));
        break;
    case ModbusRtu::Check::Exception:
        // The code is looked up in the texts entered by the constructor, with a general text for
        // the rest.
        appendMark(logOf(page), error.arg(exceptionTexts.value(r.exceptionCode, tr("未知错误"))), QColor(255, 0, 0));
        break;
    }
    return false;
}

void DialogSerialTest::onFinished(int tag, const QByteArray &reply)
{
    // Both flags are cleared before the reply is handled and the queue goes on, because
    // sendQueued() can start the next exchange at once and sets them anew. Clearing them
    // afterwards would wipe out the state of that new exchange.
    pollPending = false;
    m_inFlight = false;
    if (tag >= 0) // else an exchange the window did not start
        handleReply(Request(tag), reply);
    m_exchangeLog = nullptr; // the exchange's line is complete
    // Each finished exchange passes the line on here; without this call queued requests and
    // changed output values would stay where they are.
    sendQueued();
}

void DialogSerialTest::sendQueued()
{
    // A request that cannot go (the port does not open) has said so; the
    // next one is tried.
    while (serial.isIdle() && !m_queue.isEmpty()) {
        // Taken off the queue before it is sent, so that a request that fails is not tried again
        // without end. The loop stops as soon as one has started, because the line is then no
        // longer idle.
        const Queued q = m_queue.takeFirst();
        send(q.request, q.bytes);
    }
    if (!serial.isIdle())
        return;
    // Idle with an empty queue while closing means that the stops were answered or could not be
    // sent. The window then goes without waiting for the time limit.
    if (m_closing) {
        finishClosing();
        return;
    }
    // Output values come last, after all queued requests.
    sendOutputUpdate();
}

void DialogSerialTest::closePort()
{
    // Clears everything that belongs to an exchange on this port, so that a request queued for one
    // adapter does not go to the one chosen next. m_outputRunning is left alone; the port boxes
    // are locked while an output runs.
    m_inFlight = false;
    m_exchangeLog = nullptr;
    m_queue.clear();
    m_updateWanted = false;
    pollPending = false;
    serial.close();
}

DialogSerialTest::OutputSetting DialogSerialTest::formOutput() const
{
    // The values that may change while the output runs. Node, channel and polarity are left out,
    // as they are locked then. The pulse is the percentage as typed, not turned round for the
    // polarity.
    OutputSetting s;
    s.frequency = spinBoxFrequency->value();
    s.pulse = doubleSpinBoxPulse->value();
    s.power = comboBoxPower->currentIndex();
    return s;
}

QByteArray DialogSerialTest::outputRequest(const OutputSetting &s) const
{
    // The resolution depends on the frequency, and the pulse is that percentage of the resolution;
    // both have to come from the same setting. Node and channel are those remembered at the start,
    // so they must be set before this is called for a PwmStart.
    const uint16_t res = ModbusRtu::pwmResolution(uint32_t(s.frequency));
    return ModbusRtu::pwmOutput(m_outputNode, m_outputChannel, uint32_t(s.frequency), res,
                                ModbusRtu::pwmPulse(res, s.pulse), uint8_t(comboBoxPolarity->currentIndex()),
                                uint8_t(s.power));
}

void DialogSerialTest::sendOutputUpdate()
{
    // The flag stays set while the line is busy, and sendQueued() calls again later. Changes made
    // meanwhile melt into one request: going from 1000 over 1100 and 1200 to 1300 during an
    // exchange sends 1300 only.
    if (!m_updateWanted || !serial.isIdle() || !m_queue.isEmpty())
        return; // sent when the line is free
    m_updateWanted = false;
    if (!m_outputRunning || m_closing)
        return;
    const OutputSetting s = formOutput();
    // A value changed and changed back needs no request. This also ends the round through
    // outputNotApplied(), whose refresh() comes back here with the form equal to m_applied.
    if (s == m_applied)
        return;
    // Remembered because the form may change before the reply arrives; a confirmed update makes
    // these values the applied ones, not those of the form.
    m_sent = s;
    // The line is idle here, so a failure means an unreadable bit rate or a port that does not
    // open; the form then goes back to the values last confirmed.
    if (!send(PwmUpdate, outputRequest(s), true))
        outputNotApplied();
}

void DialogSerialTest::outputNotApplied()
{
    qCWarning(logWindow).noquote() << "serial test: the output's new values were not applied; the form shows the adapter's";
    appendMark(textBrowserPWMOut, tr("[未应用，已恢复为适配器的设置]"), QColor(255, 0, 0));
    {
        // All values first, then one refresh: no half-restored form is sent.
        const QSignalBlocker b1(spinBoxFrequency), b2(horizontalSliderFrequency), b3(doubleSpinBoxPulse),
            b4(horizontalSliderPulse), b5(comboBoxPower);
        // m_applied holds what the adapter last confirmed. The slider takes whole percent only, 33
        // for 33.5; with its signals blocked it cannot write that back over the exact value in the
        // box.
        spinBoxFrequency->setValue(m_applied.frequency);
        horizontalSliderFrequency->setValue(m_applied.frequency);
        doubleSpinBoxPulse->setValue(m_applied.pulse);
        horizontalSliderPulse->setValue(int(m_applied.pulse));
        comboBoxPower->setCurrentIndex(m_applied.power);
    }
    m_updateWanted = false;
    // Updates labels and wave, which the blocked signals did not. It raises m_updateWanted again,
    // but as the form now equals m_applied, nothing is sent.
    refresh();
}

void DialogSerialTest::finishClosing()
{
    // Reached both from sendQueued() and from the time limit; whichever comes second finds the
    // flag down and does nothing.
    if (!m_closing)
        return;
    m_closing = false;
    m_closeBound.stop();
    // Still set when the stop was refused, lost or not sent. It has to be cleared all the same: an
    // endWork() asked for by the close() below would otherwise find a running output and start
    // over.
    if (m_outputRunning) {
        qCWarning(logAdapter) << "serial test: the adapter did not confirm the output's stop";
        m_outputRunning = false;
        pushButtonPWMOutStart->setText(tr("输出PWM"));
        updateWorkLock(false, kOutputBoxes);
    }
    updateWorkLock();
    // Before close(), because it also clears m_inFlight: an unanswered start would otherwise count
    // as running work in endWork().
    closePort();
    close();
}

void DialogSerialTest::handleReply(Request r, const QByteArray &reply)
{
    const Page page = pageOf(r);
    // The reply is logged and checked for all requests alike. The switch holds only what changes
    // the window, so the two writes and the capture stop end with their mark in the log.
    appendLogLine(logOf(page), reply, false);
    qCDebug(logWindow).noquote() << "Serial test received" << hexText(reply);
    const bool ok = checkReply(page, reply);
    switch (r) {
    case LinRead: {
        ModbusRtu::LinBlock b;
        if (ok && ModbusRtu::readLin(reply, &b)) {
            // A check type outside the three items selects none, which leaves the box blank
            // instead of showing a wrong type.
            comboBoxReadCheckType->setCurrentIndex(b.checkType < 3 ? b.checkType : -1);
            lineEditLINReadData->setText(hexText(b.data));
        }
        break;
    }
    case CanRead: {
        ModbusRtu::CanBlock b;
        if (ok && ModbusRtu::readCan(reply, &b)) {
            spinBoxCANReadID->setValue(int(b.id));
            checkBoxCANReadIDE->setChecked(b.extended);
            checkBoxCANReadRTR->setChecked(b.remote);
            lineEditCANReadData->setText(hexText(b.data));
        }
        break;
    }
    case PwmStart:
        if (ok) {
            m_outputRunning = true;
            // What was sent, not what the form shows now: the difference between the two is what
            // still has to follow. onFinished() goes on to sendQueued(), which sends it.
            m_applied = m_sent;
            // A change typed while the start was under way follows it.
            m_updateWanted = formOutput() != m_applied;
            updateWorkLock(true, kOutputBoxes);
            pushButtonPWMOutStart->setText(tr("停止PWM"));
            // After m_outputRunning is set, because the drawing depends on it: pulses while
            // running, a flat idle line otherwise.
            showOutputWave(doubleSpinBoxPulse->value());
            updateWorkLock();
        }
        break;
    case PwmStop:
        // Only a confirmed stop shows the output stopped: after a refused
        // or lost stop the adapter may still drive the pin.
        if (ok) {
            m_outputRunning = false;
            m_updateWanted = false;
            updateWorkLock(false, kOutputBoxes);
            pushButtonPWMOutStart->setText(tr("输出PWM"));
            // Now draws the idle level, as m_outputRunning is already false.
            showOutputWave(doubleSpinBoxPulse->value());
            updateWorkLock();
        }
        break;
    case PwmUpdate:
        if (!ok) {
            // The adapter keeps its former values, so the form is set back to them.
            outputNotApplied();
        } else {
            m_applied = m_sent;
            // Typed on meanwhile: the newest values go next.
            m_updateWanted = formOutput() != m_applied;
            showOutputWave(m_applied.pulse);
        }
        break;
    case CapStart:
        // A start confirmed while the window closes must not begin to poll; its stop is already
        // queued. The test of the timer keeps a second confirmation from starting a second timer,
        // whose predecessor could no longer be killed.
        if (ok && !captureTimerId && !m_closing) {
            // The timer is what makes a capture count as running. The first reading is asked for
            // one interval from now, not at once.
            captureTimerId = startTimer(spinBoxPWMSnifferUpdateTime->value(), Qt::CoarseTimer);
            pushButtonPWMCap->setText(tr("停止探测"));
            updateWorkLock(true, kCaptureBoxes);
            updateWorkLock();
        }
        break;
    case CapRead: {
        uint16_t a = 0, b = 0;
        // A reading that was under way when the capture was stopped arrives with captureTimerId at
        // 0 and is not drawn.
        if (ok && captureTimerId && ModbusRtu::readCapture(reply, &a, &b))
            showCaptureWave(comboBoxPWMSnifferChannel->currentIndex(), a, b);
        break;
    }
    default:
        break;
    }
}

// ------------------------------------------------------------------ CAN, LIN

void DialogSerialTest::on_pushButtonScanSerialPort_clicked()
{
    // Refilling the box can change its text and so close the port. The scan button is locked while
    // an output or a capture runs, which keeps this from cutting off their stop.
    comboBoxSerialPort->clear();
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        comboBoxSerialPort->addItem(info.portName());
}

void DialogSerialTest::on_comboBoxSerialPort_currentTextChanged()
{
    // The next request opens a port with the settings the form has then. For this editable box it
    // also runs while a path is typed, with each change of the text.
    closePort();
}

void DialogSerialTest::on_comboBoxBaudrate_currentTextChanged()
{
    closePort();
}

void DialogSerialTest::on_comboBoxStopBits_currentIndexChanged()
{
    closePort();
}

void DialogSerialTest::on_spinBoxCANWriteIDIndex_valueChanged(int value)
{
    // Bit 0x80 of the index decides: 0x7F keeps the ID field closed, 0x80 opens it.
    spinBoxCANWriteID->setEnabled(value & 0x80);
}

bool DialogSerialTest::typedData(const QLineEdit *edit, Standalone::DataValue *data)
{
    *data = Standalone::readData(edit->text());
    // On false the user has been told what is wrong and the caller must not send; the bytes are
    // used only after true.
    if (data->ok())
        return true;
    qCWarning(logWindow).noquote() << "serial request not sent, data:" << data->problem;
    Prompter::warning(this, tr("警告"), tr("数据格式错误：%1").arg(data->problem));
    return false;
}

void DialogSerialTest::on_pushButtonCANWrite_clicked()
{
    Standalone::DataValue data;
    if (!typedData(lineEditCANWriteData, &data))
        return;
    // The casts lose nothing, as the boxes are limited to 255 for the node, 0x80 for the index and
    // 0x1FFFFFFF, the largest 29-bit identifier, for the ID.
    send(CanWrite, ModbusRtu::canWrite(uint8_t(spinBoxCANWriteNodeAddr->value()), comboBoxCANWriteChannel->currentIndex(),
                                       uint8_t(spinBoxCANWriteIDIndex->value()), uint32_t(spinBoxCANWriteID->value()),
                                       checkBoxCANWriteIDE->isChecked(), checkBoxCANWriteRTR->isChecked(),
                                       data.bytes));
}

void DialogSerialTest::on_pushButtonCANRead_clicked()
{
    // The identifier, flags and data shown in this row come back in the reply, see handleReply().
    send(CanRead, ModbusRtu::canRead(uint8_t(spinBoxCANReadNodeAddr->value()), comboBoxCANReadChannel->currentIndex(),
                                     uint8_t(spinBoxCANReadIDIndex->value())));
}

void DialogSerialTest::on_pushButtonLINWrite_clicked()
{
    Standalone::DataValue data;
    if (!typedData(lineEditLINWriteData, &data))
        return;
    // The ID box ends at 0x3F, the largest 6-bit LIN identifier.
    send(LinWrite, ModbusRtu::linWrite(uint8_t(spinBoxLINWriteNodeAddr->value()), comboBoxLINWriteChannel->currentIndex(),
                                       uint8_t(spinBoxLINWriteID->value()), uint8_t(comboBoxWriteCheckType->currentIndex()),
                                       data.bytes));
}

void DialogSerialTest::on_pushButtonLINRead_clicked()
{
    send(LinRead, ModbusRtu::linRead(uint8_t(spinBoxLINReadNodeAddr->value()), comboBoxLINReadChannel->currentIndex(),
                                     uint8_t(spinBoxLINReadID->value())));
}

// ----------------------------------------------------------------- PWM pages

bool DialogSerialTest::isOutputRunning() const
{
    return m_outputRunning;
}

bool DialogSerialTest::isCaptureRunning() const
{
    // The timer id doubles as the state: startTimer() gives a nonzero id on success, and
    // stopCapture() sets it back to 0.
    return captureTimerId != 0;
}

int DialogSerialTest::capturePrecision() const
{
    // "50us" gives 50. Text without a number would give 0 and is raised to 1, which keeps the
    // frequency formula in showCaptureWave() from dividing by zero.
    QString t = comboBoxPWMSnifferTimePrec->currentText();
    t.remove(QStringLiteral("us"));
    return std::max(1, t.toInt());
}

void DialogSerialTest::initPlot(QCustomPlot *plot)
{
    // Removes old curves as well as old graphs. The two graphs added below get the indexes 0 and
    // 1, the same as LIN1 and LIN2 in the channel boxes, and the wave functions rely on that to
    // find the graph of a channel.
    plot->clearGraphs();
    plot->yAxis->setLabel(tr("电压(V)"));
    plot->xAxis->setLabel(tr("时间(ms)"));
    plot->xAxis->grid()->setVisible(true);
    plot->yAxis->grid()->setVisible(true);
    for (int k = 0; k < 2; ++k) {
        QCPGraph *g = plot->addGraph(plot->xAxis, plot->yAxis);
        g->setName(QStringLiteral("LIN%1").arg(k + 1));
        g->setPen(QPen(graphColors.value(k), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    }
    plot->legend->setVisible(true);
    // Leaves 1 V of margin below 0 and above the 12 V level. The time range set next holds only
    // until a wave is drawn, which sets its own.
    plot->yAxis->setRange(-1, 13);
    plot->xAxis->setRange(0, pointCount);
    // A queued replot is done once when control returns to the event loop, so several changes in a
    // row cost one drawing.
    plot->replot(QCustomPlot::rpQueuedReplot);
}

void DialogSerialTest::initOutputPlot()
{
    initPlot(widgetWave);
}

void DialogSerialTest::initCapturePlot()
{
    initPlot(widgetWavePWMSniffer);
}

void DialogSerialTest::frequencyValueChanged(int)
{
    refresh();
}

void DialogSerialTest::valueChanged(double)
{
    refresh();
}

void DialogSerialTest::sliderValueChanged(int value)
{
    // The box, not the slider, is what the request is built from, so a move of the slider has to
    // reach it. Setting a value it already has emits nothing, which ends the exchange between the
    // two.
    doubleSpinBoxPulse->setValue(value);
}

void DialogSerialTest::pulseValueChanged(double value)
{
    horizontalSliderPulse->setValue(int(value));
}

void DialogSerialTest::refresh()
{
    // Changes of frequency, pulse, supply and output channel all end here. The values are read
    // from the boxes, so the arguments of the calling slots are not needed.
    const int f = spinBoxFrequency->value();
    labelFrequency->setText(rateText(f));
    const double d = doubleSpinBoxPulse->value();
    const bool idleHigh = comboBoxPolarity->currentIndex() == 1;
    // Shows the share of the period at the high level: with a pulse of 30 it reads 70.000 % for
    // idle high and 30.000 % for idle low. showOutputWave() turns its fraction round in the same
    // way.
    labelPulse->setText(QString::asprintf("%.3f %%", idleHigh ? 100 - d : d));
    if (m_outputRunning && !m_closing) {
        // Goes now, or once the line is free.
        m_updateWanted = true;
        // Needs the flag set just before, as it does nothing without it. With a busy line it
        // leaves the flag for sendQueued().
        sendOutputUpdate();
    }
    showOutputWave(d);
}

void DialogSerialTest::showOutputWave(double d)
{
    const int n = pointCount, m = n / 5;
    const double f = std::max(1, spinBoxFrequency->value());
    // Five periods in milliseconds: at 1000 Hz one period is 1 ms and the span 5 ms.
    const double span = 5000.0 / f;
    double fraction = d / 100;
    if (comboBoxPolarity->currentIndex() == 1)
        fraction = 1 - fraction;
    // The first item, with an external supply of unknown voltage, is drawn at 12 V like the
    // second.
    const double level = comboBoxPower->currentIndex() == kVbat5VItem ? 5 : 12;
    QVector<double> keys(n);
    for (int i = 0; i < n; ++i)
        keys[i] = (i + 1) * span / n;
    if (isOutputRunning()) {
        // Sample j of a period is high while j is below m * fraction: with m = 205 and 25 % that
        // is 51.25, so samples 0 to 51 are high. 0 % gives no high sample and 100 % gives all 205.
        for (int k = 0; k < 5; ++k)
            for (int j = 0; j < m; ++j)
                wave[k * m + j] = m * fraction > j ? level : 0;
        // Fills what the division by five leaves over with the last sample. With 1025 points there
        // is nothing left; another point count would need it.
        for (int i = 5 * m; i < n; ++i)
            wave[i] = wave[5 * m - 1];
    } else {
        // A stopped output rests at its idle level: the supply level for idle high, 0 for idle
        // low.
        wave.fill(comboBoxPolarity->currentIndex() == 1 ? level : 0);
    }
    // graph() gives null for an index without a graph, such as -1 when no channel is selected.
    if (QCPGraph *g = widgetWave->graph(comboBoxPWMOutChannel->currentIndex())) {
        g->setData(keys, wave);
        widgetWave->xAxis->setRange(0, span);
        widgetWave->replot(QCustomPlot::rpQueuedReplot);
    }
}

void DialogSerialTest::showCaptureWave(int channel, uint16_t a, uint16_t b)
{
    const int n = pointCount, m = n / 5;
    const int p = capturePrecision();
    // a and b count steps of p microseconds for the low and the high part of a period. With a =
    // 750, b = 250 and p = 1 the period is 1000 us and five of them span 5 ms.
    const double span = (double(a) + b) * p * 5 / 1000;
    const double level = comboBoxPWMSnifferVbat->currentIndex() == kVbat5VItem ? 5 : 12;
    QString pulse = QStringLiteral("0.0 %"), freq = QStringLiteral("0.0 Hz");
    // Only with both counts inside 1 to 0xFFFE is there a period to measure. Otherwise both labels
    // keep their zero texts, and the test also keeps the divisions below from a sum of 0.
    if (a != 0 && b != 0 && a != 0xFFFF && b != 0xFFFF) {
        // Continuing with a = 750 and b = 250: the duty is 250 / 1000 = 25.000 %, and the
        // frequency 1000000 / (1 * 1000) = 1000 Hz, shown as "1.000 KHz".
        const double duty = double(b) / (double(a) + b);
        for (int k = 0; k < 5; ++k)
            for (int j = 0; j < m; ++j)
                wave[k * m + j] = m * duty > j ? level : 0;
        for (int i = 5 * m; i < n; ++i)
            wave[i] = wave[5 * m - 1];
        pulse = QString::asprintf("%.3f %%", duty * 100);
        freq = rateText(1000000.0 / (double(p) * (double(a) + b)));
    } else if (a == 0xFFFF && b == 0) {
        // The full count on the low side and none on the high side is drawn as a line at 0; the
        // opposite case below is drawn at the supply level.
        wave.fill(0);
    } else if (a == 0 && b == 0xFFFF) {
        wave.fill(level);
    }
    QVector<double> keys(n);
    for (int i = 0; i < n; ++i)
        keys[i] = (i + 1) * span / n;
    if (QCPGraph *g = widgetWavePWMSniffer->graph(channel)) {
        g->setData(keys, wave);
        // With both counts 0 the span is 0; a range of 0 to 1 gives the axis a width all the same.
        widgetWavePWMSniffer->xAxis->setRange(0, span > 0 ? span : 1);
        widgetWavePWMSniffer->replot(QCustomPlot::rpQueuedReplot);
    }
    labelPWMSnifferFrequency->setText(freq);
    labelPWMSnifferPulse->setText(pulse);
}

void DialogSerialTest::on_pushButtonPWMOutStart_clicked()
{
    if (!m_outputRunning) {
        // The node and channel boxes are locked once the start is confirmed;
        // updates and the stop go where the output was started.
        m_outputNode = uint8_t(spinBoxPWMNAD->value());
        // Set before outputRequest(), which takes node and channel from these members and not from
        // the form.
        m_outputChannel = comboBoxPWMOutChannel->currentIndex();
        m_sent = formOutput();
        // The button and the locks do not change yet; that happens when the reply to this start is
        // accepted.
        send(PwmStart, outputRequest(m_sent));
    } else {
        // The page shows the output stopped once the adapter confirms it.
        m_updateWanted = false;
        // On a busy line send() queues the stop, so the click is not lost. The pending update was
        // dropped first, since values sent after the stop would serve no purpose.
        send(PwmStop, ModbusRtu::pwmOutputStop(m_outputNode, m_outputChannel));
    }
    showOutputWave(doubleSpinBoxPulse->value());
}

void DialogSerialTest::on_comboBoxPWMOutChannel_currentIndexChanged(int)
{
    // Clears the curve of the channel left behind, since refresh() draws only into the graph of
    // the channel now selected.
    initOutputPlot();
    refresh();
}

void DialogSerialTest::on_pushButtonPWMCap_clicked()
{
    // As with the output, only the request goes out here; polling, button text and locks follow
    // when the start is confirmed.
    if (!isCaptureRunning()) {
        send(CapStart, ModbusRtu::captureStart(uint8_t(spinBoxPWMSnifferNAD->value()),
                                               comboBoxPWMSnifferChannel->currentIndex(), uint8_t(capturePrecision()),
                                               uint8_t(comboBoxPWMSnifferVbat->currentIndex())));
        return;
    }
    stopCapture(true);
}

void DialogSerialTest::stopCapture(bool sendStop)
{
    // Done before the stop is sent, so that no further poll competes with it for the line. Unlike
    // an output, a capture is shown as stopped at once, without waiting for the reply.
    if (captureTimerId) {
        killTimer(captureTimerId);
        captureTimerId = 0;
    }
    // endWork() passes false, because it empties the queue and puts the stop there itself.
    if (sendStop) {
        const QByteArray stop = ModbusRtu::captureStop(uint8_t(spinBoxPWMSnifferNAD->value()),
                                                       comboBoxPWMSnifferChannel->currentIndex());
        send(CapStop, stop, true);
    }
    pushButtonPWMCap->setText(tr("探测PWM"));
    updateWorkLock();
    updateWorkLock(false, kCaptureBoxes);
}

void DialogSerialTest::timerEvent(QTimerEvent *event)
{
    // Events of other timers belong to the base class. The second test covers the time without a
    // capture, when captureTimerId is 0.
    if (event->timerId() != captureTimerId || !captureTimerId) {
        QDialog::timerEvent(event);
        return;
    }
    // A poll that falls while an exchange is pending sends nothing.
    if (serial.isIdle())
        send(CapRead, ModbusRtu::captureRead(uint8_t(spinBoxPWMSnifferNAD->value()),
                                             comboBoxPWMSnifferChannel->currentIndex()),
             true);
}

bool DialogSerialTest::endWork()
{
    if (m_closing)
        return false; // the stops are under way; the window closes then
    // A start still waiting for its answer may have started its work.
    const bool capture = captureTimerId != 0 || (m_inFlight && m_inFlightRequest == CapStart);
    const bool output = m_outputRunning || (m_inFlight && m_inFlightRequest == PwmStart);
    if (!capture && !output) {
        // No output or capture to stop: a CAN or LIN exchange still under way is given up with the
        // port.
        closePort();
        return true;
    }
    // The window stays until the adapter has answered its stops (or their
    // time is up): the output's, then the capture's; nothing else is sent.
    const uint8_t captureNode = uint8_t(spinBoxPWMSnifferNAD->value());
    const int captureChannel = comboBoxPWMSnifferChannel->currentIndex();
    // Resets captureTimerId, which is why the need for a stop was worked out above. It also ends
    // the polling, so the stops have the line to themselves.
    stopCapture(false);
    m_closing = true;
    m_updateWanted = false;
    // Drops the requests still waiting from the user, so that the stops come next after the
    // exchange under way.
    m_queue.clear();
    // For an unanswered start the stop waits in the queue until that exchange ends, so start and
    // stop reach the adapter in this order.
    if (output)
        m_queue.append({PwmStop, ModbusRtu::pwmOutputStop(m_outputNode, m_outputChannel)});
    if (capture)
        m_queue.append({CapStop, ModbusRtu::captureStop(captureNode, captureChannel)});
    // Started before sendQueued(), which can finish the closing at once when the port does not
    // open; finishClosing() then finds the timer running and stops it. Started afterwards, it
    // would run on for a window already closed.
    m_closeBound.start();
    sendQueued();
    return false;
}
