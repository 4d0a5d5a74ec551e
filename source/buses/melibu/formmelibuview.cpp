#include "formmelibuview.h"

#include "ui_formmelibuview.h"

#include "dialogautosavesetting.h"
#include "dialogbusdisplaysetting.h"
#include "melibucodec.h"
#include "melibuentries.h"
#include "melibutracefiles.h"
#include "melibuusermodel.h"
#include "threadautosavemelibu.h"

#include <QAction>
#include <QCloseEvent>

#include <cstring>

namespace {

// Records are written in chunks of this many.
const int kWriteChunk = 1000;

DialogAutoSaveSetting::Options melibuAutoSaveOptions()
{
    DialogAutoSaveSetting::Options o;
    o.saveModes = QStringList{FormMeLiBuView::tr("定时保存"), FormMeLiBuView::tr("定量保存")};
    o.intervalMin = 10;
    o.intervalMax = 100000;
    o.intervalValue = 10;
    o.fileTypes = QStringList{QStringLiteral(".csv"), QStringLiteral(".txt")};
    o.objectName = QStringLiteral("DialogAutoSaveMeLiBuSetting");
    o.size = QSize(583, 160);
    return o;
}

// The bus version of each CAN-port channel of a device, for counting.
struct Versions
{
    quint8 of[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    explicit Versions(const DEV_STATE &dev)
    {
        for (int i = 0; i < CAN_PORT_CHANNELS; ++i)
            of[i] = quint8(MelibuCodec::versionOf(dev, i));
    }
    void count(const MELIBU2_MSG &m, MSG_NUM &n) const { MelibuCodec::count(m, of[MelibuCodec::channelOf(m)], n); }
};

} // namespace

FormMeLiBuView::FormMeLiBuView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::FormMeLiBuView)
    , MarkNum(MarkNum)
{
    ui->setupUi(this);
    // The MeLiBu view has no latest-frame table and no filter.
    ui->tableWidgetMeLiBu->hide();
    displaySettingData = BusDisplaySetting::read(QString::fromLatin1(kSettingsGroup));
    view = new BusViewController(this, BusViewWidgets::ofForm(this), MarkNum, this);
    view->setWriteChunk(kWriteChunk);
    view->updateAction()->setVisible(false);
    view->filterAction()->setVisible(false);
    view->start(DevStateList);
    m_traceFiles = new BusViewTraceFiles(view, this, this, this);
    m_autoSaveSetting = new DialogAutoSaveSetting(melibuAutoSaveOptions(), this);
    view->enableAutoSave(this);
    m_contextMenu = new BusViewContextMenu(
        ui->treeViewMeLiBu, [this](int row) { return model() ? model()->getShowRowData(row) : QStringList(); }, this);
}

FormMeLiBuView::~FormMeLiBuView()
{
    view->shutdown();
    delete ui;
}

MeLiBuUserModel *FormMeLiBuView::model() const
{
    return static_cast<MeLiBuUserModel *>(view->model());
}

// ------------------------------------------------------------ BusViewClient

QStringList FormMeLiBuView::entryTexts(const QList<DEV_STATE> &devices) const
{
    return melibuViewEntries(devices);
}

bool FormMeLiBuView::parseEntryText(const QString &text, int *handle, quint8 *channel) const
{
    return parseMelibuEntryText(text, handle, channel);
}

int FormMeLiBuView::recordSizeFor(const DEV_STATE &) const
{
    return MelibuCodec::kRecordSize;
}

RecordTableModel *FormMeLiBuView::createModel(const QString &fileName, const DEV_STATE &device)
{
    return new MeLiBuUserModel(fileName, device, displaySettingData);
}

ThreadSoftFilterMsg::RecordFilter FormMeLiBuView::filterPass(const DEV_STATE &device) const
{
    // The view offers no filter; a pass would keep every record.
    const Versions versions(device);
    return [versions](const char *in, int n, char *out, MSG_NUM &num) {
        for (int i = 0; i < n; ++i) {
            MELIBU2_MSG m;
            std::memcpy(&m, in + qint64(i) * MelibuCodec::kRecordSize, sizeof m);
            versions.count(m, num);
        }
        std::memcpy(out, in, size_t(n) * MelibuCodec::kRecordSize);
        return n;
    };
}

bool FormMeLiBuView::editDisplaySettings()
{
    const QList<DialogBusDisplaySetting::TimeItem> times = {
        {tr("相对时间"), 0}, {tr("增量时间"), 1}, {tr("系统时间"), 2}, {tr("原始时间"), 3}};
    DialogBusDisplaySetting dialog(displaySettingData, MelibuFormatter::columnTitles(displaySettingData.DataShowFormat),
                                   times, this);
    if (BusViewController::runDialog(&dialog) != QDialog::Accepted)
        return false;
    displaySettingData = dialog.DisplaySetting;
    BusDisplaySetting::write(QString::fromLatin1(kSettingsGroup), displaySettingData);
    return true;
}

bool FormMeLiBuView::editFilterSettings()
{
    return false;
}

quint8 FormMeLiBuView::delegateKind() const
{
    return 0;
}

// ------------------------------------------------------------ trace files

QString FormMeLiBuView::traceOpenFilter() const
{
    return tr("MeLiBu Data (*.mlbdat);;Any file (*)");
}

QString FormMeLiBuView::traceSaveFilter() const
{
    return tr("Comma separated value(*.csv);;Text (*.txt);;MeLiBu Data (*.mlbdat)");
}

QString FormMeLiBuView::traceSaveTitle() const
{
    return tr("保存文件");
}

QString FormMeLiBuView::startBusFirstText() const
{
    return tr("请先启动MeLiBu总线！");
}

TraceFormat FormMeLiBuView::traceFormatOf(const QString &fileName) const
{
    return MelibuTraceFiles::formatOf(fileName);
}

TraceLoader FormMeLiBuView::traceLoader(const QString &fileName, const DEV_STATE &) const
{
    return MelibuTraceFiles::loader(fileName);
}

void FormMeLiBuView::acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count)
{
    on_gotNewData(devHandle, char(channel), loadedRecordList<MELIBU2_MSG>(records, count));
}

std::unique_ptr<TraceWriter> FormMeLiBuView::traceWriter(TraceFormat format, const DEV_STATE &device) const
{
    MeLiBuUserModel *m = model();
    if (!m)
        return nullptr;
    return MelibuTraceFiles::createWriter(format, m->formatterSnapshot(), device.ModelName);
}

// ------------------------------------------------------------ auto-save

bool FormMeLiBuView::editAutoSaveSetting(AUTO_SAVE_SETTING *setting)
{
    if (BusViewController::runDialog(m_autoSaveSetting) != QDialog::Accepted)
        return false;
    *setting = m_autoSaveSetting->AutoSaveSetting;
    return setting->AutoSaveFlag;
}

ThreadAutoSave *FormMeLiBuView::createAutoSaveThread(const AUTO_SAVE_SETTING &setting)
{
    MeLiBuUserModel *m = model();
    int handle = 0;
    quint8 channel = ALL_CHANNELS;
    if (!m || !parseEntryText(view->currentEntry(), &handle, &channel))
        return nullptr;
    auto *thread = new ThreadAutoSaveMeLiBu(view->currentDevState(), channel, setting, m->formatterSnapshot());
    connect(this, &FormMeLiBuView::gotNewData, thread, &ThreadAutoSaveMeLiBu::on_gotNewData);
    return thread;
}

void FormMeLiBuView::updateAutoSaveThread(ThreadAutoSave *thread)
{
    MeLiBuUserModel *m = model();
    int handle = 0;
    quint8 channel = ALL_CHANNELS;
    if (!m || !parseEntryText(view->currentEntry(), &handle, &channel))
        return;
    static_cast<ThreadAutoSaveMeLiBu *>(thread)->setDevChannel(view->currentDevState(), channel,
                                                              m->formatterSnapshot());
}

// ------------------------------------------------------------ hub

void FormMeLiBuView::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    view->setDevices(DevStateList);
}

void FormMeLiBuView::on_gotNewData(int DevHandle, char Index, QList<MELIBU2_MSG> MsgList)
{
    if (!view->accepts(DevHandle, quint8(Index)))
        return;
    emit gotNewData(DevHandle, Index, MsgList);
    const Versions versions(view->currentDevState());
    view->recordBatch(
        MsgList, [](const MELIBU2_MSG &) { return true; },
        [&versions](const MELIBU2_MSG &m, MSG_NUM &n) { versions.count(m, n); }, [](const QList<MELIBU2_MSG> &) {});
}

void FormMeLiBuView::on_treeViewMeLiBu_customContextMenuRequested(QPoint pos)
{
    m_contextMenu->popup(pos);
}

void FormMeLiBuView::closeEvent(QCloseEvent *event)
{
    const bool first = !view->isShutDown();
    view->shutdown();
    if (first)
        emit windowClosed(MarkNum);
    event->accept();
}
