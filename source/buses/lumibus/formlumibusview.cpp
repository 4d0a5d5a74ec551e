#include "formlumibusview.h"

#include "ui_formlumibusview.h"

#include "dialogautosavesetting.h"
#include "dialogbusdisplaysetting.h"
#include "lumibuscodec.h"
#include "lumibusentries.h"
#include "lumibustracefiles.h"
#include "lumibususermodel.h"
#include "threadautosavelumibus.h"

#include <QAction>
#include <QCloseEvent>

#include <cstring>

namespace {

// Records are written in chunks of this many.
const int kWriteChunk = 1000;

DialogAutoSaveSetting::Options lumibusAutoSaveOptions()
{
    DialogAutoSaveSetting::Options o;
    o.saveModes = QStringList{FormLUMIBUSView::tr("定时保存"), FormLUMIBUSView::tr("定量保存")};
    o.intervalMin = 10;
    o.intervalMax = 100000;
    o.intervalValue = 10;
    o.fileTypes = QStringList{QStringLiteral(".csv"), QStringLiteral(".txt")};
    o.objectName = QStringLiteral("DialogAutoSaveLUMIBUSSetting");
    o.size = QSize(583, 160);
    return o;
}

} // namespace

FormLUMIBUSView::FormLUMIBUSView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::FormLUMIBUSView)
    , MarkNum(MarkNum)
{
    ui->setupUi(this);
    // The LUMIBUS view has no latest-frame table and no filter.
    ui->tableWidget->hide();
    displaySettingData = BusDisplaySetting::read(QString::fromLatin1(kSettingsGroup));
    view = new BusViewController(this, BusViewWidgets::ofForm(this), MarkNum, this);
    view->setWriteChunk(kWriteChunk);
    view->updateAction()->setVisible(false);
    view->filterAction()->setVisible(false);
    view->start(DevStateList);
    m_traceFiles = new BusViewTraceFiles(view, this, this, this);
    m_autoSaveSetting = new DialogAutoSaveSetting(lumibusAutoSaveOptions(), this);
    view->enableAutoSave(this);
    m_contextMenu = new BusViewContextMenu(
        ui->treeView, [this](int row) { return model() ? model()->getShowRowData(row) : QStringList(); }, this);
}

FormLUMIBUSView::~FormLUMIBUSView()
{
    view->shutdown();
    delete ui;
}

LumibusUserModel *FormLUMIBUSView::model() const
{
    return static_cast<LumibusUserModel *>(view->model());
}

// ------------------------------------------------------------ BusViewClient

QStringList FormLUMIBUSView::entryTexts(const QList<DEV_STATE> &devices) const
{
    return lumibusViewEntries(devices);
}

bool FormLUMIBUSView::parseEntryText(const QString &text, int *handle, quint8 *channel) const
{
    return parseLumibusEntryText(text, handle, channel);
}

int FormLUMIBUSView::recordSizeFor(const DEV_STATE &) const
{
    return LumibusCodec::kRecordSize;
}

RecordTableModel *FormLUMIBUSView::createModel(const QString &fileName, const DEV_STATE &device)
{
    return new LumibusUserModel(fileName, device, displaySettingData);
}

ThreadSoftFilterMsg::RecordFilter FormLUMIBUSView::filterPass(const DEV_STATE &) const
{
    // The view offers no filter; a pass would keep every record.
    return [](const char *in, int n, char *out, MSG_NUM &num) {
        for (int i = 0; i < n; ++i) {
            LUMIBUS_MSG m;
            std::memcpy(&m, in + qint64(i) * LumibusCodec::kRecordSize, sizeof m);
            LumibusCodec::count(m, num);
        }
        std::memcpy(out, in, size_t(n) * LumibusCodec::kRecordSize);
        return n;
    };
}

bool FormLUMIBUSView::editDisplaySettings()
{
    const QList<DialogBusDisplaySetting::TimeItem> times = {
        {tr("相对时间"), 0}, {tr("增量时间"), 1}, {tr("系统时间"), 2}, {tr("原始时间"), 3}};
    DialogBusDisplaySetting dialog(displaySettingData, LumibusFormatter::columnTitles(displaySettingData.DataShowFormat),
                                   times, this);
    if (BusViewController::runDialog(&dialog) != QDialog::Accepted)
        return false;
    displaySettingData = dialog.DisplaySetting;
    BusDisplaySetting::write(QString::fromLatin1(kSettingsGroup), displaySettingData);
    return true;
}

bool FormLUMIBUSView::editFilterSettings()
{
    return false;
}

quint8 FormLUMIBUSView::delegateKind() const
{
    return 0;
}

// ------------------------------------------------------------ trace files

QString FormLUMIBUSView::traceOpenFilter() const
{
    return tr("Comma separated value(*.csv);;Text (*.txt);;LUMIBUS Data (*.lumidat);;Any file (*)");
}

QString FormLUMIBUSView::traceSaveFilter() const
{
    return tr("Comma separated value(*.csv);;Text (*.txt);;LUMIBUS Data (*.lumidat)");
}

QString FormLUMIBUSView::traceSaveTitle() const
{
    return tr("保存文件");
}

QString FormLUMIBUSView::startBusFirstText() const
{
    return tr("请先启动LUMIBUS总线！");
}

TraceFormat FormLUMIBUSView::traceFormatOf(const QString &fileName) const
{
    return LumibusTraceFiles::formatOf(fileName);
}

TraceLoader FormLUMIBUSView::traceLoader(const QString &fileName, const DEV_STATE &) const
{
    return LumibusTraceFiles::loader(fileName);
}

void FormLUMIBUSView::acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count)
{
    on_gotNewData(devHandle, char(channel), loadedRecordList<LUMIBUS_MSG>(records, count));
}

std::unique_ptr<TraceWriter> FormLUMIBUSView::traceWriter(TraceFormat format, const DEV_STATE &device) const
{
    LumibusUserModel *m = model();
    if (!m)
        return nullptr;
    return LumibusTraceFiles::createWriter(format, m->formatterSnapshot(), device.ModelName);
}

// ------------------------------------------------------------ auto-save

bool FormLUMIBUSView::editAutoSaveSetting(AUTO_SAVE_SETTING *setting)
{
    if (BusViewController::runDialog(m_autoSaveSetting) != QDialog::Accepted)
        return false;
    *setting = m_autoSaveSetting->AutoSaveSetting;
    return setting->AutoSaveFlag;
}

ThreadAutoSave *FormLUMIBUSView::createAutoSaveThread(const AUTO_SAVE_SETTING &setting)
{
    LumibusUserModel *m = model();
    int handle = 0;
    quint8 channel = ALL_CHANNELS;
    if (!m || !parseEntryText(view->currentEntry(), &handle, &channel))
        return nullptr;
    auto *thread = new ThreadAutoSaveLUMIBUS(view->currentDevState(), channel, setting, m->formatterSnapshot());
    connect(this, &FormLUMIBUSView::gotNewData, thread, &ThreadAutoSaveLUMIBUS::on_gotNewData);
    return thread;
}

void FormLUMIBUSView::updateAutoSaveThread(ThreadAutoSave *thread)
{
    LumibusUserModel *m = model();
    int handle = 0;
    quint8 channel = ALL_CHANNELS;
    if (!m || !parseEntryText(view->currentEntry(), &handle, &channel))
        return;
    static_cast<ThreadAutoSaveLUMIBUS *>(thread)->setDevChannel(view->currentDevState(), channel,
                                                              m->formatterSnapshot());
}

// ------------------------------------------------------------ hub

void FormLUMIBUSView::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    view->setDevices(DevStateList);
}

void FormLUMIBUSView::on_gotNewData(int DevHandle, char Index, QList<LUMIBUS_MSG> MsgList)
{
    if (!view->accepts(DevHandle, quint8(Index)))
        return;
    emit gotNewData(DevHandle, Index, MsgList);
    view->recordBatch(
        MsgList, [](const LUMIBUS_MSG &) { return true; }, [](const LUMIBUS_MSG &m, MSG_NUM &n) { LumibusCodec::count(m, n); },
        [](const QList<LUMIBUS_MSG> &) {});
}

void FormLUMIBUSView::on_treeView_customContextMenuRequested(QPoint pos)
{
    m_contextMenu->popup(pos);
}

void FormLUMIBUSView::closeEvent(QCloseEvent *event)
{
    const bool first = !view->isShutDown();
    view->shutdown();
    if (first)
        emit windowClosed(MarkNum);
    event->accept();
}
