#include "canviewform.h"
#include "ui_canviewform.h"

#include "canformatter.h"
#include "cansoftfilter.h"
#include "canviewentry.h"
#include "colortextdelegate.h"
#include "dialogcandisplaysetting.h"
#include "dialogcanmsgsoftfilter.h"
#include "threadprocesscanshowdata.h"
#include "usermodel.h"

#include <QCloseEvent>

CANViewForm::CANViewForm(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CANViewForm)
    , markNum(MarkNum)
{
    ui->setupUi(this);
    processThread = new ThreadProcessCANShowData();

    view = new BusViewController(this, BusViewWidgets::ofForm(this), markNum, this);
    view->setLatestRows(processThread);
    displaySettingData = readCANDisplaySetting();
    view->start(DevStateList);
}

CANViewForm::~CANViewForm()
{
    view->shutdown();
    delete processThread; // stops its loop and waits for it
    delete ui;
}

UserModel *CANViewForm::model() const
{
    return static_cast<UserModel *>(view->model());
}

int CANViewForm::columnOf(int column) const
{
    // The model's titles come from the formatter in the current language;
    // the column is found by its place in the ShowMask, not by its title.
    return model() ? CANFormatter::columnIndex(model()->displaySetting().ShowMask, column) : -1;
}

// ------------------------------------------------------------ BusViewClient

QStringList CANViewForm::entryTexts(const QList<DEV_STATE> &devices) const
{
    return canViewEntries(devices);
}

bool CANViewForm::parseEntryText(const QString &text, int *handle, quint8 *channel) const
{
    return parseCANEntryText(text, handle, channel);
}

int CANViewForm::recordSizeFor(const DEV_STATE &device) const
{
    return device.CANFDSupport ? int(sizeof(CANFD_MSG)) : int(sizeof(CAN_MSG));
}

RecordTableModel *CANViewForm::createModel(const QString &fileName, const DEV_STATE &device)
{
    return new UserModel(fileName, device, displaySettingData);
}

ThreadSoftFilterMsg::RecordFilter CANViewForm::filterPass(const DEV_STATE &device) const
{
    return CANSoftFilter::recordFilter(filterSetting, device.CANFDSupport != 0);
}

bool CANViewForm::editDisplaySettings()
{
    if (!BusViewController::editWithDialog<DialogCANDisplaySetting>(
            displaySettingData, this, [](const DialogCANDisplaySetting &d) { return d.displaySetting(); }))
        return false;
    writeCANDisplaySetting(displaySettingData);
    return true;
}

bool CANViewForm::editFilterSettings()
{
    return BusViewController::editWithDialog<DialogCANMsgSoftFilter>(
        filterSetting, this, [](const DialogCANMsgSoftFilter &d) { return d.filterSetting; });
}

quint8 CANViewForm::delegateKind() const
{
    return ColorTextDelegate::KindCAN;
}

// ------------------------------------------------------------ hub

void CANViewForm::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    view->setDevices(DevStateList);
}

template <typename Msg>
void CANViewForm::acceptBatch(int DevHandle, char CANIndex, const QList<Msg> &list)
{
    if (!view->accepts(DevHandle, quint8(CANIndex)))
        return;
    emit gotNewData(DevHandle, quint8(CANIndex), list);
    const CAN_FILTER_SETTING &setting = filterSetting;
    view->recordBatch(
        list,
        [&setting](const Msg &m) {
            if constexpr (std::is_same<Msg, CAN_MSG>::value)
                return CANSoftFilter::filterCANMsg(setting, m);
            else
                return CANSoftFilter::filterCANFDMsg(setting, m);
        },
        [](const Msg &m, MSG_NUM &n) { countCANRecord(m, n); },
        [this](const QList<Msg> &shown) {
            if (UserModel *m = model())
                processThread->appendMsgList(m->formatterSnapshot(), shown);
        });
}

void CANViewForm::on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList)
{
    acceptBatch(DevHandle, CANIndex, CANFDMsgList);
}

void CANViewForm::on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList)
{
    acceptBatch(DevHandle, CANIndex, CANMsgList);
}

void CANViewForm::setViewFont(QFont font)
{
    view->setViewFont(font);
}

void CANViewForm::closeEvent(QCloseEvent *event)
{
    const bool first = !view->isShutDown();
    view->shutdown();
    if (first)
        emit windowClosed(markNum);
    event->accept();
}
