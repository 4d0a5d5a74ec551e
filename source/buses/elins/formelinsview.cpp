#include "formelinsview.h"

#include "ui_formelinsview.h"

#include "elinscodec.h"
#include "elinsentries.h"
#include "elinstracefiles.h"
#include "elinsusermodel.h"

#include <cstring>

namespace {

const RegisterBusView::Bus kBus = {FormELINSView::kSettingsGroup, "DialogAutoSaveELINSSetting", ElinsCodec::kRecordSize,
                                    ElinsTraceFiles::kAutoSaveTitle, ElinsTraceFiles::formatOf,
                                    ElinsTraceFiles::loader, ElinsTraceFiles::createWriter};

} // namespace

FormELINSView::FormELINSView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent)
    : RegisterBusView(MarkNum, kBus, parent)
{
    Ui::FormELINSView ui;
    ui.setupUi(this);
    ui.tableWidgetELINS->hide();
    start(DevStateList, ui.treeViewELINS);
}

FormELINSView::~FormELINSView() = default;

ElinsUserModel *FormELINSView::model() const
{
    return static_cast<ElinsUserModel *>(view->model());
}

QStringList FormELINSView::entryTexts(const QList<DEV_STATE> &devices) const
{
    return elinsViewEntries(devices);
}

bool FormELINSView::parseEntryText(const QString &text, int *handle, quint8 *channel) const
{
    return parseElinsEntryText(text, handle, channel);
}

RecordTableModel *FormELINSView::createModel(const QString &fileName, const DEV_STATE &device)
{
    return new ElinsUserModel(fileName, device, displaySettingData);
}

RegisterBusView::RecordCounter FormELINSView::counter(const DEV_STATE &) const
{
    return [](const char *record, MSG_NUM &num) {
        ELINS_MSG m;
        std::memcpy(&m, record, sizeof m);
        ElinsCodec::count(m, num);
    };
}

QStringList FormELINSView::displayColumnTitles(qint32 dataShowFormat) const
{
    return ElinsFormatter::columnTitles(dataShowFormat);
}

QList<DialogBusDisplaySetting::TimeItem> FormELINSView::displayTimes() const
{
    return {{tr("相对时间"), 0}, {tr("增量时间"), 1}, {tr("系统时间"), 2}, {tr("原始时间"), 3}};
}

QStringList FormELINSView::shownRow(int row) const
{
    return model() ? model()->getShowRowData(row) : QStringList();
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

QString FormELINSView::startBusFirstText() const
{
    return tr("请先启动ELINS总线！");
}

void FormELINSView::acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count)
{
    on_gotNewData(devHandle, char(channel), loadedRecordList<ELINS_MSG>(records, count));
}

// ------------------------------------------------------------ auto-save

void FormELINSView::linkAutoSave(ThreadAutoSaveRegisterBus *thread)
{
    connect(this, &FormELINSView::gotNewData, thread, &ThreadAutoSaveRegisterBus::takeRecords<ELINS_MSG>);
}

// ------------------------------------------------------------ hub

void FormELINSView::on_gotNewData(int DevHandle, char Index, QList<ELINS_MSG> MsgList)
{
    if (!takes(DevHandle, Index))
        return;
    emit gotNewData(DevHandle, Index, MsgList);
    showBatch(MsgList);
}

void FormELINSView::on_treeViewELINS_customContextMenuRequested(QPoint pos)
{
    popupContextMenu(pos);
}
