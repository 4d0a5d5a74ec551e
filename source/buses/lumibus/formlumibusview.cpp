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
    : RegisterBusViewOf(MarkNum, kBus, lumibusViewEntries, parent)
{
    Ui::FormLUMIBUSView ui;
    ui.setupUi(this);
    ui.tableWidget->hide();
    start(DevStateList, ui.treeView);
}

FormLUMIBUSView::~FormLUMIBUSView() = default;

RegisterBusView::RecordCounter FormLUMIBUSView::counter(const DEV_STATE &) const
{
    return [](const char *record, MSG_NUM &num) {
        LUMIBUS_MSG m;
        std::memcpy(&m, record, sizeof m);
        LumibusCodec::count(m, num);
    };
}

QList<DialogBusDisplaySetting::TimeItem> FormLUMIBUSView::displayTimes() const
{
    return {{tr("相对时间"), 0}, {tr("增量时间"), 1}, {tr("系统时间"), 2}, {tr("原始时间"), 3}};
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

// ------------------------------------------------------------ hub

void FormLUMIBUSView::on_gotNewData(int DevHandle, char Index, QList<LUMIBUS_MSG> MsgList)
{
    relay(DevHandle, Index, MsgList);
}

void FormLUMIBUSView::on_treeView_customContextMenuRequested(QPoint pos)
{
    popupContextMenu(pos);
}
