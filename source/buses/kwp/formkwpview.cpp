#include "formkwpview.h"

#include "ui_formkwpview.h"

#include "kwpentries.h"
#include "kwprecord.h"
#include "kwptracefiles.h"
#include "kwpusermodel.h"

#include <cstring>

namespace {

const RegisterBusView::Bus kBus = {FormKWPView::kSettingsGroup, "DialogAutoSaveKWPSetting", KwpRecord::kSize,
                                    KwpTraceFiles::kAutoSaveTitle, KwpTraceFiles::formatOf,
                                    KwpTraceFiles::loader, KwpTraceFiles::createWriter};

} // namespace

FormKWPView::FormKWPView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent)
    : RegisterBusView(MarkNum, kBus, parent)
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

void FormKWPView::acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count)
{
    on_gotNewData(devHandle, char(channel), loadedRecordList<KWP_MSG>(records, count));
}

// ------------------------------------------------------------ auto-save

void FormKWPView::linkAutoSave(ThreadAutoSaveRegisterBus *thread)
{
    connect(this, &FormKWPView::gotNewData, thread, &ThreadAutoSaveRegisterBus::takeRecords<KWP_MSG>);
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
