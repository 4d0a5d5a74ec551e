/*
 * Drives a bit timing search from a window: a button starts a ThreadCANAutoBaud, whose signals
 * fill the progress bar and the result table, and a double-clicked row becomes the dialog's
 * result. DetectThread marks a run; it is cleared before the thread is handed to leaveThread, both
 * when the thread reports its end and when stopRun cuts it off. startDetect prepares FoundList,
 * SingleRate and OwnButton for a run, and on_detectFinished puts the buttons back before it shows
 * the outcome. runDetection wraps construction, exec() and the copying out of the chosen timing.
 */
#include "dialogcanautobaud.h"
#include "fitcontents.h"
#include "leftwork.h"
#include "logfile.h"
#include "ui_dialogcanautobaud.h"

#include "prompter.h"
#include "threadcanautobaud.h"

#include <QDebug>
#include <QFontDatabase>
#include <QScrollBar>

// Running is copied from the member DevState, not from the parameter, which has been moved from by
// then. This relies on DevState being declared before Running.
DialogCANAutoBaud::DialogCANAutoBaud(DEV_STATE devState, uint8_t mode, uint8_t CANIndex, QWidget *parent)
    : WorkDialog(parent)
    , ui(new Ui::DialogCANAutoBaud)
    , DevState(std::move(devState))
    , Running(DevState)
    , Mode(mode)
    , CANIndex(CANIndex)
{
    ui->setupUi(this);
    // candidateTried carries this type from the detection thread to the window, and a queued
    // signal needs its type registered.
    qRegisterMetaType<CAN_BAUD_PARA>("CAN_BAUD_PARA");
    const bool fd = DevState.CANFDSupport != 0;
    if (Mode == 1 && fd) {
        // The maximum goes first, as a spin box clamps a value above the maximum in force.
        ui->spinBoxValueMin->setMaximum(10000);
        ui->spinBoxValueMax->setMaximum(10000);
        ui->spinBoxValueMax->setValue(10000);
        ui->spinBoxValueMin->setValue(1000);
    } else {
        ui->labelTDC->hide();
        ui->spinBoxTDC->hide();
    }
    ui->spinBoxSJW->setRange(1, !fd ? 4 : (Mode == 1 ? 16 : 128));
    ui->spinBoxSJW->setValue(2);
    if (DevState.ModelName == QLatin1String("KQV0500")) {
        ui->pushButtonFastDetect->setEnabled(false);
        ui->pushButtonLowDetect->setEnabled(false);
    }
    ui->progressBar->setValue(0);
    setColumnWidths();
}

DialogCANAutoBaud::~DialogCANAutoBaud()
{
    // Comes before the form is deleted, since stopRun resets the buttons through ui.
    stopRun();
    delete ui;
}

QString DialogCANAutoBaud::parameterText(const CAN_BAUD_PARA &c, int sjwShown)
{
    // arg() fills the lowest-numbered marker left, so the first value goes to %2. Negative widths
    // pad on the right: a BRP of 4 is written as 4 and three spaces, which keeps the rows aligned
    // in the fixed font.
    return tr("BRP=%2,BS1=%3,BS2=%4,SJW=%5,SP=%6%")
        .arg(int(c.BRP), -4)
        .arg(int(c.BS1), -3)
        .arg(int(c.BS2), -3)
        .arg(sjwShown, -3)
        .arg(CanBaud::samplePoint(c));
}

bool DialogCANAutoBaud::runDetection(QWidget *parent, const DEV_STATE &devState, const DEV_STATE &running,
                                     uint8_t mode, uint8_t CANIndex, int *brp, int *bs1, int *bs2, int *sjw)
{
    // The dialog may go away with its parent (the channel form) while it
    // runs, its run ending with it; otherwise it is deleted here.
    QPointer<DialogCANAutoBaud> dialog = new DialogCANAutoBaud(devState, mode, CANIndex, parent);
    dialog->setRunning(running);
    const int answer = dialog->exec();
    // Null when the parent deleted the dialog during exec(); the outputs then stay as the caller
    // set them, as they do when no row was chosen.
    if (!dialog)
        return false;
    const bool chosen = answer == QDialog::Accepted;
    if (chosen) {
        *brp = dialog->resultBRP;
        *bs1 = dialog->resultBS1;
        *bs2 = dialog->resultBS2;
        *sjw = dialog->resultSJW;
    }
    delete dialog.data();
    return chosen;
}

void DialogCANAutoBaud::on_pushButtonFastDetect_clicked()
{
    startDetect(true);
}

void DialogCANAutoBaud::on_pushButtonLowDetect_clicked()
{
    startDetect(false);
}

void DialogCANAutoBaud::startDetect(bool fast)
{
    QPushButton *own = fast ? ui->pushButtonFastDetect : ui->pushButtonLowDetect;
    QPushButton *other = fast ? ui->pushButtonLowDetect : ui->pushButtonFastDetect;
    // A second press of the button that started the run asks for its end. The button then stays
    // disabled until on_detectFinished, so the request is not repeated, and DetectThread stays set
    // because the results are still to come.
    if (DetectThread && OwnButton == own) {
        // The thread ends the run and reports what it found so far.
        if (DetectThread)
            DetectThread->stopDetect();
        own->setEnabled(false);
        return;
    }
    if (DetectThread)
        return;
    const int minKbps = ui->spinBoxValueMin->value();
    const int maxKbps = ui->spinBoxValueMax->value();
    SingleRate = minKbps == maxKbps;
    // A single rate, such as 500 to 500, is enumerated by either button; a range such as 250 to
    // 1000 takes the table only for the fast one.
    const auto source = fast && !SingleRate ? ThreadCANAutoBaud::StandardTable : ThreadCANAutoBaud::Enumeration;
    ui->tableWidget->setRowCount(0);
    FoundList.clear();
    CandidateCount = 0;
    ui->progressBar->setRange(0, 100);
    ui->progressBar->setValue(0);

    auto *thread = new ThreadCANAutoBaud(DevState, Running, Mode, CANIndex, minKbps, maxKbps, source);
    thread->setSjwLimit(ui->spinBoxSJW->value());
    thread->setTdc(ui->spinBoxTDC->value());
    thread->setListen(ui->checkBoxHaveMsg->isChecked());
    DetectThread = thread;
    connect(thread, &ThreadCANAutoBaud::progress, ui->progressBar, &QProgressBar::setValue);
    connect(thread, &ThreadCANAutoBaud::candidatesReady, this, &DialogCANAutoBaud::on_candidatesReady);
    connect(thread, &ThreadCANAutoBaud::candidateTried, this, &DialogCANAutoBaud::on_candidateTried);
    connect(thread, &ThreadCANAutoBaud::detectFinished, this, &DialogCANAutoBaud::on_detectFinished);
    // Changes during the run apply from the next candidate.
    const auto intChanged = QOverload<int>::of(&QSpinBox::valueChanged);
    // The setters run in the window's thread at the moment of the change, while the detection
    // thread is working.
    connect(ui->spinBoxSJW, intChanged, thread, &ThreadCANAutoBaud::setSjwLimit, Qt::DirectConnection);
    connect(ui->spinBoxTDC, intChanged, thread, &ThreadCANAutoBaud::setTdc, Qt::DirectConnection);
    connect(ui->checkBoxHaveMsg, &QCheckBox::toggled, thread, &ThreadCANAutoBaud::setListen, Qt::DirectConnection);

    OwnButton = own;
    own->setText(tr("停止"));
    other->setEnabled(false);
    thread->start();
}

void DialogCANAutoBaud::stopRun()
{
    // Makes a repeated call harmless: a double-clicked row ends the run here, and the destructor
    // calls again.
    if (!DetectThread)
        return;
    ThreadCANAutoBaud *thread = DetectThread;
    DetectThread = nullptr;
    thread->disconnect(this);
    // Returns once the adapter call in flight has returned: from here on
    // nothing of the detection reaches the adapter.
    thread->closeDetect();
    leaveThread(thread);
    resetDetectButtons();
}

void DialogCANAutoBaud::leaveThread(ThreadCANAutoBaud *thread)
{
    // The callback handed to LeftWork holds a guarded pointer, so it does nothing once the thread
    // object has been deleted.
    QPointer<ThreadCANAutoBaud> closing = thread;
    LeftWork::take(thread, windowTitle(), [closing] {
        if (closing)
            closing->closeDetect();
    });
}

void DialogCANAutoBaud::resetDetectButtons()
{
    ui->pushButtonFastDetect->setText(tr("快速探测"));
    ui->pushButtonLowDetect->setText(tr("精确探测"));
    const bool usable = DevState.ModelName != QLatin1String("KQV0500");
    ui->pushButtonFastDetect->setEnabled(usable);
    ui->pushButtonLowDetect->setEnabled(usable);
    OwnButton = nullptr;
}

void DialogCANAutoBaud::on_candidatesReady(int count)
{
    CandidateCount = count;
    // A range of 0 to 0 would turn the bar into a busy indicator, so with no candidates it runs to
    // 1.
    ui->progressBar->setRange(0, qMax(1, count));
    ui->progressBar->setValue(0);
}

void DialogCANAutoBaud::on_candidateTried(int index, CAN_BAUD_PARA candidate, int sjwShown, bool works)
{
    addDetectResult(candidate, sjwShown, works);
    ui->progressBar->setValue(index + 1);
    // For a single rate the first working timing is enough, since the closing message lists rates:
    // three timings that work at 500 give three green rows but one 500Kbps. In a range each
    // working candidate is listed.
    if (works && (!SingleRate || FoundList.isEmpty()))
        FoundList.append(candidate);
}

void DialogCANAutoBaud::on_detectFinished(int end, int code, int channel)
{
    // The thread has set the channel back, sent its last signal and is
    // ending; it goes once it has.
    if (DetectThread) {
        ThreadCANAutoBaud *thread = DetectThread;
        DetectThread = nullptr;
        thread->disconnect(this);
        leaveThread(thread);
    }
    resetDetectButtons();
    // The three failures return before the results, so rates found earlier in such a run show only
    // in the table.
    switch (end) {
    case ThreadCANAutoBaud::OpenFailed:
        Prompter::warning(this, tr("警告"), tr("打开设备失败！"));
        return;
    case ThreadCANAutoBaud::InitFailed:
        Prompter::warning(this, tr("警告"), tr("初始化配置CAN%1失败！").arg(channel + 1));
        return;
    case ThreadCANAutoBaud::ProbeError:
        if (DevState.CANFDSupport)
            Prompter::warning(this, tr("警告"), tr("探测CAN波特率异常！ret=%1").arg(code));
        else
            Prompter::warning(this, tr("警告"), tr("探测CAN波特率异常！"));
        return;
    default:
        break;
    }
    if (FoundList.isEmpty()) {
        Prompter::warning(this, tr("警告"), tr("未探测到任何CAN波特率！"));
        return;
    }
    QStringList rates;
    for (const CAN_BAUD_PARA &c : qAsConst(FoundList))
        rates << QStringLiteral("%1Kbps").arg(c.BaudRate / 1000);
    Prompter::information(this, tr("提示"), tr("探测到波特率：%1").arg(rates.join(QLatin1Char(','))));
}

void DialogCANAutoBaud::addDetectResult(const CAN_BAUD_PARA &c, int sjwShown, bool works)
{
    QTableWidget *t = ui->tableWidget;
    const int row = t->rowCount();
    t->insertRow(row);
    t->setRowHeight(row, 20);
    auto *rate = new QTableWidgetItem(QStringLiteral("%1").arg(c.BaudRate / 1000));
    auto *para = new QTableWidgetItem(parameterText(c, sjwShown));
    para->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *result = new QTableWidgetItem(works ? tr("成功") : tr("失败"));
    if (works) {
        for (QTableWidgetItem *item : {rate, para, result})
            item->setForeground(QColor(0, 255, 0));
    } else {
        result->setForeground(QColor(255, 0, 0));
    }
    // The row keeps the timing it shows: a chosen row is applied from it,
    // never read back from the words of its cell.
    rate->setData(kTimingRole, QVariantList{int(c.BRP), int(c.BS1), int(c.BS2), sjwShown});
    t->setItem(row, 0, rate);
    t->setItem(row, 1, para);
    t->setItem(row, 2, result);
    t->scrollToBottom();
}

void DialogCANAutoBaud::on_tableWidget_itemDoubleClicked(QTableWidgetItem *item)
{
    const int row = item ? item->row() : -1;
    if (row < 0) {
        reject();
        return;
    }
    const QTableWidgetItem *first = ui->tableWidget->item(row, 0);
    const QVariantList timing = first ? first->data(kTimingRole).toList() : QVariantList();
    if (timing.size() != 4) {
        qCWarning(logWindow) << "CAN baud rate detection: row" << row << "holds no timing; nothing applied";
        Prompter::warning(this, tr("警告"), tr("该行没有波特率参数，不能使用！"));
        return;
    }
    // The timing has been copied out by now. The run ends before accept(), so the caller does not
    // go on while the detection can still call the adapter.
    stopRun();
    resultBRP = timing.at(0).toInt();
    resultBS1 = timing.at(1).toInt();
    resultBS2 = timing.at(2).toInt();
    resultSJW = timing.at(3).toInt();
    qCDebug(logWindow) << "Detected CAN timing applied:" << timing;
    accept();
}

bool DialogCANAutoBaud::endWork()
{
    stopRun();
    return true;
}

void DialogCANAutoBaud::setColumnWidths()
{
    // The columns fit what they show, once set up; the view's width is
    // left to the stretched last column.
    if (ui->tableWidget->property("columnsFitted").toBool())
        return;
    // The mark is kept on the table itself. Later calls from resizeEvent then leave the widths
    // alone, including ones the user has dragged.
    ui->tableWidget->setProperty("columnsFitted", true);
    for (int c = 0; c < 2; ++c)
        FitContents::fitColumnToItems(ui->tableWidget, c);
}

void DialogCANAutoBaud::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    setColumnWidths();
}
