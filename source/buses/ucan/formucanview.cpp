#include "formucanview.h"

#include "ui_formucanview.h"

#include "dialogautosavesetting.h"
#include "threadautosaveucan.h"
#include "ucanentries.h"
#include "ucanusermodel.h"

#include <QAction>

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
    view->enableAutoSave(this);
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

void FormUCANView::recordsAccepted(int DevHandle, char Index, const QList<UCAN_RAW_MSG> &MsgList)
{
    emit gotNewData(DevHandle, Index, MsgList);
}

// ------------------------------------------------------------ BusViewClient

QStringList FormUCANView::entryTexts(const QList<DEV_STATE> &devices) const
{
    return ucanViewEntries(devices);
}

bool FormUCANView::parseEntryText(const QString &text, int *handle, quint8 *channel) const
{
    return parseUcanEntryText(text, handle, channel);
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
    return tr("请先启动UART-CAN总线！");
}

// ------------------------------------------------------------ auto-save

bool FormUCANView::editAutoSaveSetting(AUTO_SAVE_SETTING *setting)
{
    if (BusViewController::runDialog(m_autoSaveSetting) != QDialog::Accepted)
        return false;
    *setting = m_autoSaveSetting->AutoSaveSetting;
    return setting->AutoSaveFlag;
}

ThreadAutoSave *FormUCANView::createAutoSaveThread(const AUTO_SAVE_SETTING &setting)
{
    UCANUserModel *m = model();
    int handle = 0;
    quint8 channel = ALL_CHANNELS;
    if (!m || !view->currentChannel(&handle, &channel))
        return nullptr;
    auto *thread = new ThreadAutoSaveUCAN(view->currentDevState(), channel, setting, m->formatterSnapshot());
    connect(this, &FormUCANView::gotNewData, thread, &ThreadAutoSaveUCAN::on_gotNewData);
    return thread;
}

void FormUCANView::updateAutoSaveThread(ThreadAutoSave *thread)
{
    UCANUserModel *m = model();
    int handle = 0;
    quint8 channel = ALL_CHANNELS;
    if (!m || !view->currentChannel(&handle, &channel))
        return;
    static_cast<ThreadAutoSaveUCAN *>(thread)->setDevChannel(view->currentDevState(), channel,
                                                             m->formatterSnapshot());
}
