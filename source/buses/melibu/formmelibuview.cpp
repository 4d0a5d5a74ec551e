/*
 * Connects the MeLiBu record type, file functions and entry texts to the shared trace view. The
 * constructor takes the tree view from the form and starts the view with it. Incoming batches go
 * through relay(), and records are counted by a function that carries the bus version of each
 * channel.
 */
#include "formmelibuview.h"

#include "ui_formmelibuview.h"

#include "melibucodec.h"
#include "melibuentries.h"
#include "melibutracefiles.h"
#include "melibuusermodel.h"

#include <cstring>

namespace {

const RegisterBusView::Bus kBus = {FormMeLiBuView::kSettingsGroup, "DialogAutoSaveMeLiBuSetting", MelibuCodec::kRecordSize,
                                    MelibuTraceFiles::kAutoSaveTitle, MelibuTraceFiles::formatOf,
                                    MelibuTraceFiles::loader, MelibuTraceFiles::createWriter};

// The bus version of each CAN-port channel of a device, for counting.
struct Versions
{
    // The slots start at 1, and the constructor overwrites the first CAN_PORT_CHANNELS of them.
    // That constant and the channel numbers in records must stay within the eight slots, as
    // count() indexes without a check.
    quint8 of[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    explicit Versions(const DEV_STATE &dev)
    {
        for (int i = 0; i < CAN_PORT_CHANNELS; ++i)
            of[i] = quint8(MelibuCodec::versionOf(dev, i));
    }
    void count(const MELIBU2_MSG &m, MSG_NUM &n) const { MelibuCodec::count(m, of[MelibuCodec::channelOf(m)], n); }
};

} // namespace

FormMeLiBuView::FormMeLiBuView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent)
    : RegisterBusViewOf(MarkNum, kBus, melibuViewEntries, parent)
{
    Ui::FormMeLiBuView ui;
    ui.setupUi(this);
    ui.tableWidgetMeLiBu->hide();
    // The form object is local, but its widgets are children of this view and outlive it. start()
    // needs the tree view, so setupUi() has to come first.
    start(DevStateList, ui.treeViewMeLiBu);
}

FormMeLiBuView::~FormMeLiBuView() = default;

RegisterBusView::RecordCounter FormMeLiBuView::counter(const DEV_STATE &device) const
{
    // The versions are copied into the returned function, so it does not refer to the device;
    // after a version change a new counter is needed.
    const Versions versions(device);
    return [versions](const char *record, MSG_NUM &num) {
        MELIBU2_MSG m;
        // Copying the bytes avoids reading a record through a pointer that may not be aligned for
        // the structure.
        std::memcpy(&m, record, sizeof m);
        versions.count(m, num);
    };
}

QList<DialogBusDisplaySetting::TimeItem> FormMeLiBuView::displayTimes() const
{
    return {{tr("相对时间"), 0}, {tr("增量时间"), 1}, {tr("系统时间"), 2}, {tr("原始时间"), 3}};
}

// ------------------------------------------------------------ trace files

QString FormMeLiBuView::traceOpenFilter() const
{
    return tr("MeLiBu Data (*.mlbdat);;Any file (*)");
}

QString FormMeLiBuView::traceSaveFilter() const
{
    return tr("Comma separated value(*.csv);;Text (*.txt);;MeLiBu Data (*.mlbdat)");
}

QString FormMeLiBuView::startBusFirstText() const
{
    return tr("请先启动MeLiBu总线！");
}

// ------------------------------------------------------------ hub

void FormMeLiBuView::on_gotNewData(int DevHandle, char Index, QList<MELIBU2_MSG> MsgList)
{
    relay(DevHandle, Index, MsgList);
}

void FormMeLiBuView::on_treeViewMeLiBu_customContextMenuRequested(QPoint pos)
{
    popupContextMenu(pos);
}
