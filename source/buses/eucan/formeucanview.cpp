#include "formeucanview.h"

#include "ui_formeucanview.h"

#include "eucanentries.h"
#include "eucanusermodel.h"

#include <QAction>

namespace {

// Write frames (bit 5 of Data[2]) count as sent, read frames as received.
void countRecord(const UCAN_RAW_MSG &m, MSG_NUM &n)
{
    if (m.Data[2] & 0x20)
        ++n.SendMsgNum;
    else
        ++n.RevMsgNum;
}

} // namespace

FormEUCANView::FormEUCANView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent)
    : UcanFamilyView(MarkNum,
                     {kSettingsGroup, UcanDat::Kind::Ucan, countRecord, isEucanChannel, kAutoSaveTitle,
                      "DialogAutoSaveEUCANSetting"},
                     parent)
    , ui(new Ui::FormEUCANView)
{
    ui->setupUi(this);
    ui->tableWidget->hide();
    createController();
    view->updateAction()->setVisible(false);
    view->filterAction()->setVisible(false);
    view->displaySettingAction()->setVisible(false);
    startController(DevStateList, ui->treeView);
    offerRawData();
    offerFamilyAutoSave();
}

FormEUCANView::~FormEUCANView()
{
    view->shutdown();
    delete ui;
}

EUCANUserModel *FormEUCANView::model() const
{
    return static_cast<EUCANUserModel *>(view->model());
}

QStringList FormEUCANView::shownRow(int row) const
{
    return model() ? model()->getShowRowData(row) : QStringList();
}

QString FormEUCANView::rawData(int row) const
{
    EUCANUserModel *m = model();
    return m ? m->getRawData(row) : QString();
}

std::shared_ptr<const TraceRowFormat> FormEUCANView::listFormat() const
{
    EUCANUserModel *m = model();
    return m ? m->formatterSnapshot() : nullptr;
}

// ------------------------------------------------------------ BusViewClient

ChannelEntries FormEUCANView::entries(const QList<DEV_STATE> &devices) const
{
    return eucanViewEntries(devices);
}

RecordTableModel *FormEUCANView::createModel(const QString &fileName, const DEV_STATE &device)
{
    return new EUCANUserModel(fileName, device, displaySettingData);
}

// ------------------------------------------------------------ trace files

QString FormEUCANView::traceOpenFilter() const
{
    return tr("UCAN Data (*.ucandat);;Any file (*)");
}

QString FormEUCANView::traceSaveFilter() const
{
    return tr("Comma separated value(*.csv);;Text (*.txt);;UCAN Data (*.ucandat)");
}

QString FormEUCANView::startBusFirstText() const
{
    return tr("请先启动EUCAN总线！");
}
