#include "formsentview.h"
#include "fitcontents.h"
#include "logfile.h"
#include "ui_formsentview.h"

#include "busviewcontextmenu.h"
#include "colortextdelegate.h"
#include "dialogautosavesentsetting.h"
#include "dialogsentdisplaysetting.h"
#include "dialogsentmsgsoftfilter.h"
#include "formwaveshowall.h"
#include "prompter.h"
#include "sentformatter.h"
#include "sentslowtable.h"
#include "sentsoftfilter.h"
#include "senttables.h"
#include "senttracefiles.h"
#include "sentusermodel.h"
#include "sentviewentry.h"
#include "threadautosavesent.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QHeaderView>
#include <QMenu>
#include <QMetaMethod>
#include <QTableWidget>
#include <QTimer>

namespace {
// Frames are written in chunks of this many records.
const int kWriteChunk = 1000;
// Column bits whose presence depends on the channel.
const quint32 kTriggerColumns = (1u << SentFormatter::ColTrigTotal) | (1u << SentFormatter::ColTrigLow);
const quint32 kFcColumn = 1u << SentFormatter::ColFc;
} // namespace

FormSentView::FormSentView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::FormSentView)
    , MarkNum(MarkNum)
{
    ui->setupUi(this);
    QStringList problems;
    m_display = readSENTDisplaySetting(&problems);
    m_slowTable = new SentSlowChannelTable();

    BusViewWidgets widgets = BusViewWidgets::ofForm(this);
    widgets.tree = ui->treeViewSent;
    widgets.latestTable = ui->tableWidgetSent;
    view = new BusViewController(this, widgets, MarkNum, this);
    view->setLatestRows(m_slowTable);
    view->setWriteChunk(kWriteChunk);

    // The slow-channel table is a data switch of SENT's; the curves beside it.
    QAction *slow = view->updateAction();
    slow->setText(tr("显示慢速通道数据"));
    view->viewMenu()->removeAction(slow);
    view->dataMenu()->addAction(slow);
    m_actWave = view->dataMenu()->addAction(tr("显示数据波形"));
    m_actWave->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
    m_actWave->setCheckable(true);
    addAction(m_actWave);
    connect(m_actWave, &QAction::triggered, this, &FormSentView::ActWaveDisplay_toggled);

    // The curve panel follows the shown entry (createModel); it starts on
    // the first channel of the first device.
    const DEV_STATE first = DevStateList.isEmpty() ? DEV_STATE() : DevStateList.first();
    m_wavePanel = new FormWaveShowAll(first, 0, SENT_DATA_FORMATS(first.SentConfig[0].DataFormat & 0x1F), this);
    ui->verticalLayoutWave->addWidget(m_wavePanel);
    ui->widget->hide();

    view->start(DevStateList);
    m_traceFiles = new BusViewTraceFiles(view, this, this, this);
    m_autoSaveSetting = new DialogAutoSaveSENTSetting(this);
    const auto link = [this](ThreadAutoSaveSENT *thread) {
        connect(this, &FormSentView::gotNewData, thread, &ThreadAutoSaveSENT::on_gotNewData);
    };
    view->enableAutoSave(m_autoSaveSetting,
                         AutoSaveRecorder::ofModel<ThreadAutoSaveSENT>([this] { return model(); }, link));
    view->autoSave()->setStopOnFailure(true);
    m_contextMenu = new BusViewContextMenu(
        ui->treeViewSent, [this](int row) { return model() ? model()->getShowRowData(row) : QStringList(); }, this);
    ui->tableWidgetSent->installEventFilter(this);

    if (!problems.isEmpty()) {
        QTimer::singleShot(0, this, [this, problems] {
            Prompter::warning(this, tr("警告"),
                              tr("SENT显示设置中有无法使用的值，已改用默认值：") + QLatin1Char('\n')
                                  + problems.join(QLatin1Char('\n')));
        });
    }
}

FormSentView::~FormSentView()
{
    // The slow-table worker stops before the models and files go.
    view->shutdown();
    delete m_slowTable;
    delete ui;
}

SentUserModel *FormSentView::model() const
{
    return static_cast<SentUserModel *>(view->model());
}

quint32 FormSentView::entryShowMask(quint32 mask, const DEV_STATE &device, quint8 channel)
{
    if (channel >= qBound(0, int(device.SENTChannelNum), int(LIN_PORT_CHANNELS)))
        return mask;
    const SENT_CONFIG &cfg = device.SentConfig[channel];
    mask = (cfg.MasterMode & 0x80) ? (mask | kTriggerColumns) : (mask & ~kTriggerColumns);
    mask = cfg.DataFormat >= 8 ? (mask | kFcColumn) : (mask & ~kFcColumn);
    return mask;
}

// ------------------------------------------------------------ BusViewClient

ChannelEntries FormSentView::entries(const QList<DEV_STATE> &devices) const
{
    return sentViewEntries(devices);
}

int FormSentView::recordSizeFor(const DEV_STATE &) const
{
    return int(sizeof(SENT_MSG));
}

RecordTableModel *FormSentView::createModel(const QString &fileName, const DEV_STATE &device)
{
    int handle = 0;
    quint8 channel = ALL_CHANNELS;
    view->currentChannel(&handle, &channel);
    SENT_DISPLAY_SETTING shown = m_display;
    shown.ShowMask = entryShowMask(m_display.ShowMask, device, channel);
    // The curve panel shows the fast channels of the entry's channel.
    if (m_wavePanel) {
        m_wavePanel->on_DevStateChanged(device);
        if (channel < qBound(0, int(device.SENTChannelNum), int(LIN_PORT_CHANNELS))) {
            m_wavePanel->setSentDevice(device, channel, device.SentConfig[channel].DataFormat);
            qCDebug(logWindow) << "The SENT curve window takes the new device list";
        }
    }
    return new SentUserModel(fileName, device, shown);
}

ThreadSoftFilterMsg::RecordFilter FormSentView::filterPass(const DEV_STATE &) const
{
    return SENTSoftFilter::recordFilter(m_filter);
}

bool FormSentView::editDisplaySettings()
{
    if (!BusViewController::editWithDialog<DialogSENTDisplaySetting>(
            m_display, this, [](const DialogSENTDisplaySetting &d) { return d.DisplaySetting; }))
        return false;
    m_display = checkedSENTDisplaySetting(m_display);
    writeSENTDisplaySetting(m_display);
    return true;
}

bool FormSentView::editFilterSettings()
{
    return BusViewController::editWithDialog<DialogSENTMsgSoftFilter>(
        m_filter, this, [](const DialogSENTMsgSoftFilter &d) { return d.FilterSetting; });
}

quint8 FormSentView::delegateKind() const
{
    return ColorTextDelegate::KindSENT;
}

QStringList FormSentView::latestTitles() const
{
    return SentSlowChannelTable::titles();
}

// ------------------------------------------------------------ files

QString FormSentView::traceOpenFilter() const
{
    return tr("Sent Data (*.sdat);;Any file (*)");
}

QString FormSentView::traceSaveFilter() const
{
    return tr("Comma separated value(*.csv);;Text (*.txt);;Sent Data (*.sdat)");
}

QString FormSentView::startBusFirstText() const
{
    return tr("请先启动SENT总线！");
}

TraceLoader FormSentView::traceLoader(const QString &fileName, const DEV_STATE &) const
{
    return [fileName](TraceByteSink &sink, TraceProgress &progress) {
        return SentTraceFiles::readSdat(fileName, sink, progress);
    };
}

void FormSentView::acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count)
{
    on_gotNewData(devHandle, char(channel), loadedRecordList<SENT_MSG>(records, count));
}

std::unique_ptr<TraceWriter> FormSentView::traceWriter(TraceFormat, const DEV_STATE &) const
{
    return nullptr; // the file name decides (traceWriterFor)
}

std::unique_ptr<TraceWriter> FormSentView::traceWriterFor(const QString &fileName, const DEV_STATE &device) const
{
    SentUserModel *m = model();
    if (!m)
        return nullptr;
    return SentTraceFiles::writerFor(fileName, m->formatterSnapshot(), device.ModelName);
}

void FormSentView::ActOpenData_triggered()
{
    m_traceFiles->ActOpenData_triggered();
}

void FormSentView::ActSaveData_triggered()
{
    m_traceFiles->ActSaveData_triggered();
}

// ------------------------------------------------------------ curves, tables

void FormSentView::ActWaveDisplay_toggled(bool checked)
{
    m_waveOn = checked;
    ui->widget->setVisible(checked);
    if (m_actWave->isChecked() != checked)
        m_actWave->setChecked(checked);
}

void FormSentView::adjustSlowTableWidths()
{
    QTableWidget *table = ui->tableWidgetSent;
    if (table->columnCount() < 4)
        return;
    // The columns fit what they show, once set up; the view's width is
    // left to the stretched last column.
    if (table->property("columnsFitted").toBool())
        return;
    table->setProperty("columnsFitted", true);
    for (int c = 0; c < 3; ++c)
        FitContents::fitColumnToItems(table, c);
}

bool FormSentView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->tableWidgetSent && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        adjustSlowTableWidths();
    return QWidget::eventFilter(watched, event);
}

// ------------------------------------------------------------ context menu

void FormSentView::on_treeViewSent_customContextMenuRequested(QPoint pos)
{
    m_contextMenu->popup(pos);
}

// ------------------------------------------------------------ hub

void FormSentView::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    view->setDevices(DevStateList);
    adjustSlowTableWidths();
}

void FormSentView::on_gotNewData(int DevHandle, char SentIndex, QList<SENT_MSG> MsgList)
{
    if (!view->accepts(DevHandle, quint8(SentIndex)))
        return;
    view->inTimeOrder(MsgList, quint8(SentIndex), [this, DevHandle](quint8 channel, const RecordSpan<SENT_MSG> &batch) {
        // A list is made for the auto-save only while one takes it.
        if (isSignalConnected(QMetaMethod::fromSignal(&FormSentView::gotNewData)))
            emit gotNewData(DevHandle, channel, batch.list());
        const SENT_FILTER_SETTING &filter = m_filter;
        view->recordBatch(
            batch, [&filter](const SENT_MSG &m) { return SentFilter::passes(filter, m); },
            [](const SENT_MSG &m, MSG_NUM &n) { SentFilter::count(m, n); },
            [this](const QList<SENT_MSG> &shown) { m_slowTable->addMsgs(shown); });
    });
    // The curves go on while the table is paused, with the channel's batch
    // (on the entry's time line).
    if (m_waveOn && m_wavePanel)
        m_wavePanel->on_gotNewData(DevHandle, SentIndex, MsgList);
}

void FormSentView::setViewFont(QFont font)
{
    view->setViewFont(font);
    adjustSlowTableWidths();
}

void FormSentView::closeEvent(QCloseEvent *event)
{
    const bool first = !view->isShutDown();
    view->shutdown();
    if (first)
        emit windowClosed(MarkNum);
    event->accept();
}
