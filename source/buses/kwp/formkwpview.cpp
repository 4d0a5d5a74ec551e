/*
 * Supplies the K-line's share of a trace view whose general work is done by RegisterBusView: bus
 * constants, widgets, record counter, time choices and file filters. The constructor builds the
 * widgets and then passes the tree view to start(). Batches that reach on_gotNewData() go straight
 * on to the base class's relay().
 */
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
    : RegisterBusViewOf(MarkNum, kBus, kwpViewEntries, parent)
{
    // A local Ui object is enough: setupUi() makes the widgets children of the view, so they live
    // on after it.
    Ui::FormKWPView ui;
    ui.setupUi(this);
    ui.tableWidgetKWP->hide();
    start(DevStateList, ui.treeViewKWP);
}

FormKWPView::~FormKWPView() = default;

RegisterBusView::RecordCounter FormKWPView::counter(const DEV_STATE &) const
{
    return [](const char *record, MSG_NUM &num) {
        // Copied into a local KWP_MSG because the char pointer carries no promise of the alignment
        // a KWP_MSG needs.
        KWP_MSG m;
        std::memcpy(&m, record, sizeof m);
        KwpRecord::count(m, num);
    };
}

QList<DialogBusDisplaySetting::TimeItem> FormKWPView::displayTimes() const
{
    return {{tr("相对时间"), 3}, {tr("增量时间"), 1}, {tr("系统时间"), 2}, {tr("原始时间"), 0}};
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

// ------------------------------------------------------------ hub

void FormKWPView::on_gotNewData(int DevHandle, char Index, QList<KWP_MSG> MsgList)
{
    relay(DevHandle, Index, MsgList);
}

void FormKWPView::on_treeViewKWP_customContextMenuRequested(QPoint pos)
{
    popupContextMenu(pos);
}
