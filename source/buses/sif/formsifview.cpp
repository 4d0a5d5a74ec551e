/*
 * Shows the frames of a SIF channel, or of all SIF channels of a device, by acting as client of a
 * BusViewController. The controller asks this class for entries, models, filters and trace readers
 * and writers. Live frames and frames loaded from a file both enter through on_gotNewData(), which
 * records them, passes them on to auto-save and picks the newest one that the decode panel can
 * show. The panel is refreshed by a timer, apart from the arrival of frames.
 */
#include "formsifview.h"

#include "ui_formsifview.h"

#include "dialogautosavesifsetting.h"
#include "dialogsifdisplaysetting.h"
#include "prompter.h"
#include "sifdecodepanel.h"
#include "siffiledata.h"
#include "sifrecord.h"
#include "siftracefiles.h"
#include "sifusermodel.h"
#include "sifviewentry.h"
#include "threadautosavesif.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QTableWidget>
#include <QTimer>

namespace {
// Frames are written in chunks of this many records.
const int kWriteChunk = 1000;
// Limits the panel to about five refreshes a second, however fast frames arrive.
const int kPanelRefreshMs = 200;
} // namespace

FormSifView::FormSifView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::FormSifView)
    , MarkNum(MarkNum)
{
    ui->setupUi(this);
    // Read before the controller starts, because createModel() passes these settings to each new
    // model.
    displaySettingData = readSifDisplaySetting();
    m_panel = new SifDecodePanel(ui->tableWidgetSif, this);
    ui->tableWidgetSif->hide();
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    ui->tableWidgetSif->setFont(mono);

    // The decode panel is the view's own; the controller drives no
    // latest-frame table here.
    BusViewWidgets widgets = BusViewWidgets::ofForm(this);
    widgets.latestTable = nullptr;
    view = new BusViewController(this, widgets, MarkNum, this);
    view->setWriteChunk(kWriteChunk);
    // No filter in the SIF view.
    view->filterAction()->setVisible(false);
    view->updateAction()->setShortcut(QKeySequence());
    m_actDecode = view->dataMenu()->addAction(tr("显示解析数据"));
    m_actDecode->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
    m_actDecode->setCheckable(true);
    addAction(m_actDecode);
    connect(m_actDecode, &QAction::triggered, this, &FormSifView::ActDecodeDisplay_toggled);
    m_panelTimer = new QTimer(this);
    m_panelTimer->setInterval(kPanelRefreshMs);
    connect(m_panelTimer, &QTimer::timeout, this, [this] { m_panel->flush(); });

    // Started only now because createModel() uses both the panel and the controller pointer, which
    // must be set by then.
    view->start(DevStateList);
    m_traceFiles = new BusViewTraceFiles(view, this, this, this);
    m_autoSaveSetting = new DialogAutoSaveSifSetting(this);
    // Connecting a recording thread here is also what makes on_gotNewData() build lists for the
    // signal.
    const auto link = [this](ThreadAutoSaveSif *thread) {
        connect(this, &FormSifView::gotNewData, thread, &ThreadAutoSaveSif::on_gotNewData);
    };
    view->enableAutoSave(m_autoSaveSetting,
                         AutoSaveRecorder::ofModel<ThreadAutoSaveSif>([this] { return model(); }, link));
    view->autoSave()->setStopOnFailure(true);
    // Without a model the menu gets an empty row.
    m_contextMenu = new BusViewContextMenu(
        ui->treeViewSif, [this](int row) { return model() ? model()->getShowRowData(row) : QStringList(); }, this);
}

FormSifView::~FormSifView()
{
    // Shut down while this client and its child widgets still exist; the children are destroyed
    // later, by the base class.
    view->shutdown();
    delete ui;
}

SifUserModel *FormSifView::model() const
{
    // The cast holds because createModel() makes nothing but SifUserModel objects; a null model
    // stays null.
    return static_cast<SifUserModel *>(view->model());
}

// ------------------------------------------------------------ BusViewClient

ChannelEntries FormSifView::entries(const QList<DEV_STATE> &devices) const
{
    return SifViewEntry::viewEntries(devices);
}

int FormSifView::recordSizeFor(const DEV_STATE &) const
{
    return int(sizeof(SIF_MSG));
}

RecordTableModel *FormSifView::createModel(const QString &fileName, const DEV_STATE &device)
{
    // The panel is set up first, from the same device record that the new model receives.
    setupDecodePanel(device);
    return new SifUserModel(fileName, device, displaySettingData);
}

void FormSifView::setupDecodePanel(const DEV_STATE &device)
{
    int handle = 0;
    quint8 channel = 0;
    QSharedPointer<DBCDecoder> decoder;
    if (view->currentChannel(&handle, &channel)) {
        if (channel != ALL_CHANNELS) {
            // The mask keeps the index within 0..7.
            decoder = device.pSIFDecoder[channel & 7];
        } else {
            // All channels: the decode file of the first channel that has one.
            for (int ch = 0; ch < LIN_PORT_CHANNELS && !decoder; ++ch) {
                if (device.LINChStarted[ch] && device.LINChBusType[ch] == BUS_SIF)
                    decoder = device.pSIFDecoder[ch];
            }
        }
    }
    // Only an unchanged, non-null decoder is left alone; a null one is passed on each time.
    if (decoder != m_panel->decoder() || !decoder)
        m_panel->setDecoder(decoder);
    m_panel->setColumnWidths(ui->tableWidgetSif->width() >= 100 ? ui->tableWidgetSif->width() : ui->treeViewSif->width());
}

ThreadSoftFilterMsg::RecordFilter FormSifView::filterPass(const DEV_STATE &) const
{
    // Lets every record through, so the pass only counts. The counting function is the one used
    // for live frames, which keeps both totals alike.
    return recordFilterOf<SIF_MSG>([](const SIF_MSG &) { return true; },
                                   [](const SIF_MSG &m, MSG_NUM &n) { SifRecord::count(m, n); });
}

bool FormSifView::editDisplaySettings()
{
    if (!BusViewController::editWithDialog<DialogSifDisplaySetting>(
            displaySettingData, this, [](const DialogSifDisplaySetting &d) { return d.DisplaySetting; }))
        return false;
    // A failed save only warns: the result is still true, as the new settings are already in
    // displaySettingData.
    if (!writeSifDisplaySetting(displaySettingData))
        Prompter::warning(this, tr("警告"), tr("显示设置无法保存到设置文件，只对本次运行有效。"));
    return true;
}

bool FormSifView::editFilterSettings()
{
    // There is nothing to edit, as the view has no filter and hides its action.
    return false;
}

quint8 FormSifView::delegateKind() const
{
    return 0;
}

// ------------------------------------------------------------ trace files

QString FormSifView::traceOpenFilter() const
{
    return tr("Sif Data (*.sifdat);;Any file (*)");
}

QString FormSifView::traceSaveFilter() const
{
    return tr("Comma separated value(*.csv);;Text (*.txt);;Sif Data (*.sifdat)");
}

QString FormSifView::traceSaveTitle() const
{
    return tr("保存文件");
}

QString FormSifView::startBusFirstText() const
{
    return tr("请先启动SIF总线！");
}

TraceFormat FormSifView::traceFormatOf(const QString &fileName) const
{
    return sifTraceFormat(fileName);
}

namespace {
// Hands typed SIF records to a sink that takes raw bytes; the count stays a number of records. It
// keeps only a reference, so the sink must outlive it.
class LoadedSifRecords : public RecordSink<SIF_MSG>
{
public:
    explicit LoadedSifRecords(TraceByteSink &out) : m_out(out) {}
    bool write(const SIF_MSG *records, int count) override
    {
        return m_out.write(reinterpret_cast<const char *>(records), count);
    }

private:
    TraceByteSink &m_out;
};
} // namespace

TraceLoader FormSifView::traceLoader(const QString &fileName, const DEV_STATE &) const
{
    // Only the file name is captured, by value, so the loader can run without touching the view.
    return [fileName](TraceByteSink &sink, TraceProgress &progress) {
        LoadedSifRecords records(sink);
        return SifDatFile::read(fileName, records, progress);
    };
}

void FormSifView::acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count)
{
    // Loaded records take the path of live frames and so get the same channel check, counting and
    // panel update. The channel survives the trip through char, because the slot casts it back to
    // quint8: 255 arrives as 255 again.
    on_gotNewData(devHandle, char(channel), loadedRecordList<SIF_MSG>(records, count));
}

std::unique_ptr<TraceWriter> FormSifView::traceWriter(TraceFormat format, const DEV_STATE &device) const
{
    // The writer is given a formatter snapshot, not the model, so it does not depend on the model
    // staying alive. Without a model there is nothing to format with.
    SifUserModel *m = model();
    if (!m)
        return nullptr;
    return createSifTraceWriter(format, m->formatterSnapshot(), device.ModelName);
}

void FormSifView::ActOpenData_triggered()
{
    m_traceFiles->ActOpenData_triggered();
}

void FormSifView::ActSaveData_triggered()
{
    m_traceFiles->ActSaveData_triggered();
}

// ------------------------------------------------------------ decode panel

void FormSifView::ActDecodeDisplay_toggled(bool checked)
{
    m_decodeOn = checked;
    // Keeps the menu item in step when this is called from code. It cannot loop back, since
    // setChecked() does not emit triggered(), the signal connected to this slot.
    m_actDecode->setChecked(checked);
    ui->tableWidgetSif->setVisible(checked);
    if (checked) {
        m_panelTimer->start();
        m_panel->setColumnWidths(ui->tableWidgetSif->width() >= 100 ? ui->tableWidgetSif->width()
                                                                     : ui->treeViewSif->width());
    } else {
        m_panelTimer->stop();
    }
    // Comes last, once the panel has taken or given up its space beside the tree.
    view->getTreeViewSize();
}

// ------------------------------------------------------------ context menu

void FormSifView::on_treeViewSif_customContextMenuRequested(QPoint pos)
{
    m_contextMenu->popup(pos);
}

// ------------------------------------------------------------ hub

void FormSifView::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    view->setDevices(DevStateList);
}

void FormSifView::on_gotNewData(int DevHandle, char SentIndex, QList<SIF_MSG> MsgList)
{
    // Frames of a device or channel that this view does not show are dropped here, before anything
    // is counted or recorded.
    if (!view->accepts(DevHandle, quint8(SentIndex)))
        return;
    view->inTimeOrder(MsgList, quint8(SentIndex), [this, DevHandle](quint8 channel, const RecordSpan<SIF_MSG> &batch) {
        // A list is made for the auto-save only while one takes it.
        if (isSignalConnected(QMetaMethod::fromSignal(&FormSifView::gotNewData)))
            emit gotNewData(DevHandle, char(channel), batch.list());
        view->recordBatch(
            batch, [](const SIF_MSG &) { return true; },
            [](const SIF_MSG &m, MSG_NUM &n) { SifRecord::count(m, n); }, [](const QList<SIF_MSG> &) {});
    });
    // Skips the search while the panel is off, the view is paused or no decode file is loaded.
    if (m_decodeOn && !view->isPaused() && m_panel->decoder() && !MsgList.isEmpty()) {
        // The newest frame of a channel whose decode file the panel shows.
        const DEV_STATE &dev = view->currentDevState();
        // Searches from the end and stops at the first match. When all channels are shown, a frame
        // on a channel with another decoder is passed over, even if it is newer. Decoders are
        // compared by pointer, so channels match when they share one object.
        for (int i = MsgList.size() - 1; i >= 0; --i) {
            const SIF_MSG &m = MsgList.at(i);
            if (dev.pSIFDecoder[SifRecord::channelOf(m)] == m_panel->decoder()) {
                // The panel timer does the refresh through flush(), so a frame replaced before the
                // next tick need not be drawn.
                m_panel->setFrame(m);
                break;
            }
        }
    }
}

void FormSifView::setViewFont(QFont font)
{
    view->setViewFont(font);
}

void FormSifView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Tested because a resize could arrive before the constructor has made the panel.
    if (m_panel)
        m_panel->setColumnWidths(ui->tableWidgetSif->width() >= 100 ? ui->tableWidgetSif->width()
                                                                     : ui->treeViewSif->width());
}

void FormSifView::closeEvent(QCloseEvent *event)
{
    // Must be read before shutdown(), which changes the answer. It keeps a second close event from
    // announcing the closed window again.
    const bool first = !view->isShutDown();
    m_panelTimer->stop();
    view->shutdown();
    if (first)
        emit windowClosed(MarkNum);
    event->accept();
}
