#include "formkwpview.h"

#include "ui_formkwpview.h"

#include "dialogautosavesetting.h"
#include "dialogbusdisplaysetting.h"
#include "kwpentries.h"
#include "kwprecord.h"
#include "kwptracefiles.h"
#include "kwpusermodel.h"
#include "threadautosavekwp.h"

#include <QAction>
#include <QCloseEvent>

#include <cstring>

namespace {

// Records are written in chunks of this many.
const int kWriteChunk = 1000;

DialogAutoSaveSetting::Options kwpAutoSaveOptions()
{
    DialogAutoSaveSetting::Options o;
    o.saveModes = QStringList{FormKWPView::tr("定时保存"), FormKWPView::tr("定量保存")};
    o.intervalMin = 10;
    o.intervalMax = 100000;
    o.intervalValue = 10;
    o.fileTypes = QStringList{QStringLiteral(".csv"), QStringLiteral(".txt")};
    o.objectName = QStringLiteral("DialogAutoSaveKWPSetting");
    o.size = QSize(583, 160);
    return o;
}

} // namespace

FormKWPView::FormKWPView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::FormKWPView)
    , MarkNum(MarkNum)
{
    ui->setupUi(this);
    // The K-line view has no latest-frame table, no filter and no decoding.
    ui->tableWidgetKWP->hide();
    displaySettingData = BusDisplaySetting::read(QString::fromLatin1(kSettingsGroup));
    view = new BusViewController(this, BusViewWidgets::ofForm(this), MarkNum, this);
    view->setWriteChunk(kWriteChunk);
    view->updateAction()->setVisible(false);
    view->filterAction()->setVisible(false);
    view->start(DevStateList);
    m_traceFiles = new BusViewTraceFiles(view, this, this, this);
    m_autoSaveSetting = new DialogAutoSaveSetting(kwpAutoSaveOptions(), this);
    view->enableAutoSave(this);
    m_contextMenu = new BusViewContextMenu(
        ui->treeViewKWP, [this](int row) { return model() ? model()->getShowRowData(row) : QStringList(); }, this);
}

FormKWPView::~FormKWPView()
{
    view->shutdown();
    delete ui;
}

KWPUserModel *FormKWPView::model() const
{
    return static_cast<KWPUserModel *>(view->model());
}

// ------------------------------------------------------------ BusViewClient

QStringList FormKWPView::entryTexts(const QList<DEV_STATE> &devices) const
{
    return kwpViewEntries(devices);
}

bool FormKWPView::parseEntryText(const QString &text, int *handle, quint8 *channel) const
{
    return parseKwpEntryText(text, handle, channel);
}

int FormKWPView::recordSizeFor(const DEV_STATE &) const
{
    return KwpRecord::kSize;
}

RecordTableModel *FormKWPView::createModel(const QString &fileName, const DEV_STATE &device)
{
    return new KWPUserModel(fileName, device, displaySettingData);
}

ThreadSoftFilterMsg::RecordFilter FormKWPView::filterPass(const DEV_STATE &) const
{
    // The view offers no filter; a pass would keep every record.
    return [](const char *in, int n, char *out, MSG_NUM &num) {
        for (int i = 0; i < n; ++i) {
            KWP_MSG m;
            std::memcpy(&m, in + qint64(i) * KwpRecord::kSize, sizeof m);
            KwpRecord::count(m, num);
        }
        std::memcpy(out, in, size_t(n) * KwpRecord::kSize);
        return n;
    };
}

bool FormKWPView::editDisplaySettings()
{
    const QList<DialogBusDisplaySetting::TimeItem> times = {
        {tr("相对时间"), 3}, {tr("增量时间"), 1}, {tr("系统时间"), 2}, {tr("原始时间"), 0}};
    DialogBusDisplaySetting dialog(displaySettingData, KwpFormatter::columnTitles(displaySettingData.DataShowFormat),
                                   times, this);
    if (BusViewController::runDialog(&dialog) != QDialog::Accepted)
        return false;
    displaySettingData = dialog.DisplaySetting;
    BusDisplaySetting::write(QString::fromLatin1(kSettingsGroup), displaySettingData);
    return true;
}

bool FormKWPView::editFilterSettings()
{
    return false;
}

quint8 FormKWPView::delegateKind() const
{
    return 0;
}

// ------------------------------------------------------------ trace files

QString FormKWPView::traceOpenFilter() const
{
    return tr("KWP Data (*.kwpdat);;Any file (*)");
}

QString FormKWPView::traceSaveFilter() const
{
    return tr("Comma separated value(*.csv);;Text (*.txt);;KWP Data (*.kwpdat)");
}

QString FormKWPView::startBusFirstText() const
{
    return tr("请先启动KWP总线！");
}

TraceFormat FormKWPView::traceFormatOf(const QString &fileName) const
{
    return KwpTraceFiles::formatOf(fileName);
}

TraceLoader FormKWPView::traceLoader(const QString &fileName, const DEV_STATE &) const
{
    return KwpTraceFiles::loader(fileName);
}

void FormKWPView::acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count)
{
    on_gotNewData(devHandle, char(channel), loadedRecordList<KWP_MSG>(records, count));
}

std::unique_ptr<TraceWriter> FormKWPView::traceWriter(TraceFormat format, const DEV_STATE &device) const
{
    KWPUserModel *m = model();
    if (!m)
        return nullptr;
    return KwpTraceFiles::createWriter(format, m->formatterSnapshot(), device.ModelName);
}

// ------------------------------------------------------------ auto-save

bool FormKWPView::editAutoSaveSetting(AUTO_SAVE_SETTING *setting)
{
    if (BusViewController::runDialog(m_autoSaveSetting) != QDialog::Accepted)
        return false;
    *setting = m_autoSaveSetting->AutoSaveSetting;
    return setting->AutoSaveFlag;
}

ThreadAutoSave *FormKWPView::createAutoSaveThread(const AUTO_SAVE_SETTING &setting)
{
    KWPUserModel *m = model();
    int handle = 0;
    quint8 channel = ALL_CHANNELS;
    if (!m || !parseEntryText(view->currentEntry(), &handle, &channel))
        return nullptr;
    auto *thread = new ThreadAutoSaveKWP(view->currentDevState(), channel, setting, m->formatterSnapshot());
    connect(this, &FormKWPView::gotNewData, thread, &ThreadAutoSaveKWP::on_gotNewData);
    return thread;
}

void FormKWPView::updateAutoSaveThread(ThreadAutoSave *thread)
{
    KWPUserModel *m = model();
    int handle = 0;
    quint8 channel = ALL_CHANNELS;
    if (!m || !parseEntryText(view->currentEntry(), &handle, &channel))
        return;
    static_cast<ThreadAutoSaveKWP *>(thread)->setDevChannel(view->currentDevState(), channel,
                                                           m->formatterSnapshot());
}

// ------------------------------------------------------------ hub

void FormKWPView::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    view->setDevices(DevStateList);
}

void FormKWPView::on_gotNewData(int DevHandle, char SentIndex, QList<KWP_MSG> MsgList)
{
    if (!view->accepts(DevHandle, quint8(SentIndex)))
        return;
    emit gotNewData(DevHandle, SentIndex, MsgList);
    view->recordBatch(
        MsgList, [](const KWP_MSG &) { return true; },
        [](const KWP_MSG &m, MSG_NUM &n) { KwpRecord::count(m, n); }, [](const QList<KWP_MSG> &) {});
}

void FormKWPView::on_treeViewKWP_customContextMenuRequested(QPoint pos)
{
    m_contextMenu->popup(pos);
}

void FormKWPView::closeEvent(QCloseEvent *event)
{
    const bool first = !view->isShutDown();
    view->shutdown();
    if (first)
        emit windowClosed(MarkNum);
    event->accept();
}
