#include "formkwpview.h"

#include "ui_formkwpview.h"

#include "kwpentries.h"
#include "kwprecord.h"
#include "kwptracefiles.h"
#include "kwpusermodel.h"
#include "threadautosavekwp.h"

#include <cstring>

FormKWPView::FormKWPView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent)
    : RegisterBusView(MarkNum, {kSettingsGroup, "DialogAutoSaveKWPSetting", KwpRecord::kSize}, parent)
{
    Ui::FormKWPView ui;
    ui.setupUi(this);
    ui.tableWidgetKWP->hide();
    start(DevStateList, ui.treeViewKWP);
}

FormKWPView::~FormKWPView() = default;

KWPUserModel *FormKWPView::model() const
{
    return static_cast<KWPUserModel *>(view->model());
}

QStringList FormKWPView::entryTexts(const QList<DEV_STATE> &devices) const
{
    return kwpViewEntries(devices);
}

bool FormKWPView::parseEntryText(const QString &text, int *handle, quint8 *channel) const
{
    return parseKwpEntryText(text, handle, channel);
}

RecordTableModel *FormKWPView::createModel(const QString &fileName, const DEV_STATE &device)
{
    return new KWPUserModel(fileName, device, displaySettingData);
}

RegisterBusView::RecordCounter FormKWPView::counter(const DEV_STATE &) const
{
    return [](const char *record, MSG_NUM &num) {
        KWP_MSG m;
        std::memcpy(&m, record, sizeof m);
        KwpRecord::count(m, num);
    };
}

QStringList FormKWPView::displayColumnTitles(qint32 dataShowFormat) const
{
    return KwpFormatter::columnTitles(dataShowFormat);
}

QList<DialogBusDisplaySetting::TimeItem> FormKWPView::displayTimes() const
{
    return {{tr("相对时间"), 3}, {tr("增量时间"), 1}, {tr("系统时间"), 2}, {tr("原始时间"), 0}};
}

QStringList FormKWPView::shownRow(int row) const
{
    return model() ? model()->getShowRowData(row) : QStringList();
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

ThreadAutoSave *FormKWPView::createBusAutoSave(const AUTO_SAVE_SETTING &setting, quint8 channel)
{
    auto *thread = new ThreadAutoSaveKWP(view->currentDevState(), channel, setting, model()->formatterSnapshot());
    connect(this, &FormKWPView::gotNewData, thread, &ThreadAutoSaveKWP::on_gotNewData);
    return thread;
}

void FormKWPView::updateBusAutoSave(ThreadAutoSave *thread, quint8 channel)
{
    static_cast<ThreadAutoSaveKWP *>(thread)->setDevChannel(view->currentDevState(), channel, model()->formatterSnapshot());
}

// ------------------------------------------------------------ hub

void FormKWPView::on_gotNewData(int DevHandle, char Index, QList<KWP_MSG> MsgList)
{
    if (!takes(DevHandle, Index))
        return;
    emit gotNewData(DevHandle, Index, MsgList);
    showBatch(MsgList);
}

void FormKWPView::on_treeViewKWP_customContextMenuRequested(QPoint pos)
{
    popupContextMenu(pos);
}
