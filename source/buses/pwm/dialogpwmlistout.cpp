/*
 * Plays the ticked rows of a table as PWM steps on an adapter and keeps the table in a temporary
 * file from one window to the next. The channel box sets the device record, clock and output mask;
 * updatePWMList builds the steps from these and the rows, and m_stepRows leads from a step back to
 * its row. A ThreadSendPWMList plays the steps and reports through queued signals, which count
 * only while their run number equals m_runId. However a run ends, setIdle brings the window back
 * to its idle state, and a new thread is created only after stopRun has seen the old one end.
 */
#include "dialogpwmlistout.h"

#include "adapterback.h"
#include "appsettings.h"
#include "devicerecovery.h"
#include "flowlayout.h"
#include "logfile.h"
#include "podlink.h"
#include "prompter.h"
#include "pwmchannelbox.h"
#include "pwmmodel.h"
#include "sendlistmodel.h"
#include "sendlisttable.h"
#include "threadsendpwmlist.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Hands the widget back with its own type, so that creating, naming and assigning it fit in one
// expression.
template <class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

const char *const kGrayLight = ":/image/trafficlight_gray_512px .png";
const char *const kGreenLight = ":/image/trafficlight_green_512px.png";

// The status pictures, 16 x 16, made once.
const QIcon &light(bool green)
{
    // Built at the first call and not at program load, since a QPixmap needs the running GUI
    // application.
    static const QIcon icons[2] = {
        [] {
            const QPixmap p{QLatin1String(kGrayLight)};
            // A picture that did not load gives an empty icon; a null pixmap is not scaled.
            return p.isNull() ? QIcon() : QIcon(p.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }(),
        [] {
            const QPixmap p{QLatin1String(kGreenLight)};
            return p.isNull() ? QIcon() : QIcon(p.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }(),
    };
    return icons[green ? 1 : 0];
}

// The fields of a row: the tick, the frequency, the duty, the time cell as
// typed, whether the row is the one being played ("1"), and how often it
// was played.
enum Field { FieldCheck, FieldFrequency, FieldDuty, FieldTime, FieldPlaying, FieldCount };

// The steps as rows of the shared list model; the state column shows the
// light of the step being played.
class StepModel : public SendListModel
{
public:
    using SendListModel::SendListModel;

    // The state column answers only the decoration role. Its other roles get an empty value, so
    // the "0" or "1" kept in FieldPlaying does not appear as text beside the light.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (index.column() == DialogPWMListOut::ColState) {
            if (role == Qt::DecorationRole && index.row() < rowCount())
                return light(field(index.row(), FieldPlaying) == QLatin1String("1"));
            return QVariant();
        }
        return SendListModel::data(index, role);
    }
};

// The order must match enum Field, because the cells are addressed by those numbers. The playing
// mark and the play count start at "0", so rows put into the table this way are shown as not yet
// played.
QStringList fieldsOfRow(const PwmListFile::Row &row)
{
    return {row.checked ? QStringLiteral("1") : QStringLiteral("0"), QString::number(row.frequency),
            PwmListFile::dutyText(row.duty), row.time, QStringLiteral("0"), QStringLiteral("0")};
}

} // namespace

DialogPWMListOut::DialogPWMListOut(QList<DEV_STATE> devStateList, QWidget *parent)
    : WorkDialog(parent)
    , DevStateList(std::move(devStateList))
{
    setObjectName(QStringLiteral("DialogPWMListOut"));
    buildForm();
    // The steps are built from these three boxes when a run starts. Changed during the run, they
    // would show settings that the output does not have.
    lockWhileRunning({comboBoxDevAndChannel, comboBoxPolarity, comboBoxPower});
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    const QString dir =
        configDir.isEmpty() ? QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/configs/") : configDir;
    makePath(dir);
    // The file name is appended without a separator, so `dir` has to end with a slash, as the
    // default directory does.
    PWMListTempFileName = dir + QStringLiteral("PWMChangeList.pwmlist");
    buildMenu();
    addDevChannelItems(DevStateList);
    // The box was filled before its signal is connected further down, so the first device is taken
    // over by hand.
    getCurrentDev(comboBoxDevAndChannel->currentText());
    setColumnWidths();
    // No message if the file cannot be opened: at the first use there is no temporary list yet.
    loadListFromFile(PWMListTempFileName, false);

    connect(comboBoxDevAndChannel, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DialogPWMListOut::on_comboBoxDevAndChannel_currentIndexChanged);
    connect(pushButtonStart, &QPushButton::clicked, this, &DialogPWMListOut::on_pushButtonStart_clicked);
    connect(pushButtonWriteDev, &QPushButton::clicked, this, &DialogPWMListOut::on_pushButtonWriteDev_clicked);
    connect(pushButtonAddNew, &QPushButton::clicked, this, &DialogPWMListOut::on_pushButtonAddNew_clicked);
    // Only columns up to the time column hold list data. The state and count columns show the
    // progress of a run and cause no save.
    connect(m_model, &SendListModel::cellEdited, this, [this](int row, int column) {
        if (column <= ColTime)
            pwmValueChanged(row);
    });
    // A replugged adapter lost the output the list plays.
    connect(AdapterBack::notifier(), &AdapterBack::Notifier::channelsBack, this, &DialogPWMListOut::resumeAfterReplug);
}

// The thread was created without a parent, so it is deleted here. The result of the bounded wait
// in stopRun does not matter, as the delete waits for the rest.
DialogPWMListOut::~DialogPWMListOut()
{
    m_watch.release();
    stopRun();
    delete m_thread; // waits for a run that did not end in time
}

void DialogPWMListOut::buildForm()
{
    setWindowTitle(tr("PWM列表输出"));
    resize(1070, 606);
    auto *top = new QVBoxLayout(this);
    // Up to PwmListFile::kMaxRows rows: a model and delegates, no item per
    // cell.
    m_model = new StepModel(this);
    auto real = SendListModel::column(tr("占空比值(%)"), SendListModel::Kind::Real, FieldDuty, 100);
    real.decimals = 2;
    // Each column names the field it shows. The order must agree with ColTime and ColState,
    // because editing, saving and the light go by column number.
    m_model->setColumns({
        SendListModel::column(tr("选择"), SendListModel::Kind::Select, FieldCheck),
        SendListModel::column(tr("输出频率(Hz)"), SendListModel::Kind::Number, FieldFrequency, 100000),
        real,
        SendListModel::column(tr("输出时间(ms)"), SendListModel::Kind::Text, FieldTime),
        SendListModel::column(tr("发送状态"), SendListModel::Kind::Text, FieldPlaying),
        SendListModel::column(tr("执行次数"), SendListModel::Kind::Text, FieldCount),
    });
    m_model->setEditable([](int, int column) { return column <= ColTime; });
    tableWidget = named(new QTableView, "tableWidget");
    tableWidget->setModel(m_model);
    SendListTable::setUpView(tableWidget, m_model, nullptr);
    top->addWidget(tableWidget, 1);

    auto *bottom = new QHBoxLayout;
    comboBoxDevAndChannel = named(new QComboBox, "comboBoxDevAndChannel");
    comboBoxDevAndChannel->setMinimumWidth(200);
    bottom->addWidget(new QLabel(tr("设备通道：")));
    bottom->addWidget(comboBoxDevAndChannel, 1);
    comboBoxPower = named(new QComboBox, "comboBoxPower");
    // The index of the chosen item is itself the supply value handed to buildSteps, and the same
    // goes for the polarity box below. Inserting or reordering items would change what is sent for
    // an existing choice.
    comboBoxPower->addItems({tr("外接电压"), tr("12V"), tr("5V")});
    comboBoxPower->setCurrentIndex(1);
    bottom->addWidget(new QLabel(tr("输出电压：")));
    bottom->addWidget(comboBoxPower);
    comboBoxPolarity = named(new QComboBox, "comboBoxPolarity");
    comboBoxPolarity->addItems({tr("空闲低电平"), tr("空闲高电平")});
    comboBoxPolarity->setCurrentIndex(1);
    bottom->addWidget(new QLabel(tr("波形极性：")));
    bottom->addWidget(comboBoxPolarity);
    spinBoxLoopCount = named(new QSpinBox, "spinBoxLoopCount");
    // The value goes to the playing thread unchanged, including the default of -1.
    spinBoxLoopCount->setRange(-1, 10000000);
    spinBoxLoopCount->setValue(-1);
    bottom->addWidget(new QLabel(tr("循环次数：")));
    bottom->addWidget(spinBoxLoopCount);
    pushButtonStart = named(new QPushButton(tr("输出PWM")), "pushButtonStart");
    pushButtonWriteDev = named(new QPushButton(tr("写入设备")), "pushButtonWriteDev");
    pushButtonAddNew = named(new QPushButton(tr("新增一行")), "pushButtonAddNew");
    toolButtonListActions = named(new QToolButton, "toolButtonListActions");
    bottom->addWidget(pushButtonStart);
    bottom->addWidget(pushButtonWriteDev);
    bottom->addWidget(pushButtonAddNew);
    bottom->addWidget(toolButtonListActions);
    top->addLayout(bottom);
    // The settings and buttons wrap in a narrow window.
    FlowLayout::wrap(bottom);
}

void DialogPWMListOut::buildMenu()
{
    listMenu = new QMenu(tr("列表操作"), this);
    struct Act
    {
        const char *text;
        QKeySequence key;
        void (DialogPWMListOut::*slot)();
    };
    // QT_TR_NOOP only marks the texts for translation; tr() in the loop below looks them up. The
    // empty key sequence leaves "清空" without a shortcut.
    const Act acts[] = {
        {QT_TR_NOOP("全选"), QKeySequence::SelectAll, &DialogPWMListOut::ActSelectAll_triggered},
        {QT_TR_NOOP("反选"), QKeySequence(QStringLiteral("Ctrl+U")), &DialogPWMListOut::ActUnSelectAll_triggered},
        {QT_TR_NOOP("上移"), QKeySequence::MoveToPreviousLine, &DialogPWMListOut::ActMoveUp_triggered},
        {QT_TR_NOOP("下移"), QKeySequence::MoveToNextLine, &DialogPWMListOut::ActMoveDown_triggered},
        {QT_TR_NOOP("删除"), QKeySequence::Delete, &DialogPWMListOut::ActDelete_triggered},
        {QT_TR_NOOP("清空"), QKeySequence(), &DialogPWMListOut::ActClearAll_triggered},
        {QT_TR_NOOP("导入"), QKeySequence::Open, &DialogPWMListOut::ActImport_triggered},
        {QT_TR_NOOP("导出"), QKeySequence(QStringLiteral("Ctrl+S")), &DialogPWMListOut::ActExport_triggered},
    };
    for (const Act &a : acts) {
        QAction *action = listMenu->addAction(tr(a.text));
        action->setShortcut(a.key);
        connect(action, &QAction::triggered, this, a.slot);
    }
    toolButtonListActions->setMenu(listMenu);
    // In this mode only the arrow part opens the menu by itself; the clicked connection below
    // opens it from the rest of the button.
    toolButtonListActions->setPopupMode(QToolButton::MenuButtonPopup);
    toolButtonListActions->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolButtonListActions->setText(tr("列表操作"));
    toolButtonListActions->setIcon(QIcon(QStringLiteral(":/image/todo_list.png")));
    connect(toolButtonListActions, &QToolButton::clicked, this, &DialogPWMListOut::on_toolButtonListActions_clicked);
}

void DialogPWMListOut::on_toolButtonListActions_clicked()
{
    toolButtonListActions->showMenu();
}

// ------------------------------------------------------------ devices

ChannelBoxRefill::Outcome DialogPWMListOut::addDevChannelItems(const QList<DEV_STATE> &list)
{
    qCDebug(logWindow) << "Refilling the channel box from" << list.size() << "devices";
    const ChannelEntries items = PwmChannelBox::entries(list, PwmModel::Use::Output);
    // A list on a channel that is gone ends as the stop button ends it,
    // before the box names another one.
    // So does a list on an adapter that was lost (the device dock shows it).
    if (isRunning() && (!ChannelBoxRefill::keeps(comboBoxDevAndChannel, items) || DeviceRecovery::isLost(m_runHandle))) {
        if (DeviceRecovery::isLost(m_runHandle))
            qCWarning(logAdapter) << "PWM list: the adapter was lost, the run ends";
        // Only asks the thread to stop and does not wait, so refilling the box does not block the
        // window. The end report of the run may still arrive and call setIdle once more.
        if (m_thread)
            m_thread->stopSend();
        setIdle();
    }
    return ChannelBoxRefill::refill(comboBoxDevAndChannel, items);
}

// `text` is only logged; the selection is read from the box. An invalid entry leaves the device,
// clock and mask as they were.
void DialogPWMListOut::getCurrentDev(const QString &text)
{
    const PwmModel::Entry e = PwmChannelBox::selected(comboBoxDevAndChannel);
    if (!e.valid)
        return;
    // CurrentDevState and the clock change only if the entry's device is in DevStateList. The mask
    // below is worked out from CurrentDevState's model name, so it has to come after this lookup.
    if (PwmModel::deviceOf(DevStateList, e, &CurrentDevState))
        PWMClockHz = PwmModel::clockHz(CurrentDevState.ModelName);
    PWMChMask = PwmModel::maskOf(CurrentDevState.ModelName, e);
    qCDebug(logWindow) << "PWM list window uses" << text;
}

void DialogPWMListOut::on_DevStateChanged(QList<DEV_STATE> list)
{
    // Stored before the box is refilled, because a changed selection calls getCurrentDev, which
    // looks the device up in this list.
    DevStateList = list;
    // Another channel reached getCurrentDev through the box; a kept one
    // gets its device's record as it now stands.
    if (addDevChannelItems(DevStateList) == ChannelBoxRefill::Outcome::Kept)
        getCurrentDev(comboBoxDevAndChannel->currentText());
}

void DialogPWMListOut::on_comboBoxDevAndChannel_currentIndexChanged(int index)
{
    // For a box without a selection the index is -1 and the text empty; getCurrentDev then goes by
    // the validity of the entry.
    getCurrentDev(comboBoxDevAndChannel->itemText(index));
}

// ------------------------------------------------------------ table

void DialogPWMListOut::addListRow(const PwmListFile::Row &row)
{
    m_model->appendRow(fieldsOfRow(row));
}

// Entry i of the result is table row i. The messages in updatePWMList rely on this when they look
// up the text of a bad row.
QList<PwmListFile::Row> DialogPWMListOut::rows() const
{
    QList<PwmListFile::Row> list;
    const QList<QStringList> &fields = m_model->rows();
    list.reserve(fields.size());
    for (const QStringList &f : fields)
        list << PwmListFile::rowOf(f);
    return list;
}

void DialogPWMListOut::setRows(const QList<PwmListFile::Row> &list)
{
    QList<QStringList> fields;
    fields.reserve(list.size());
    for (const PwmListFile::Row &r : list)
        fields << fieldsOfRow(r);
    m_model->setRows(std::move(fields));
    // The new rows all carry a dark light, so there is no marked row to clear later.
    m_markedRow = -1;
}

// The row number is not needed, as the whole list is written again after each edit.
void DialogPWMListOut::pwmValueChanged(int)
{
    saveTempList();
}

void DialogPWMListOut::saveTempList()
{
    QString error;
    if (PwmListFile::write(PWMListTempFileName, rows(), &error))
        return;
    qCDebug(logWindow) << "PWM temporary list not written:" << PWMListTempFileName << error;
    // Each failure is logged, but only the first one in this window brings up a message. Otherwise
    // every edit would open a box while the directory cannot be written.
    if (m_tempWriteFailureShown)
        return;
    m_tempWriteFailureShown = true;
    Prompter::warning(this, tr("警告"),
                      tr("无法保存临时列表文件“%1”：%2").arg(QDir::toNativeSeparators(PWMListTempFileName), error));
}

void DialogPWMListOut::setColumnWidths()
{
    // The columns fit what they show, once set up; the view's width is
    // left to the stretched last column.
    if (m_columnsFitted)
        return;
    m_columnsFitted = true;
    SendListTable::fitColumnMinimums(tableWidget, m_model);
}

void DialogPWMListOut::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The constructor has already fitted the columns, so later resizes return at the flag and
    // leave the widths alone.
    setColumnWidths();
}

void DialogPWMListOut::on_pushButtonAddNew_clicked()
{
    // Gives the fields "1", "1000", "50", "1000": a ticked row with 1000 Hz, 50 % duty and 1000
    // ms. Their order is that of the first four fields in enum Field.
    addListRow(PwmListFile::rowOf(QStringLiteral("%1,%2,%3,%4").arg(1).arg(1000).arg(50).arg(1000).split(',')));
    saveTempList();
}

// ------------------------------------------------------------ playing

bool DialogPWMListOut::isRunning() const
{
    return m_running;
}

// Turns the table into PWMList for the current clock, mask, polarity and supply. Both members are
// overwritten even when false is returned, so callers must not use them then. Step numbers and row
// numbers can differ: if rows 0 and 2 give the steps, m_stepRows is {0, 2} and step 1 belongs to
// row 2.
bool DialogPWMListOut::updatePWMList()
{
    const QList<PwmListFile::Row> list = rows();
    const PwmListFile::Steps s = PwmListFile::buildSteps(list, PWMClockHz, PWMChMask,
                                                         uint8_t(comboBoxPolarity->currentIndex()),
                                                         uint8_t(comboBoxPower->currentIndex()));
    PWMList = s.steps;
    m_stepRows = s.rows;
    // A negative number means that no row was bad. Rows count from 0, so 2 is shown to the user as
    // row 3. A bad time is reported before a bad frequency, one message per attempt.
    if (s.badTimeRow >= 0) {
        Prompter::warning(this, tr("警告"),
                          tr("第%1行的输出时间“%2”不是毫秒数，请输入一个整数！")
                              .arg(s.badTimeRow + 1)
                              .arg(list.at(s.badTimeRow).time));
        return false;
    }
    if (s.badFrequencyRow >= 0) {
        Prompter::warning(this, tr("警告"),
                          tr("第%1行：适配器的PWM时钟无法产生%2 Hz的频率！")
                              .arg(s.badFrequencyRow + 1)
                              .arg(list.at(s.badFrequencyRow).frequency));
        return false;
    }
    return true;
}

// True means that no thread is running any more, also when there never was one. False means that
// it outlasted the bounded wait; m_thread still points to it, and deleting it would block.
bool DialogPWMListOut::stopRun()
{
    if (!m_thread)
        return true;
    m_thread->stopSend();
    return m_thread->wait(kThreadStopWaitMs);
}

// Resets only the window's state: running flag, adapter watch, button text and locked boxes. It
// does not stop the thread, so a caller that ends a run itself has to call stopSend as well.
void DialogPWMListOut::setIdle()
{
    m_running = false;
    m_watch.release();
    pushButtonStart->setText(tr("输出PWM"));
    updateWorkLock(false);
}

void DialogPWMListOut::on_pushButtonStart_clicked()
{
    // The same button stops a run. The window turns idle at once while the thread may still be
    // finishing, which is why the start path below calls stopRun again.
    if (isRunning()) {
        if (m_thread)
            m_thread->stopSend();
        setIdle();
        return;
    }
    if (!updatePWMList())
        return;
    if (!ChannelBoxRefill::channelChosen(comboBoxDevAndChannel)) {
        Prompter::warning(this, tr("警告"), tr("请先选择PWM通道！"));
        return;
    }
    if (PWMChMask == 0) {
        Prompter::warning(this, tr("警告"), tr("所选设备没有PWM输出！"));
        return;
    }
    if (PWMList.isEmpty()) {
        Prompter::warning(this, tr("警告"), tr("列表中没有选中的数据！"));
        return;
    }
    // The previous run ends before a new one drives the outputs.
    if (!stopRun()) {
        Prompter::warning(this, tr("警告"), tr("上一次的列表输出还没有结束，请稍后再试！"));
        return;
    }
    // Reached only after stopRun returned true, so this delete does not hold up the window.
    delete m_thread;
    m_thread = new ThreadSendPWMList(CurrentDevState, PWMList, spinBoxLoopCount->value());
    // Only this run's reports count (a report still on its way from an
    // earlier run carries an older number).
    const int run = ++m_runId;
    // The receiver object and the queued connection make these functions run in the window's
    // thread, where they may touch widgets. Each keeps its own copy of `run`: a report from run 4
    // that arrives after run 5 has started compares 4 with 5 and is dropped.
    connect(
        m_thread, &ThreadSendPWMList::currentPWMIndex, this,
        [this, run](int index, int loopCnt) {
            if (run == m_runId)
                on_currentPWMIndex(index, loopCnt);
        },
        Qt::QueuedConnection);
    connect(
        m_thread, &ThreadSendPWMList::PWMSendEnded, this,
        [this, run] {
            if (run == m_runId)
                on_PWMSendEnded();
        },
        Qt::QueuedConnection);
    connect(
        m_thread, &ThreadSendPWMList::sendFailed, this,
        [this, run](const QString &function, int result, int step) {
            if (run == m_runId)
                onSendFailed(function, result, step);
        },
        Qt::QueuedConnection);
    connect(
        m_thread, &ThreadSendPWMList::resumeFailed, this,
        [this, run](const QString &function, int result) {
            if (run == m_runId)
                onResumeFailed(function, result);
        },
        Qt::QueuedConnection);
    // Started after all connections are made, so that no early report is lost. Queued reports are
    // handled only once control is back in the event loop, so even an immediate failure finds the
    // lines below done and its setIdle is not undone by them.
    m_thread->startSend();
    m_running = true;
    // Kept apart from CurrentDevState, which can change with the device list. The checks for loss
    // and replug concern the adapter this run was started on.
    m_runHandle = CurrentDevState.DevHandle;
    m_watch.watch(m_runHandle);
    pushButtonStart->setText(tr("停止输出"));
    updateWorkLock(true);
}

// Moves the light to `row` and writes the loop number into its count cell. If row 2 was lit and
// row 4 follows, row 2 goes dark and row 4 lights up; if the same row comes again, only its count
// changes. The old number is checked against the row count because rows may have been removed
// meanwhile.
void DialogPWMListOut::markRow(int row, int loopCount)
{
    if (m_markedRow >= 0 && m_markedRow < m_model->rowCount() && m_markedRow != row)
        m_model->setField(m_markedRow, FieldPlaying, QStringLiteral("0"));
    // Cleared before the range check, so that an invalid row leaves no row marked.
    m_markedRow = -1;
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_model->setField(row, FieldPlaying, QStringLiteral("1"));
    m_model->setField(row, FieldCount, QString::number(loopCount));
    m_markedRow = row;
}

void DialogPWMListOut::on_currentPWMIndex(int index, int loopCnt)
{
    // A step without a table row gives -1, for which markRow only puts out the old light.
    markRow(m_stepRows.value(index, -1), loopCnt);
}

void DialogPWMListOut::on_PWMSendEnded()
{
    setIdle();
}

void DialogPWMListOut::onSendFailed(const QString &function, int result, int step)
{
    // Done before any message, so the window is already idle while the box is open. m_runHandle
    // keeps its value, and the loss check below still asks about the right adapter.
    setIdle();
    if (DeviceRecovery::lossShown(m_runHandle)) {
        // The device dock shows the loss: no box of the window's own.
        qCWarning(logAdapter) << "PWM list: the adapter was lost, the run ends";
        return;
    }
    // A negative step means that the failure came before the first step. Otherwise the number
    // shown is the step's table row counted from 1: step 1 with m_stepRows {0, 2} is shown as 3. A
    // step that is not in the map falls back to its own number.
    if (step < 0)
        Prompter::warning(this, tr("警告"),
                          tr("列表输出没有开始：%1 返回 %2（适配器拒绝了PWM设置）。").arg(function).arg(result));
    else
        Prompter::warning(this, tr("警告"),
                          tr("列表输出在第%1步停止：%2 返回 %3（适配器拒绝了该步的设置）。")
                              .arg(m_stepRows.value(step, step) + 1)
                              .arg(function)
                              .arg(result));
}

// The counterpart of resumeAfterReplug: the adapter is there again, but the thread could not
// restart the output on it. The message therefore differs from that of a run refused at the start
// or at a step.
void DialogPWMListOut::onResumeFailed(const QString &function, int result)
{
    setIdle();
    Prompter::warning(this, tr("警告"),
                      tr("适配器重新连接后，PWM列表输出未能重新启动（%1 返回 %2），输出已停止。").arg(function).arg(result));
}

void DialogPWMListOut::resumeAfterReplug(int handle)
{
    // Other adapters coming back do not concern this window, nor does its own one when no run is
    // active.
    if (!isRunning() || handle != m_runHandle || !m_thread)
        return;
    qCDebug(logWindow) << "PWM list: the adapter came back, the output goes back onto it";
    // The thread itself puts the output back; if that fails, the answer comes as resumeFailed.
    m_thread->adapterBack();
}

bool DialogPWMListOut::endWork()
{
    // Raised before the stop, so that reports queued during the wait already carry an outdated
    // number.
    ++m_runId; // nothing of the run reaches the hidden window
    // The result is ignored and closing goes on. A thread that outlasts the wait stays in m_thread
    // for the next start or the destructor.
    stopRun();
    setIdle();
    return true;
}
