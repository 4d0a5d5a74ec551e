/*
 * Adapts the shared register-bus view to ELINS by supplying its record size, file functions,
 * filters, texts and record counter. The constructor builds the form and then hands its tree view
 * to start(); incoming batches and menu requests are passed straight on to the base class.
 */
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
    : RegisterBusViewOf(MarkNum, kBus, elinsViewEntries, parent)
{
    // The Ui object may be local because the widgets it creates are children of this view and
    // outlive it.
    Ui::FormELINSView ui;
    ui.setupUi(this);
    ui.tableWidgetELINS->hide();
    start(DevStateList, ui.treeViewELINS);
}

FormELINSView::~FormELINSView() = default;

RegisterBusView::RecordCounter FormELINSView::counter(const DEV_STATE &) const
{
    return [](const char *record, MSG_NUM &num) {
        ELINS_MSG m;
        // The record arrives as raw bytes, so it is copied into a real ELINS_MSG rather than read
        // through a cast pointer, which could be misaligned.
        std::memcpy(&m, record, sizeof m);
        ElinsCodec::count(m, num);
    };
}

QList<DialogBusDisplaySetting::TimeItem> FormELINSView::displayTimes() const
{
    // The numbers are the time format codes that ElinsFormatter documents, so they must stay in
    // step with it.
    return {{tr("相对时间"), 0}, {tr("增量时间"), 1}, {tr("系统时间"), 2}, {tr("原始时间"), 3}};
}

// ------------------------------------------------------------ trace files

QString FormELINSView::traceOpenFilter() const
{
    return tr("Comma separated value(*.csv);;Text (*.txt);;ELINS Data (*.elinsdat);;Any file (*)");
}

QString FormELINSView::traceSaveFilter() const
{
    // Each suffix offered here is one that ElinsTraceFiles::formatOf() recognises; a new filter
    // needs a matching case there.
    return tr("Comma separated value(*.csv);;Text (*.txt);;ELINS Data (*.elinsdat)");
}

QString FormELINSView::startBusFirstText() const
{
    return tr("请先启动ELINS总线！");
}

// ------------------------------------------------------------ hub

void FormELINSView::on_gotNewData(int DevHandle, char Index, QList<ELINS_MSG> MsgList)
{
    relay(DevHandle, Index, MsgList);
}

// The name has the on_object_signal form that setupUi() connects by, so it must match the tree
// view's object name.
void FormELINSView::on_treeViewELINS_customContextMenuRequested(QPoint pos)
{
    popupContextMenu(pos);
}
