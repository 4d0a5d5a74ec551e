#include "formucanview.h"

#include "ui_formucanview.h"

#include "dialogautosavesetting.h"
#include "threadautosaveucan.h"
#include "ucandat.h"
#include "ucanentries.h"
#include "ucantracefiles.h"
#include "ucanusermodel.h"

#include <QAction>
#include <QCloseEvent>

#include <cstring>

namespace {

// Records are written in chunks of this many.
const int kWriteChunk = 1000;

DialogAutoSaveSetting::Options ucanAutoSaveOptions()
{
    DialogAutoSaveSetting::Options o;
    o.saveModes = QStringList{FormUCANView::tr("定时保存"), FormUCANView::tr("定量保存")};
    o.intervalMin = 10;
    o.intervalMax = 100000;
    o.intervalValue = 10;
    o.fileTypes = QStringList{QStringLiteral(".csv"), QStringLiteral(".txt"), QStringLiteral(".ucandat")};
    o.objectName = QStringLiteral("DialogAutoSaveUCANSetting");
    o.size = QSize(583, 160);
    return o;
}

void countRecord(const UCAN_RAW_MSG &m, MSG_NUM &n)
{
    if (UcanRecord::isSent(m))
        ++n.SendMsgNum;
    else
        ++n.RevMsgNum;
}

} // namespace

FormUCANView::FormUCANView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::FormUCANView)
    , MarkNum(MarkNum)
{
    ui->setupUi(this);
    // The UART-CAN view has no latest-frame table, no filter and no display
    // settings dialog (its display keys are read once, here).
    ui->tableWidget->hide();
    displaySettingData = BusDisplaySetting::read(QString::fromLatin1(kSettingsGroup));
    view = new BusViewController(this, BusViewWidgets::ofForm(this), MarkNum, this);
    view->setWriteChunk(kWriteChunk);
    view->updateAction()->setVisible(false);
    view->filterAction()->setVisible(false);
    view->displaySettingAction()->setVisible(false);
    view->start(DevStateList);
    m_traceFiles = new BusViewTraceFiles(view, this, this, this);
    m_autoSaveSetting = new DialogAutoSaveSetting(ucanAutoSaveOptions(), this);
    view->enableAutoSave(this);
    m_contextMenu = new BusViewContextMenu(
        ui->treeView, [this](int row) { return model() ? model()->getShowRowData(row) : QStringList(); }, this);
}

FormUCANView::~FormUCANView()
{
    view->shutdown();
    delete ui;
}

UCANUserModel *FormUCANView::model() const
{
    return static_cast<UCANUserModel *>(view->model());
}

// ------------------------------------------------------------ BusViewClient

QStringList FormUCANView::entryTexts(const QList<DEV_STATE> &devices) const
{
    return ucanViewEntries(devices);
}

bool FormUCANView::parseEntryText(const QString &text, int *handle, quint8 *channel) const
{
    return parseUcanEntryText(text, handle, channel);
}

int FormUCANView::recordSizeFor(const DEV_STATE &) const
{
    return UcanRecord::kRecordSize;
}

RecordTableModel *FormUCANView::createModel(const QString &fileName, const DEV_STATE &device)
{
    return new UCANUserModel(fileName, device, displaySettingData);
}

ThreadSoftFilterMsg::RecordFilter FormUCANView::filterPass(const DEV_STATE &) const
{
    // The view offers no filter; a pass would keep every record.
    return [](const char *in, int n, char *out, MSG_NUM &num) {
        for (int i = 0; i < n; ++i) {
            UCAN_RAW_MSG m;
            std::memcpy(&m, in + qint64(i) * UcanRecord::kRecordSize, sizeof m);
            countRecord(m, num);
        }
        std::memcpy(out, in, size_t(n) * UcanRecord::kRecordSize);
        return n;
    };
}

bool FormUCANView::editDisplaySettings()
{
    // The display options are read at construction; the view has no dialog for them.
    return false;
}

bool FormUCANView::editFilterSettings()
{
    return false;
}

quint8 FormUCANView::delegateKind() const
{
    return 0;
}

// ------------------------------------------------------------ trace files

QString FormUCANView::traceOpenFilter() const
{
    return tr("UCAN Data (*.ucandat);;Any file (*)");
}

QString FormUCANView::traceSaveFilter() const
{
    return tr("Comma separated value(*.csv);;Text (*.txt);;UCAN Data (*.ucandat)");
}

QString FormUCANView::traceSaveTitle() const
{
    return tr("保存文件");
}

QString FormUCANView::startBusFirstText() const
{
    return tr("请先启动UART-CAN总线！");
}

TraceFormat FormUCANView::traceFormatOf(const QString &fileName) const
{
    return UcanDat::formatOf(fileName);
}

TraceLoader FormUCANView::traceLoader(const QString &fileName, const DEV_STATE &) const
{
    return UcanTraceFiles::loader(fileName);
}

void FormUCANView::acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count)
{
    on_gotNewData(devHandle, char(channel), loadedRecordList<UCAN_RAW_MSG>(records, count));
}

std::unique_ptr<TraceWriter> FormUCANView::traceWriter(TraceFormat format, const DEV_STATE &device) const
{
    UCANUserModel *m = model();
    if (!m)
        return nullptr;
    return UcanTraceFiles::createWriter(format, m->formatterSnapshot(), device.ModelName);
}

// ------------------------------------------------------------ auto-save

bool FormUCANView::editAutoSaveSetting(AUTO_SAVE_SETTING *setting)
{
    if (BusViewController::runDialog(m_autoSaveSetting) != QDialog::Accepted)
        return false;
    *setting = m_autoSaveSetting->AutoSaveSetting;
    return setting->AutoSaveFlag;
}

ThreadAutoSave *FormUCANView::createAutoSaveThread(const AUTO_SAVE_SETTING &setting)
{
    UCANUserModel *m = model();
    int handle = 0;
    quint8 channel = ALL_CHANNELS;
    if (!m || !parseEntryText(view->currentEntry(), &handle, &channel))
        return nullptr;
    auto *thread = new ThreadAutoSaveUCAN(view->currentDevState(), channel, setting, m->formatterSnapshot());
    connect(this, &FormUCANView::gotNewData, thread, &ThreadAutoSaveUCAN::on_gotNewData);
    return thread;
}

void FormUCANView::updateAutoSaveThread(ThreadAutoSave *thread)
{
    UCANUserModel *m = model();
    int handle = 0;
    quint8 channel = ALL_CHANNELS;
    if (!m || !parseEntryText(view->currentEntry(), &handle, &channel))
        return;
    static_cast<ThreadAutoSaveUCAN *>(thread)->setDevChannel(view->currentDevState(), channel,
                                                             m->formatterSnapshot());
}

// ------------------------------------------------------------ hub

void FormUCANView::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    view->setDevices(DevStateList);
}

void FormUCANView::on_gotNewData(int DevHandle, char Index, QList<UCAN_RAW_MSG> MsgList)
{
    if (!view->accepts(DevHandle, quint8(Index)))
        return;
    // An all-channels entry takes only the device's UART-CAN channels (EUCAN
    // and NCAN channels deliver the same record kind).
    // Records loaded from a file into such an entry come as channel 255.
    if (quint8(Index) != ALL_CHANNELS && !isUcanChannel(view->currentDevState(), quint8(Index)))
        return;
    emit gotNewData(DevHandle, Index, MsgList);
    view->recordBatch(
        MsgList, [](const UCAN_RAW_MSG &) { return true; }, [](const UCAN_RAW_MSG &m, MSG_NUM &n) { countRecord(m, n); },
        [](const QList<UCAN_RAW_MSG> &) {});
}

void FormUCANView::on_treeView_customContextMenuRequested(QPoint pos)
{
    m_contextMenu->popup(pos);
}

void FormUCANView::closeEvent(QCloseEvent *event)
{
    const bool first = !view->isShutDown();
    view->shutdown();
    if (first)
        emit windowClosed(MarkNum);
    event->accept();
}
