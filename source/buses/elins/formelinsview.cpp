#include "formelinsview.h"

#include "ui_formelinsview.h"

#include "dialogautosavesetting.h"
#include "dialogbusdisplaysetting.h"
#include "elinscodec.h"
#include "elinsentries.h"
#include "elinstracefiles.h"
#include "elinsusermodel.h"
#include "threadautosaveelins.h"

#include <QAction>
#include <QCloseEvent>

#include <cstring>

namespace {

// Records are written in chunks of this many.
const int kWriteChunk = 1000;

DialogAutoSaveSetting::Options elinsAutoSaveOptions()
{
    DialogAutoSaveSetting::Options o;
    o.saveModes = QStringList{FormELINSView::tr("定时保存"), FormELINSView::tr("定量保存")};
    o.intervalMin = 10;
    o.intervalMax = 100000;
    o.intervalValue = 10;
    o.fileTypes = QStringList{QStringLiteral(".csv"), QStringLiteral(".txt")};
    o.objectName = QStringLiteral("DialogAutoSaveELINSSetting");
    o.size = QSize(583, 160);
    return o;
}

} // namespace

FormELINSView::FormELINSView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::FormELINSView)
    , MarkNum(MarkNum)
{
    ui->setupUi(this);
    // The ELINS view has no latest-frame table and no filter.
    ui->tableWidgetELINS->hide();
    displaySettingData = BusDisplaySetting::read(QString::fromLatin1(kSettingsGroup));
    view = new BusViewController(this, BusViewWidgets::ofForm(this), MarkNum, this);
    view->setWriteChunk(kWriteChunk);
    view->updateAction()->setVisible(false);
    view->filterAction()->setVisible(false);
    view->start(DevStateList);
    m_traceFiles = new BusViewTraceFiles(view, this, this, this);
    m_autoSaveSetting = new DialogAutoSaveSetting(elinsAutoSaveOptions(), this);
    view->enableAutoSave(this);
    m_contextMenu = new BusViewContextMenu(
        ui->treeViewELINS, [this](int row) { return model() ? model()->getShowRowData(row) : QStringList(); }, this);
}

FormELINSView::~FormELINSView()
{
    view->shutdown();
    delete ui;
}

ElinsUserModel *FormELINSView::model() const
{
    return static_cast<ElinsUserModel *>(view->model());
}

// ------------------------------------------------------------ BusViewClient

QStringList FormELINSView::entryTexts(const QList<DEV_STATE> &devices) const
{
    return elinsViewEntries(devices);
}

bool FormELINSView::parseEntryText(const QString &text, int *handle, quint8 *channel) const
{
    return parseElinsEntryText(text, handle, channel);
}

int FormELINSView::recordSizeFor(const DEV_STATE &) const
{
    return ElinsCodec::kRecordSize;
}

RecordTableModel *FormELINSView::createModel(const QString &fileName, const DEV_STATE &device)
{
    return new ElinsUserModel(fileName, device, displaySettingData);
}

ThreadSoftFilterMsg::RecordFilter FormELINSView::filterPass(const DEV_STATE &) const
{
    // The view offers no filter; a pass would keep every record.
    return [](const char *in, int n, char *out, MSG_NUM &num) {
        for (int i = 0; i < n; ++i) {
            ELINS_MSG m;
            std::memcpy(&m, in + qint64(i) * ElinsCodec::kRecordSize, sizeof m);
            ElinsCodec::count(m, num);
        }
        std::memcpy(out, in, size_t(n) * ElinsCodec::kRecordSize);
        return n;
    };
}

bool FormELINSView::editDisplaySettings()
{
    const QList<DialogBusDisplaySetting::TimeItem> times = {
        {tr("相对时间"), 0}, {tr("增量时间"), 1}, {tr("系统时间"), 2}, {tr("原始时间"), 3}};
    DialogBusDisplaySetting dialog(displaySettingData, ElinsFormatter::columnTitles(displaySettingData.DataShowFormat),
                                   times, this);
    if (BusViewController::runDialog(&dialog) != QDialog::Accepted)
        return false;
    displaySettingData = dialog.DisplaySetting;
    BusDisplaySetting::write(QString::fromLatin1(kSettingsGroup), displaySettingData);
    return true;
}

bool FormELINSView::editFilterSettings()
{
    return false;
}

quint8 FormELINSView::delegateKind() const
{
    return 0;
}

// ------------------------------------------------------------ trace files

QString FormELINSView::traceOpenFilter() const
{
    return tr("Comma separated value(*.csv);;Text (*.txt);;ELINS Data (*.elinsdat);;Any file (*)");
}

QString FormELINSView::traceSaveFilter() const
{
    return tr("Comma separated value(*.csv);;Text (*.txt);;ELINS Data (*.elinsdat)");
}

QString FormELINSView::traceSaveTitle() const
{
    return tr("保存文件");
}

QString FormELINSView::startBusFirstText() const
{
    return tr("请先启动ELINS总线！");
}

TraceFormat FormELINSView::traceFormatOf(const QString &fileName) const
{
    return ElinsTraceFiles::formatOf(fileName);
}

TraceLoader FormELINSView::traceLoader(const QString &fileName, const DEV_STATE &) const
{
    return ElinsTraceFiles::loader(fileName);
}

void FormELINSView::acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count)
{
    on_gotNewData(devHandle, char(channel), loadedRecordList<ELINS_MSG>(records, count));
}

std::unique_ptr<TraceWriter> FormELINSView::traceWriter(TraceFormat format, const DEV_STATE &device) const
{
    ElinsUserModel *m = model();
    if (!m)
        return nullptr;
    return ElinsTraceFiles::createWriter(format, m->formatterSnapshot(), device.ModelName);
}

// ------------------------------------------------------------ auto-save

bool FormELINSView::editAutoSaveSetting(AUTO_SAVE_SETTING *setting)
{
    if (BusViewController::runDialog(m_autoSaveSetting) != QDialog::Accepted)
        return false;
    *setting = m_autoSaveSetting->AutoSaveSetting;
    return setting->AutoSaveFlag;
}

ThreadAutoSave *FormELINSView::createAutoSaveThread(const AUTO_SAVE_SETTING &setting)
{
    ElinsUserModel *m = model();
    int handle = 0;
    quint8 channel = ALL_CHANNELS;
    if (!m || !parseEntryText(view->currentEntry(), &handle, &channel))
        return nullptr;
    auto *thread = new ThreadAutoSaveELINS(view->currentDevState(), channel, setting, m->formatterSnapshot());
    connect(this, &FormELINSView::gotNewData, thread, &ThreadAutoSaveELINS::on_gotNewData);
    return thread;
}

void FormELINSView::updateAutoSaveThread(ThreadAutoSave *thread)
{
    ElinsUserModel *m = model();
    int handle = 0;
    quint8 channel = ALL_CHANNELS;
    if (!m || !parseEntryText(view->currentEntry(), &handle, &channel))
        return;
    static_cast<ThreadAutoSaveELINS *>(thread)->setDevChannel(view->currentDevState(), channel,
                                                              m->formatterSnapshot());
}

// ------------------------------------------------------------ hub

void FormELINSView::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    view->setDevices(DevStateList);
}

void FormELINSView::on_gotNewData(int DevHandle, char Index, QList<ELINS_MSG> MsgList)
{
    if (!view->accepts(DevHandle, quint8(Index)))
        return;
    emit gotNewData(DevHandle, Index, MsgList);
    view->recordBatch(
        MsgList, [](const ELINS_MSG &) { return true; }, [](const ELINS_MSG &m, MSG_NUM &n) { ElinsCodec::count(m, n); },
        [](const QList<ELINS_MSG> &) {});
}

void FormELINSView::on_treeViewELINS_customContextMenuRequested(QPoint pos)
{
    m_contextMenu->popup(pos);
}

void FormELINSView::closeEvent(QCloseEvent *event)
{
    const bool first = !view->isShutDown();
    view->shutdown();
    if (first)
        emit windowClosed(MarkNum);
    event->accept();
}
