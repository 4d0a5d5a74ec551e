#include "formucanview.h"

#include "ui_formucanview.h"

#include "dialogautosavesetting.h"
#include "threadautosaveucan.h"
#include "ucanentries.h"
#include "ucanusermodel.h"

#include <QAction>
#include <QMetaMethod>

namespace {

DialogAutoSaveSetting::Options ucanAutoSaveOptions()
{
    DialogAutoSaveSetting::Options o;
    o.saveModes = QStringList{FormUCANView::tr("定时保存"), FormUCANView::tr("定量保存")};
    o.intervalMin = 10;
    o.intervalMax = 100000;
    o.intervalValue = 10;
    o.fileTypes = QStringList{QStringLiteral(".csv"), QStringLiteral(".txt"), QStringLiteral(".ucandat")};
    o.objectName = QStringLiteral("DialogAutoSaveUCANSetting");
    o.size = QSize(583, 160);
    return o;
}

void countRecord(const UCAN_RAW_MSG &m, MSG_NUM &n)
{
    if (UcanRecord::isSent(m))
        ++n.SendMsgNum;
    else
        ++n.RevMsgNum;
}

} // namespace

FormUCANView::FormUCANView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent)
    : UcanFamilyView(MarkNum, {kSettingsGroup, UcanDat::Kind::Ucan, countRecord, isUcanChannel}, parent)
    , ui(new Ui::FormUCANView)
{
    ui->setupUi(this);
    // The UART-CAN view has no latest-frame table, no filter and no display
    // settings dialog (its display keys are read once, at construction).
    ui->tableWidget->hide();
    createController();
    view->updateAction()->setVisible(false);
    view->filterAction()->setVisible(false);
    view->displaySettingAction()->setVisible(false);
    startController(DevStateList, ui->treeView);
    m_autoSaveSetting = new DialogAutoSaveSetting(ucanAutoSaveOptions(), this);
    const auto link = [this](ThreadAutoSaveUCAN *thread) {
        connect(this, &FormUCANView::gotNewData, thread, &ThreadAutoSaveUCAN::on_gotNewData);
    };
    view->enableAutoSave(m_autoSaveSetting,
                         AutoSaveRecorder::ofModel<ThreadAutoSaveUCAN>([this] { return model(); }, link));
}

FormUCANView::~FormUCANView()
{
    view->shutdown();
    delete ui;
}

UCANUserModel *FormUCANView::model() const
{
    return static_cast<UCANUserModel *>(view->model());
}

QStringList FormUCANView::shownRow(int row) const
{
    return model() ? model()->getShowRowData(row) : QStringList();
}

std::shared_ptr<const TraceRowFormat> FormUCANView::listFormat() const
{
    UCANUserModel *m = model();
    return m ? m->formatterSnapshot() : nullptr;
}

void FormUCANView::recordsAccepted(int DevHandle, char Index, const RecordSpan<UCAN_RAW_MSG> &MsgList)
{
    if (isSignalConnected(QMetaMethod::fromSignal(&FormUCANView::gotNewData)))
        emit gotNewData(DevHandle, Index, MsgList.list());
}

// ------------------------------------------------------------ BusViewClient

ChannelEntries FormUCANView::entries(const QList<DEV_STATE> &devices) const
{
    return ucanViewEntries(devices);
}

RecordTableModel *FormUCANView::createModel(const QString &fileName, const DEV_STATE &device)
{
    return new UCANUserModel(fileName, device, displaySettingData);
}

// ------------------------------------------------------------ trace files

QString FormUCANView::traceOpenFilter() const
{
    return tr("UCAN Data (*.ucandat);;Any file (*)");
}

QString FormUCANView::traceSaveFilter() const
{
    return tr("Comma separated value(*.csv);;Text (*.txt);;UCAN Data (*.ucandat)");
}

QString FormUCANView::startBusFirstText() const
{
    return tr("请先启动UCAN总线！");
}
