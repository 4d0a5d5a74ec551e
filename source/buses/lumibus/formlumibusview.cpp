#include "formlumibusview.h"

#include "ui_formlumibusview.h"

#include "lumibuscodec.h"
#include "lumibusentries.h"
#include "lumibustracefiles.h"
#include "lumibususermodel.h"

#include <cstring>

namespace {

const RegisterBusView::Bus kBus = {FormLUMIBUSView::kSettingsGroup, "DialogAutoSaveLUMIBUSSetting", LumibusCodec::kRecordSize,
                                    LumibusTraceFiles::kAutoSaveTitle, LumibusTraceFiles::formatOf,
                                    LumibusTraceFiles::loader, LumibusTraceFiles::createWriter};

} // namespace

FormLUMIBUSView::FormLUMIBUSView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent)
    : RegisterBusView(MarkNum, kBus, parent)
{
    Ui::FormLUMIBUSView ui;
    ui.setupUi(this);
    ui.tableWidget->hide();
    start(DevStateList, ui.treeView);
}

FormLUMIBUSView::~FormLUMIBUSView() = default;

LumibusUserModel *FormLUMIBUSView::model() const
{
    return static_cast<LumibusUserModel *>(view->model());
}

QStringList FormLUMIBUSView::entryTexts(const QList<DEV_STATE> &devices) const
{
    return lumibusViewEntries(devices);
}

bool FormLUMIBUSView::parseEntryText(const QString &text, int *handle, quint8 *channel) const
{
    return parseLumibusEntryText(text, handle, channel);
}

RecordTableModel *FormLUMIBUSView::createModel(const QString &fileName, const DEV_STATE &device)
{
    return new LumibusUserModel(fileName, device, displaySettingData);
}

RegisterBusView::RecordCounter FormLUMIBUSView::counter(const DEV_STATE &) const
{
    return [](const char *record, MSG_NUM &num) {
        LUMIBUS_MSG m;
        std::memcpy(&m, record, sizeof m);
        LumibusCodec::count(m, num);
    };
}

QStringList FormLUMIBUSView::displayColumnTitles(qint32 dataShowFormat) const
{
    return LumibusFormatter::columnTitles(dataShowFormat);
}

QList<DialogBusDisplaySetting::TimeItem> FormLUMIBUSView::displayTimes() const
{
    return {{tr("相对时间"), 0}, {tr("增量时间"), 1}, {tr("系统时间"), 2}, {tr("原始时间"), 3}};
}

QStringList FormLUMIBUSView::shownRow(int row) const
{
    return model() ? model()->getShowRowData(row) : QStringList();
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

QString FormLUMIBUSView::startBusFirstText() const
{
    return tr("请先启动LUMIBUS总线！");
}

void FormLUMIBUSView::acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count)
{
    on_gotNewData(devHandle, char(channel), loadedRecordList<LUMIBUS_MSG>(records, count));
}

// ------------------------------------------------------------ auto-save

void FormLUMIBUSView::linkAutoSave(ThreadAutoSaveRegisterBus *thread)
{
    connect(this, &FormLUMIBUSView::gotNewData, thread, &ThreadAutoSaveRegisterBus::takeRecords<LUMIBUS_MSG>);
}

// ------------------------------------------------------------ hub

void FormLUMIBUSView::on_gotNewData(int DevHandle, char Index, QList<LUMIBUS_MSG> MsgList)
{
    if (!takes(DevHandle, Index))
        return;
    emit gotNewData(DevHandle, Index, MsgList);
    showBatch(MsgList);
}

void FormLUMIBUSView::on_treeView_customContextMenuRequested(QPoint pos)
{
    popupContextMenu(pos);
}
