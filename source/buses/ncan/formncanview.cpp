#include "formncanview.h"

#include "ui_formncanview.h"

#include "ncanentries.h"
#include "dialogncandisplaysetting.h"
#include "ncanformatter.h"
#include "ncanusermodel.h"
#include "threadprocessncanshowdata.h"
#include "colortextdelegate.h"

#include <QAction>

namespace {

// Every record decoded: reads count as received, writes as sent, error bits
// and reads without data as errors.
void countRecord(const UCAN_RAW_MSG &raw, MSG_NUM &n)
{
    const NCAN_MSG m = NcanRecord::decode(raw);
    if (m.ReadFlag)
        ++n.RevMsgNum;
    else
        ++n.SendMsgNum;
    if (NcanRecord::isError(m))
        ++n.ErrMsgNum;
}

} // namespace

FormNCANView::FormNCANView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent)
    : UcanFamilyView(MarkNum,
                     {kSettingsGroup, UcanDat::Kind::Ncan, countRecord, isNcanChannel, kAutoSaveTitle,
                      "DialogAutoSaveNCANSetting"},
                     parent)
    , ui(new Ui::FormNCANView)
{
    ui->setupUi(this);
    m_showThread = new ThreadProcessNCANShowData();
    createController();
    view->setLatestRows(m_showThread);
    view->filterAction()->setVisible(false);
    startController(DevStateList, ui->treeView);
    offerRawData();
    offerFamilyAutoSave();
}

FormNCANView::~FormNCANView()
{
    view->shutdown();
    delete m_showThread;
    delete ui;
}

NCANUserModel *FormNCANView::model() const
{
    return static_cast<NCANUserModel *>(view->model());
}

QStringList FormNCANView::shownRow(int row) const
{
    return model() ? model()->getShowRowData(row) : QStringList();
}

QString FormNCANView::rawData(int row) const
{
    NCANUserModel *m = model();
    return m ? m->getRawData(row) : QString();
}

std::shared_ptr<const TraceRowFormat> FormNCANView::listFormat() const
{
    NCANUserModel *m = model();
    return m ? m->formatterSnapshot() : nullptr;
}

void FormNCANView::recordsShown(const QList<UCAN_RAW_MSG> &shown)
{
    m_showThread->addRawMsgList(model(), shown);
}

// ------------------------------------------------------------ BusViewClient

ChannelEntries FormNCANView::entries(const QList<DEV_STATE> &devices) const
{
    return ncanViewEntries(devices);
}

RecordTableModel *FormNCANView::createModel(const QString &fileName, const DEV_STATE &device)
{
    return new NCANUserModel(fileName, device, displaySettingData);
}

bool FormNCANView::editDisplaySettings()
{
    BUS_DISPLAY_SETTING &d = displaySettingData;
    DialogNCANDisplaySetting dialog(DialogNCANDisplaySetting::toDialogMask(d.ShowMask), d.GetMsgColorIndex,
                                    d.SendMsgColorIndex, d.GetMsgBackColorIndex, d.SendMsgBackColorIndex,
                                    d.ErrorMsgColorIndex, d.ErrorMsgBackColorIndex, d.TimeFormat, d.ShowErrFrame,
                                    d.DataShowFormat, this);
    if (BusViewController::runDialog(&dialog) != QDialog::Accepted)
        return false;
    d.ShowMask = DialogNCANDisplaySetting::fromDialogMask(dialog.ShowMask, d.ShowMask);
    d.GetMsgColorIndex = dialog.GetMsgColorIndex;
    d.SendMsgColorIndex = dialog.SendMsgColorIndex;
    d.GetMsgBackColorIndex = dialog.GetMsgBackColorIndex;
    d.SendMsgBackColorIndex = dialog.SendMsgBackColorIndex;
    d.ErrorMsgColorIndex = dialog.ErrorMsgColorIndex;
    d.ErrorMsgBackColorIndex = dialog.ErrorMsgBackColorIndex;
    // A selector left without an item keeps the value it had.
    if (dialog.TimeFormat >= 0)
        d.TimeFormat = dialog.TimeFormat;
    if (dialog.DataShowFormat >= 0)
        d.DataShowFormat = dialog.DataShowFormat;
    d.ShowErrFrame = dialog.ShowErrFrame;
    BusDisplaySetting::write(QString::fromLatin1(kSettingsGroup), d);
    return true;
}

quint8 FormNCANView::delegateKind() const
{
    return ColorTextDelegate::KindNCAN;
}

// ------------------------------------------------------------ trace files

QString FormNCANView::traceOpenFilter() const
{
    // The view reads its raw data only (as the other UART-bus views): its
    // lists are tables for people to read.
    return tr("NCAN Data (*.ncandat);;Any file (*)");
}

QString FormNCANView::traceSaveFilter() const
{
    return tr("Comma separated value(*.csv);;Text (*.txt);;NCAN Data (*.ncandat)");
}

QString FormNCANView::startBusFirstText() const
{
    return tr("请先启动NCAN总线！");
}
