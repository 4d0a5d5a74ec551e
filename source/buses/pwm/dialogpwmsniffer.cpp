/*
 * Captures a PWM signal on a LIN-port channel, draws it as a wave with frequency and duty cycle,
 * and can write the measured times to a file. A worker thread runs captureLoop() and is the one
 * that polls the adapter; it leaves its results in a CaptureShared block guarded by a mutex. A
 * timer in the dialog's thread calls takeReadings(), which empties that block into the plot and
 * the file writer. Failures travel the same way, with a queued call of workerFailed(). Starting
 * sets the voltage, then the capture, then the worker; stopping ends the worker before the
 * adapter's capture.
 */
#include "dialogpwmsniffer.h"
#include "adapterback.h"

#include "devicerecovery.h"
#include "deviceservice.h"
#include "filedialogex.h"
#include "flowlayout.h"
#include "logfile.h"
#include "podlink.h"
#include "prompter.h"
#include "pwmchannelbox.h"
#include "pwmmodel.h"
#include "pwmtiming.h"

#include "qcustomplot.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QElapsedTimer>
#include <QSplitter>
#include <QThread>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace {

// Returns the same pointer with its own type, so a widget can be created, named and assigned in
// one expression.
template <class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QLabel *valueLabel(const char *name, const QString &text, const QString &style)
{
    auto *l = named(new QLabel(text), name);
    l->setStyleSheet(style);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setFixedHeight(19);
    l->setMinimumWidth(110);
    return l;
}

} // namespace

DialogPWMSniffer::DialogPWMSniffer(QList<DEV_STATE> devStateList, QWidget *parent)
    : WorkDialog(parent)
    , DevStateList(std::move(devStateList))
    , SampleBuffer(kSampleCapacity)
{
    setObjectName(QStringLiteral("DialogPWMSniffer"));
    buildForm();
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    const QColor four[] = {QColor(255, 146, 0), QColor(27, 27, 179), QColor(0, 197, 205), QColor(0, 205, 0)};
    // The four colours repeat, so channel 5 is drawn in the colour of channel 1.
    for (int i = 0; i < 8; ++i)
        TraceColors << four[i % 4];
    if (!DevStateList.isEmpty())
        CurrentDevState = DevStateList.first();
    resetWaveShow();
    // The box is filled before its signal is connected, so the slot does not run here and
    // getCurrentDev() is called directly.
    addDevChannelItems(DevStateList);
    getCurrentDev();

    connect(comboBoxDevAndChannel, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DialogPWMSniffer::on_comboBoxDevAndChannel_currentIndexChanged);
    connect(pushButtonPWMCap, &QPushButton::clicked, this, &DialogPWMSniffer::on_pushButtonPWMCap_clicked);
    connect(comboBoxVbat, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogPWMSniffer::on_comboBoxVbat_currentIndexChanged);
    connect(pushButtonSaveData, &QPushButton::clicked, this, &DialogPWMSniffer::on_pushButtonSaveData_clicked);
    connect(checkBoxSaveAll, &QCheckBox::toggled, this, &DialogPWMSniffer::updateWorkerModes);
    // What a capture runs on stays shown while it runs.
    lockWhileRunning({comboBoxDevAndChannel, comboBoxTimePrec});
    // A replugged adapter lost the capture it ran.
    connect(AdapterBack::notifier(), &AdapterBack::Notifier::channelsBack, this, &DialogPWMSniffer::resumeAfterReplug);
}

DialogPWMSniffer::~DialogPWMSniffer()
{
    if (isCapturing())
        stopCapture();
    // No message box for a failed write here, as the window is already being destroyed.
    if (m_writer.isOpen())
        stopSaving(false);
    // A worker that did not end in time (hung in the adapter) is left with
    // its share: once its call returns it sees the stop and ends without
    // touching this object.
    if (m_worker && !stopWorker()) {
        (void)m_shared.release();
        // The thread object outlives the dialog in this case and is deleted once its function has
        // returned.
        QObject::connect(m_worker, &QThread::finished, m_worker, &QObject::deleteLater);
        m_worker = nullptr;
    }
}

void DialogPWMSniffer::buildForm()
{
    setWindowTitle(tr("PWM监控"));
    resize(1210, 448);
    auto *top = new QVBoxLayout(this);
    auto *splitter = named(new QSplitter(Qt::Vertical), "splitter");
    top->addWidget(splitter);
    auto *group = named(new QGroupBox(tr("波形示例")), "groupBox");
    splitter->addWidget(group);
    auto *grid = new QGridLayout(group);
    widgetWave = named(new QCustomPlot, "widgetWave");
    widgetWave->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Room for the axes, their titles and a wave between them.
    widgetWave->setMinimumHeight(220);
    grid->addWidget(widgetWave, 0, 0);

    // The measures wrap onto further lines when the window is narrower than
    // they are; a label stays with its field.
    auto *measure = new FlowLayout;
    // Label, field and unit go into the flow layout as a single item, so a line break cannot
    // separate them.
    const auto pair = [measure](std::initializer_list<QWidget *> widgets) {
        auto *box = new QHBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
        for (QWidget *w : widgets)
            box->addWidget(w);
        measure->addItem(box);
    };
    comboBoxDevAndChannel = named(new QComboBox, "comboBoxDevAndChannel");
    comboBoxDevAndChannel->setMinimumWidth(200);
    pair({new QLabel(tr("设备通道：")), comboBoxDevAndChannel});
    comboBoxVbat = named(new QComboBox, "comboBoxVbat");
    // The position is passed to LIN_EX_SetVbatOut() as the voltage code, and showCaptureValue()
    // takes position 2 for 5 V. Keep the order.
    comboBoxVbat->addItems({tr("0V(需要外接电压)"), tr("12V"), tr("5V")});
    comboBoxVbat->setCurrentIndex(1);
    pair({new QLabel(tr("接口电压：")), comboBoxVbat});
    comboBoxTimePrec = named(new QComboBox, "comboBoxTimePrec");
    // timePrecision() reads the step back out of these texts and setCurrentDevChannel() searches
    // for them, so each has to stay a number followed by "us".
    comboBoxTimePrec->addItems({tr("1us"), tr("2us"), tr("5us"), tr("10us"), tr("20us"), tr("50us"), tr("100us"),
                                tr("150us"), tr("200us"), tr("250us")});
    pair({new QLabel(tr("时间精度：")), comboBoxTimePrec});
    labelFrequency = valueLabel("labelFrequency", QStringLiteral("2 MHz"), QStringLiteral("color: rgb(0, 170, 0);"));
    pair({new QLabel(tr("时钟频率：")), labelFrequency});
    labelPulse = valueLabel("labelPulse", QStringLiteral("50 %"), QStringLiteral("color: rgb(170, 0, 0);"));
    pair({new QLabel(tr("占空比：")), labelPulse});
    spinBoxUpdateTime = named(new QSpinBox, "spinBoxUpdateTime");
    // Milliseconds between two polls of the worker, read when a capture starts.
    spinBoxUpdateTime->setRange(5, 1200000);
    spinBoxUpdateTime->setValue(10);
    pair({new QLabel(tr("更新时间：")), spinBoxUpdateTime, new QLabel(tr("ms"))});
    pushButtonPWMCap = named(new QPushButton(tr("探测PWM")), "pushButtonPWMCap");
    measure->addWidget(pushButtonPWMCap);
    grid->addLayout(measure, 1, 0);

    auto *files = new QHBoxLayout;
    lineEditFileName = named(new QLineEdit, "lineEditFileName");
    files->addWidget(new QLabel(tr(" 文件路径：")));
    files->addWidget(lineEditFileName, 1);
    checkBoxSaveAll = named(new QCheckBox(tr("保存全部")), "checkBoxSaveAll");
    files->addWidget(checkBoxSaveAll);
    pushButtonSaveData = named(new QPushButton(tr("保存数据")), "pushButtonSaveData");
    files->addWidget(pushButtonSaveData);
    grid->addLayout(files, 2, 0);
}

// Tells whether the dialog regards a capture as running. A worker that ended on a failure leaves
// this true until workerFailed() has been handled in the dialog's thread.
bool DialogPWMSniffer::isCapturing() const
{
    return m_capturing;
}

// Separate from the writer being open: stopSaving() lowers this flag first, while the file stays
// open for the rows still to come.
bool DialogPWMSniffer::isSaving() const
{
    return m_saving;
}

// Turns "20us" into 20. The largest entry, 250, still fits the single byte passed to the adapter.
// A text that is no number would give 0.
int DialogPWMSniffer::timePrecision() const
{
    QString t = comboBoxTimePrec->currentText();
    t.remove(QStringLiteral("us"));
    return int(uint8_t(t.toDouble()));
}

// ------------------------------------------------------------ devices

ChannelBoxRefill::Outcome DialogPWMSniffer::addDevChannelItems(const QList<DEV_STATE> &list)
{
    const ChannelEntries items = PwmChannelBox::entries(list, PwmModel::Use::Capture);
    // A capture on a channel that is gone ends as the stop button ends it,
    // before the box names another one.
    if (isCapturing() && !ChannelBoxRefill::keeps(comboBoxDevAndChannel, items))
        stopCapture();
    return ChannelBoxRefill::refill(comboBoxDevAndChannel, items);
}

// Without a valid entry the previous device and channel stay in place. Entry numbers count from 1
// and PWMIndex from 0, so LIN2 becomes index 1.
void DialogPWMSniffer::getCurrentDev()
{
    const PwmModel::Entry e = PwmChannelBox::selected(comboBoxDevAndChannel);
    if (!e.valid)
        return;
    PwmModel::deviceOf(DevStateList, e, &CurrentDevState);
    if (e.valid && e.kind == PwmModel::Entry::Lin) {
        PWMIndex = e.number - 1;
        qCDebug(logWindow) << "PWM capture channel" << PWMIndex + 1 << "chosen";
    }
}

void DialogPWMSniffer::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = list;
    // Another channel reached the box's slot (a new plot); a kept one keeps
    // the captured wave, with its device's record as it now stands.
    if (addDevChannelItems(DevStateList) == ChannelBoxRefill::Outcome::Kept)
        getCurrentDev();
}

void DialogPWMSniffer::on_comboBoxDevAndChannel_currentIndexChanged()
{
    getCurrentDev();
    resetWaveShow();
}

// Preselects device, channel, time step and voltage from a stored configuration. A value without a
// matching entry leaves its box as it was.
void DialogPWMSniffer::setCurrentDevChannel(const DEV_STATE &dev, int channel, const PWM_CONFIG &config)
{
    AssignedDevHandle = dev.DevHandle;
    AssignedChannel = channel;
    const int prec = comboBoxTimePrec->findText(QStringLiteral("%1us").arg(config.TimePrecUs));
    if (prec >= 0)
        comboBoxTimePrec->setCurrentIndex(prec);
    if (config.VbatOut < comboBoxVbat->count())
        comboBoxVbat->setCurrentIndex(config.VbatOut);
    const int at = PwmChannelBox::indexOfLin(comboBoxDevAndChannel, dev.DevHandle, channel);
    if (at >= 0)
        comboBoxDevAndChannel->setCurrentIndex(at);
}

// Applied to the chosen channel at once, also while a capture runs, since this box is not among
// the locked ones.
void DialogPWMSniffer::on_comboBoxVbat_currentIndexChanged(int index)
{
    const PwmModel::Entry e = PwmChannelBox::selected(comboBoxDevAndChannel);
    if (!e.valid || e.kind != PwmModel::Entry::Lin)
        return;
    const int ch = e.number - 1;
    qCDebug(logWindow) << "Interface voltage set on LIN channel" << ch + 1;
    LIN_EX_SetVbatOut(CurrentDevState.DevHandle, uint8_t(ch), uint8_t(index));
}

// ------------------------------------------------------------ capture

void DialogPWMSniffer::on_pushButtonPWMCap_clicked()
{
    const int handle = CurrentDevState.DevHandle;
    if (isCapturing()) {
        stopCapture();
        return;
    }
    if (!ChannelBoxRefill::channelChosen(comboBoxDevAndChannel)) {
        Prompter::warning(this, tr("警告"), tr("请先选择PWM通道！"));
        return;
    }
    const int step = timePrecision();
    // The voltage comes first, so the port is already supplied when measuring begins. A failure
    // here or in the start below returns before any state of the dialog has changed.
    int r = LIN_EX_SetVbatOut(handle, uint8_t(PWMIndex), uint8_t(comboBoxVbat->currentIndex()));
    if (r != 0) {
        qCWarning(logAdapter) << "Setting the interface voltage failed:" << r;
        Prompter::warning(this, tr("警告"), tr("设置接口电压失败（返回值%1），没有开始探测！").arg(r));
        return;
    }
    r = PWM_StartCapture(handle, uint8_t(PWMIndex), uint8_t(step));
    if (r != 0) {
        qCWarning(logAdapter) << "Starting the PWM capture failed:" << r;
        Prompter::warning(this, tr("警告"), tr("启动PWM探测失败（返回值%1）！").arg(r));
        return;
    }
    // Makes showCaptureValue() draw the first word even if it equals the last one of the previous
    // capture.
    m_haveWord = false;
    // Noted before the worker starts, which later compares it to tell whether the adapter has been
    // away in between.
    m_comeback = DeviceRecovery::comebackSerial(handle);
    // What is captured: a device list that changes meanwhile does not move it.
    m_capHandle = handle;
    // Handle and index have to be stored before startWorker(), which copies them into the shared
    // block.
    m_capIndex = PWMIndex;
    m_capturing = true;
    startWorker(spinBoxUpdateTime->value());
    m_drawTimer.start(kDrawMs, Qt::CoarseTimer, this);
    pushButtonPWMCap->setText(tr("停止探测"));
    updateWorkLock(true);
}

void DialogPWMSniffer::stopCapture()
{
    // The worker ends first: no read follows the adapter's stop, and what it
    // read by then is shown and saved.
    if (!stopWorker())
        qCWarning(logWindow) << "PWM capture: the reading thread did not end in time";
    m_drawTimer.stop();
    m_capturing = false;
    takeReadings();
    // Uses the handle and index noted at the start, because the box may name another channel by
    // now.
    PWM_StopCapture(m_capHandle, uint8_t(m_capIndex));
    pushButtonPWMCap->setText(tr("探测PWM"));
    updateWorkLock(false);
}

// Starts a thread with a fresh shared block, so no rows, failures or resume flags of an earlier
// capture carry over.
void DialogPWMSniffer::startWorker(int pollMs)
{
    if (m_worker && !stopWorker())
        return; // the last one still reads: no second one beside it
    delete m_worker;
    m_worker = nullptr;
    m_shared = std::make_unique<CaptureShared>();
    m_shared->run = true;
    m_shared->handle = m_capHandle;
    m_shared->index = m_capIndex;
    m_shared->pollMs = qMax(1, pollMs);
    m_shared->comeback = m_comeback;
    // A save that is already running carries on with the new capture, because the modes are set
    // before the thread starts.
    updateWorkerModes();
    // The worker holds a plain pointer, so the block has to live until the thread has ended. The
    // destructor gives up ownership of it for a thread that hangs.
    CaptureShared *shared = m_shared.get();
    m_worker = QThread::create([shared, this] { captureLoop(*shared, this); });
    m_worker->setObjectName(QStringLiteral("PWMCapture"));
    m_worker->start();
}

// Returns true when there is no worker or it has ended. After a false return m_worker and m_shared
// stay in place, because the thread may still be using them.
bool DialogPWMSniffer::stopWorker()
{
    if (!m_worker)
        return true;
    {
        // Flag and wake-up are set under the lock, so the worker cannot miss them between its
        // check and its wait. Without the wake-up, a long poll interval would outlast the wait
        // below.
        QMutexLocker lock(&m_shared->mutex);
        m_shared->run = false;
        m_shared->wake.wakeAll();
    }
    // A read takes a moment; a thread that hangs in the adapter is not
    // waited for forever.
    if (!m_worker->wait(2000))
        return false;
    delete m_worker;
    m_worker = nullptr;
    return true;
}

// Passes the save state to the worker. At most one mode is on: every sample the adapter buffered,
// or just the words that were polled. The wake-up makes the worker work out its next wait anew,
// otherwise full sampling would not begin before the next poll.
void DialogPWMSniffer::updateWorkerModes()
{
    if (!m_shared)
        return;
    QMutexLocker lock(&m_shared->mutex);
    m_shared->saveAll = isSaving() && checkBoxSaveAll->isChecked();
    m_shared->saveRows = isSaving() && !checkBoxSaveAll->isChecked();
    m_shared->wake.wakeAll();
}

void DialogPWMSniffer::captureLoop(CaptureShared &s, QObject *dialog)
{
    // The thread's own buffer; SampleBuffer belongs to the dialog's thread.
    std::vector<PWM_CAPTURE_SAMPLE> buffer(kSampleCapacity);
    QElapsedTimer clock;
    clock.start();
    // Zero makes the first poll due immediately.
    qint64 nextPoll = 0;
    qint64 nextSamples = 0;
    const auto tellDialog = [dialog] {
        // Queued with the dialog as context, so workerFailed() runs in the dialog's thread and the
        // call is dropped if the dialog is destroyed first.
        QMetaObject::invokeMethod(
            dialog, [dialog] { static_cast<DialogPWMSniffer *>(dialog)->workerFailed(); }, Qt::QueuedConnection);
    };
    // The adapter is called outside the lock: a stop never waits for a read.
    QMutexLocker lock(&s.mutex);
    while (s.run) {
        const qint64 now = clock.elapsed();
        if (now >= nextPoll) {
            nextPoll = now + s.pollMs;
            // Copied while the lock is held, for use after it is released.
            const int handle = s.handle;
            const int index = s.index;
            lock.unlock();
            uint32_t word = 0;
            const int r = PWM_ReadCapture(handle, uint8_t(index), &word);
            lock.relock();
            // A stop came during the read, so this word is not kept.
            if (!s.run)
                break;
            // Pulled, or back from a pull that another thread saw and not
            // yet started again.
            const bool away = r == PODLINK_ERR_HANDLE
                              || (r == PODLINK_ERR_STATE && DeviceRecovery::comebackSerial(handle) != s.comeback);
            if (r != 0 && away) {
                // Reconnected with the adapter's other threads; one that
                // does not answer is shown lost by the device dock and the
                // capture ends. Back, the dialog starts the capture again
                // (resumeAfterReplug) and the reads go on.
                lock.unlock();
                // The question passed along takes the mutex itself, so the lock must be free here.
                // It ends the attempt early once a stop was requested.
                const bool back = DeviceService::reconnectAndAsk(handle, DeviceService::DefaultRetryConnectTimeOutMs, [&s] {
                    QMutexLocker stopLock(&s.mutex);
                    return !s.run;
                });
                lock.relock();
                if (!s.run)
                    break;
                if (back) {
                    QDeadlineTimer until(kBackWaitMs);
                    // Repeated because wakeAll() also signals mode changes and stops. One deadline
                    // covers the whole wait, however often it is woken.
                    while (s.run && !s.resumed && !until.hasExpired())
                        s.wake.wait(&s.mutex, until);
                    if (!s.run)
                        break;
                    if (s.resumed) {
                        s.resumed = false;
                        // Poll right away rather than finishing the interval that was planned
                        // before the pull.
                        nextPoll = clock.elapsed();
                        continue;
                    }
                }
                // Reached when the adapter did not come back, or came back without the dialog
                // restarting the capture in time. deviceLost tells the two apart, and the code
                // reported is that of the read that failed first.
                s.readFailure = r;
                s.deviceLost = !back;
                s.run = false;
                tellDialog();
                break;
            }
            if (r != 0) {
                s.readFailure = r;
                s.run = false;
                tellDialog();
                break;
            }
            // The capture evidently runs. A resume flag left over from a replug that this thread
            // did not notice would otherwise satisfy the wait of a later one too early.
            s.resumed = false;
            // The display needs just the newest word, so an untaken one is overwritten. A save of
            // polled rows keeps each word.
            s.word = word;
            s.wordNew = true;
            if (s.saveRows)
                s.rows.push_back(word);
        }
        if (s.saveAll && now >= nextSamples) {
            // Samples have a schedule of their own, so a long poll interval does not hold up
            // emptying the adapter's buffer.
            nextSamples = now + kSampleReadMs;
            const int handle = s.handle;
            const int index = s.index;
            lock.unlock();
            const int n = PWM_ReadCaptureSamples(handle, uint8_t(index), buffer.data(), kSampleCapacity);
            lock.relock();
            if (!s.run)
                break;
            // A failure here ends the full save but not the capture; polling for the display goes
            // on.
            if (n < 0) {
                s.sampleFailure = n;
                s.saveAll = false;
                tellDialog();
            } else if (s.saveAll) { // else the save ended during the read
                s.samples.insert(s.samples.end(), buffer.begin(), buffer.begin() + qMin(n, int(kSampleCapacity)));
            }
        }
        // With the next poll due at 1000, samples due at 120 and the clock at 100, the thread
        // sleeps 20 ms. An overdue time gives zero or less and the loop continues without
        // sleeping. The wait releases the mutex, which lets the dialog take readings or request a
        // stop.
        const qint64 due = s.saveAll ? qMin(nextPoll, nextSamples) : nextPoll;
        const qint64 wait = due - clock.elapsed();
        if (wait > 0 && s.run)
            s.wake.wait(&s.mutex, ulong(wait));
    }
}

// Runs in answer to the notifier while the worker may be waiting in captureLoop(). Voltage and
// capture are set again in the same order as on a first start; success is then reported through
// the shared block.
void DialogPWMSniffer::resumeAfterReplug(int handle)
{
    if (!isCapturing() || handle != m_capHandle || !m_shared)
        return;
    // The channel and time step are locked while the capture runs: the same
    // capture again.
    int r = LIN_EX_SetVbatOut(handle, uint8_t(m_capIndex), uint8_t(comboBoxVbat->currentIndex()));
    if (r == 0)
        r = PWM_StartCapture(handle, uint8_t(m_capIndex), uint8_t(timePrecision()));
    if (r == 0) {
        qCDebug(logWindow) << "PWM capture started again after the adapter came back";
        QMutexLocker lock(&m_shared->mutex);
        // Without the new number, a later state error would again be taken for this replug instead
        // of a real failure.
        m_shared->comeback = DeviceRecovery::comebackSerial(handle);
        m_shared->resumed = true;
        m_shared->wake.wakeAll();
        return;
    }
    qCWarning(logAdapter) << "The PWM capture did not start again after the adapter came back:" << r;
    // Stopped before the message is shown, so the worker and the draw timer are not left running
    // behind an open box.
    stopCapture();
    Prompter::warning(this, tr("警告"), tr("适配器重新连接后，PWM探测未能重新启动（返回值%1），探测已停止。").arg(r));
}

// Moves what the worker collected into the plot and the file. The lists are swapped out under the
// lock and written after it, so slow file access does not hold up the worker. Without an open file
// the rows taken are dropped.
void DialogPWMSniffer::takeReadings()
{
    if (!m_shared)
        return;
    bool haveWord = false;
    uint32_t word = 0;
    std::vector<uint32_t> rows;
    std::vector<PWM_CAPTURE_SAMPLE> samples;
    {
        QMutexLocker lock(&m_shared->mutex);
        haveWord = m_shared->wordNew;
        word = m_shared->word;
        m_shared->wordNew = false;
        rows.swap(m_shared->rows);
        samples.swap(m_shared->samples);
    }
    if (haveWord && m_capturing)
        showCaptureValue(m_capIndex, word);
    // Rows reach the file while it is open (a stop takes the last ones).
    if (!m_writer.isOpen() || (rows.empty() && samples.empty()))
        return;
    const int step = timePrecision();
    // The lower half of a word is the low time and the upper half the high time, both in time
    // steps: 0x00C80064 is 100 low and 200 high.
    for (uint32_t w : rows)
        m_writer.addRow(uint16_t(w & 0xFFFF), uint16_t(w >> 16), step);
    for (const PWM_CAPTURE_SAMPLE &sample : samples)
        m_writer.addRow(sample.LowTime, sample.HighTime, step);
    QString error;
    if (!m_writer.flush(&error))
        saveFailed(error);
}

// Handles failures left by the worker, in the dialog's thread. Swapping with zero both reads and
// clears them, so a second queued call does not report the same failure again. A sample failure
// ends the save alone; a read failure ends the capture.
void DialogPWMSniffer::workerFailed()
{
    if (!m_shared)
        return;
    int readFailure = 0;
    int sampleFailure = 0;
    bool deviceLost = false;
    {
        QMutexLocker lock(&m_shared->mutex);
        std::swap(deviceLost, m_shared->deviceLost);
        std::swap(readFailure, m_shared->readFailure);
        std::swap(sampleFailure, m_shared->sampleFailure);
    }
    if (sampleFailure != 0 && isSaving()) {
        qCWarning(logAdapter) << "Reading the PWM capture samples failed:" << sampleFailure;
        takeReadings();
        stopSaving(false);
        Prompter::warning(this, tr("警告"), tr("读取PWM探测数据失败（返回值%1），保存已停止！").arg(sampleFailure));
    }
    // The user may have stopped the capture while this call was queued; then there is nothing left
    // to end.
    if (readFailure != 0 && isCapturing()) {
        qCWarning(logAdapter) << "Reading the PWM capture failed:" << readFailure;
        stopCapture();
        if (deviceLost && DeviceRecovery::lossShown(m_capHandle)) {
            // The device dock shows the loss: no box of the window's own.
            qCWarning(logAdapter) << "PWM capture: the adapter was lost, the capture ends";
            return;
        }
        Prompter::warning(this, tr("警告"), tr("读取PWM探测数据失败（返回值%1），探测已停止！").arg(readFailure));
    }
}

void DialogPWMSniffer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_drawTimer.timerId()) {
        takeReadings();
        return;
    }
    QDialog::timerEvent(event);
}

// ------------------------------------------------------------ saving

void DialogPWMSniffer::on_pushButtonSaveData_clicked()
{
    if (isSaving()) {
        stopSaving(true);
        return;
    }
    // Checked before a file is asked for, so an adapter that cannot save leaves no file behind.
    if (int32_t(CurrentDevState.DeviceInfo.FirmwareVersion) <= int32_t(kLastFirmwareWithoutSave)) {
        Prompter::warning(this, tr("警告"), tr("使用该功能需要把固件版本升级到v1.8.3及以上才支持！"));
        return;
    }
    FileDialogEx dialog(this, tr("保存文件"), QString(), QStringLiteral("Comma separated value(*.csv);;Text (*.txt)"));
    const QString name = dialog.getSaveFileName();
    if (name.isEmpty())
        return;
    takeReadings(); // what was read before the save is not part of it
    QString error;
    if (!m_writer.open(name, &error)) {
        qCDebug(logWindow) << "Open file error" << name << error;
        Prompter::warning(this, tr("警告"),
                          tr("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(name), error));
        return;
    }
    // Set once the file is open, so a failed open leaves nothing to undo. updateWorkerModes()
    // below depends on it.
    m_saving = true;
    pushButtonSaveData->setText(tr("停止保存"));
    lineEditFileName->setText(name);
    lineEditFileName->setEnabled(false);
    // Done before the modes are updated: the worker does not read samples yet, so the old ones are
    // not split between the two threads.
    discardCaptureBacklog();
    updateWorkerModes();
}

void DialogPWMSniffer::discardCaptureBacklog()
{
    // The periods the adapter measured before Save was pressed are not part
    // of the save: read them away once (a bounded number of reads; what
    // arrives meanwhile belongs to the save).
    if (!isCapturing())
        return;
    qint64 discarded = 0;
    for (int i = 0; i < kMaxBacklogReads; ++i) {
        const int n = PWM_ReadCaptureSamples(m_capHandle, uint8_t(m_capIndex), SampleBuffer.data(), kSampleCapacity);
        if (n <= 0)
            break;
        discarded += n;
        // A read that did not fill the buffer means the backlog is used up. A backlog of two and a
        // half buffers takes three reads: two full and one short.
        if (n < kSampleCapacity)
            break;
    }
    qCDebug(logWindow) << "PWM capture: periods before the save discarded:" << discarded;
}

void DialogPWMSniffer::stopSaving(bool report)
{
    // The worker keeps no more; what it read until now still goes into the
    // file.
    m_saving = false;
    updateWorkerModes();
    // The writer is still open at this point, so the last rows are written before the commit.
    takeReadings();
    pushButtonSaveData->setText(tr("保存数据"));
    lineEditFileName->setEnabled(true);
    // Closed already when no file was open or when writing the last rows failed; saveFailed() has
    // then told the user.
    if (!m_writer.isOpen())
        return;
    QString error;
    if (!m_writer.commit(&error) && report)
        Prompter::warning(this, tr("警告"),
                          tr("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(lineEditFileName->text()), error));
}

// Gives the file up with cancel() where stopSaving() would commit it. The capture goes on, and the
// message comes last, when buttons and worker modes are consistent again.
void DialogPWMSniffer::saveFailed(const QString &reason)
{
    qCDebug(logWindow) << "PWM capture save failed:" << reason;
    m_writer.cancel();
    m_saving = false;
    updateWorkerModes();
    pushButtonSaveData->setText(tr("保存数据"));
    lineEditFileName->setEnabled(true);
    Prompter::warning(this, tr("警告"),
                      tr("写入文件“%1”出错，保存已停止：%2")
                          .arg(QDir::toNativeSeparators(lineEditFileName->text()), reason));
}

// The capture ends first, so its last rows still reach the open file before the save is committed.
bool DialogPWMSniffer::endWork()
{
    if (isCapturing())
        stopCapture();
    if (isSaving())
        stopSaving(true);
    return true;
}

// ------------------------------------------------------------ plot

void DialogPWMSniffer::resetWaveShow()
{
    widgetWave->clearGraphs();
    // Bounded by the port's channel count, because it indexes TraceData.
    const int channels = qBound(0, CurrentDevState.LINChannelNum, int(LIN_PORT_CHANNELS));
    for (int i = 0; i < channels; ++i)
        TraceData[i] = QVector<double>(SampleCount, 12.0);
    widgetWave->yAxis->setLabel(tr("电压(V)"));
    widgetWave->xAxis->setLabel(tr("时间(ms)"));
    widgetWave->xAxis->grid()->setVisible(true);
    widgetWave->yAxis->grid()->setVisible(true);
    // One graph for each channel in order, so a graph's index equals the channel index used in
    // showCaptureValue().
    for (int i = 0; i < channels; ++i) {
        QCPGraph *g = widgetWave->addGraph();
        g->setName(QStringLiteral("LIN%1").arg(i + 1));
        g->setPen(QPen(TraceColors.value(i), 2, Qt::SolidLine));
    }
    widgetWave->legend->setVisible(true);
    widgetWave->yAxis->setRange(-1, 13);
    widgetWave->xAxis->setRange(0, SampleCount);
    widgetWave->replot(QCustomPlot::rpQueuedReplot);
    // The next word is drawn on the cleared plot even if it has not changed.
    m_haveWord = false;
}

// Turns one word into frequency, duty cycle and five drawn periods. An unchanged word returns
// early, which saves redrawing a steady signal on each timer tick.
void DialogPWMSniffer::showCaptureValue(int channel, uint32_t word)
{
    const int step = timePrecision();
    if (m_haveWord && word == m_lastWord)
        return; // nothing new to draw
    m_haveWord = true;
    m_lastWord = word;
    const uint16_t low = uint16_t(word & 0xFFFF);
    const uint16_t high = uint16_t(word >> 16);
    const double total = double(low) + double(high);
    const double v = comboBoxVbat->currentIndex() == 2 ? 5.0 : 12.0;
    // Duty is the high share of the period: 100 low and 300 high give 75 %. The check for a total
    // of zero avoids a division by zero.
    const QString dutyText = PwmTiming::percentText(total > 0 ? double(high) / total * 100.0 : 0.0);
    QString freqText = QStringLiteral("0.0 Hz");
    if (channel < 0 || channel >= LIN_PORT_CHANNELS)
        return;
    QVector<double> &trace = TraceData[channel];
    if (trace.size() != SampleCount)
        trace = QVector<double>(SampleCount, 12.0);
    // Both parts have to be present for a period. Each fifth of the trace holds one period of n
    // points, high part first: with n = 200 and a duty of 75 %, points 0 to 149 are high and the
    // rest low.
    if (low > 0 && high > 0) {
        const int n = SampleCount / 5;
        for (int j = 0; j < 5; ++j)
            for (int s = 0; s < n; ++s)
                trace[j * SampleCount / 5 + s] = double(n) * high / total > s ? v : 0.0;
        // The step is in microseconds: step 1 and a total of 400 give 2500 Hz, shown as "2.500
        // KHz".
        const double f = 1000000.0 / (double(step) * total);
        freqText = f >= 1000 ? QString::asprintf("%.3f KHz", f / 1000.0) : QString::asprintf("%.3f Hz", f);
    } else if (low == 0 && high == 0xFFFF) {
        // One part at zero with the other at its 16-bit limit means a steady level, drawn as a
        // flat line; the frequency text stays at "0.0 Hz".
        trace.fill(v);
    } else if (high == 0 && low == 0xFFFF) {
        trace.fill(0.0);
    }
    // Length of the five periods in milliseconds: 5 * 1 * 400 / 1000 = 2 ms. The keys below spread
    // the points evenly over it, the last one lying exactly at the end.
    const double span = 5.0 * step * total / 1000.0;
    // The plot has graphs only for the channels of the current device; the labels are updated even
    // without one.
    if (channel < widgetWave->graphCount()) {
        QVector<double> keys(SampleCount);
        for (int k = 0; k < SampleCount; ++k)
            keys[k] = (k + 1) * span / SampleCount;
        widgetWave->graph(channel)->setData(keys, trace, true);
        widgetWave->xAxis->setRange(0, span);
        widgetWave->replot(QCustomPlot::rpQueuedReplot);
    }
    labelFrequency->setText(freqText);
    labelPulse->setText(dutyText);
}
