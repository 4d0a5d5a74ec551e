/*
 * Connects the CAN trace window to the shared view controller: the form supplies the record types,
 * model, filter, dialogs and trace readers and writers, and BusViewController and its helpers do
 * the common work. Live frames and frames of a loaded trace take the same path through
 * acceptBatch, which checks the channel, has the frames put in time order, offers them to the
 * auto-save, records them and passes those to be shown to processThread. Whether the device
 * supports CAN FD decides between CANFD_MSG and CAN_MSG throughout, so all places that make this
 * choice must agree.
 */
#include "canviewform.h"
#include "ui_canviewform.h"

#include "canfileconverter.h"
#include "canformatter.h"
#include "canrowframe.h"
#include "cansoftfilter.h"
#include "cantracewriters.h"
#include "canviewentry.h"
#include "colortextdelegate.h"
#include "dialogautosavecansetting.h"
#include "dialogcandisplaysetting.h"
#include "dialogcanmsgsoftfilter.h"
#include "fitcontents.h"
#include "logfile.h"
#include "prompter.h"
#include "threadautosavecan.h"
#include "threadprocesscanshowdata.h"
#include "usermodel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMetaMethod>
#include <QTimer>

#include <cstring>
#include <vector>

CANViewForm::CANViewForm(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CANViewForm)
    , markNum(MarkNum)
{
    ui->setupUi(this);
    processThread = new ThreadProcessCANShowData();

    view = new BusViewController(this, BusViewWidgets::ofForm(this), markNum, this);
    view->setLatestRows(processThread);
    // Read before the view starts, because createModel hands this setting to each new model.
    displaySettingData = readCANDisplaySetting();
    view->start(DevStateList);
    traceFiles = new BusViewTraceFiles(view, this, this, this);
    autoSaveSetting = new DialogAutoSaveCANSetting(this);
    view->enableAutoSave(autoSaveSetting,
                         AutoSaveRecorder::ofModel<ThreadAutoSaveCAN>(
                             [this] { return model(); },
                             [this](ThreadAutoSaveCAN *thread) {
                                 using FdList = QList<CANFD_MSG>;
                                 using List = QList<CAN_MSG>;
                                 // gotNewData is overloaded on the list type, so each overload is
                                 // connected to its counterpart in the thread. acceptBatch looks
                                 // at these connections to learn whether a recorder is listening.
                                 connect(this, qOverload<int, uint8_t, FdList>(&CANViewForm::gotNewData), thread,
                                         qOverload<int, uint8_t, FdList>(&ThreadAutoSaveCAN::on_gotNewData));
                                 connect(this, qOverload<int, uint8_t, List>(&CANViewForm::gotNewData), thread,
                                         qOverload<int, uint8_t, List>(&ThreadAutoSaveCAN::on_gotNewData));
                             }),
                         true);
    // The row is fetched when the menu asks for it, from the model in use at that time; without a
    // model it is empty.
    contextMenu = new BusViewContextMenu(
        ui->treeViewCAN, [this](int row) { return model() ? model()->getShowRowData(qulonglong(row)) : QStringList(); },
        this);
    contextMenu->addEntry(tr("添加到发送列表"), [this] { slotAddDataToSendList(); });
}

CANViewForm::~CANViewForm()
{
    // The view was given processThread and the form's widgets, so it is shut down while both still
    // exist.
    view->shutdown();
    delete processThread; // stops its loop and waits for it
    delete ui;
}

// The cast holds because createModel makes nothing but UserModel; a null model stays null.
UserModel *CANViewForm::model() const
{
    return static_cast<UserModel *>(view->model());
}

// Gives -1 both for a hidden column and when there is no model, so callers need one test only.
int CANViewForm::columnOf(int column) const
{
    // The model's titles come from the formatter in the current language;
    // the column is found by its place in the ShowMask, not by its title.
    return model() ? CANFormatter::columnIndex(model()->displaySetting().ShowMask, column) : -1;
}

// ------------------------------------------------------------ BusViewClient

ChannelEntries CANViewForm::entries(const QList<DEV_STATE> &devices) const
{
    return canViewEntries(devices);
}

// The size must be that of the record type which filterPass, traceLoader and acceptLoadedRecords
// choose from the same CANFDSupport field.
int CANViewForm::recordSizeFor(const DEV_STATE &device) const
{
    return device.CANFDSupport ? int(sizeof(CANFD_MSG)) : int(sizeof(CAN_MSG));
}

RecordTableModel *CANViewForm::createModel(const QString &fileName, const DEV_STATE &device)
{
    // The device column holds a device number ("0x" and eight hex digits),
    // as wide as the widest digits make it, whatever the language's title;
    // sized once the view shows the new model.
    QTimer::singleShot(0, this, [this] { fitDeviceColumn(); });
    return new UserModel(fileName, device, displaySettingData);
}

// Runs from a timer, so by then the column may be hidden or the tree without a model; in both
// cases nothing is resized.
void CANViewForm::fitDeviceColumn()
{
    const int column = columnOf(CANFormatter::ColDevice);
    if (column < 0 || !ui->treeViewCAN->model())
        return;
    // Sixteen samples, from "0x00000000" to "0xFFFFFFFF", each repeat one digit eight times. In a
    // proportional font any digit may be the widest, so all are measured.
    QStringList numbers;
    for (const QChar digit : QStringLiteral("0123456789ABCDEF"))
        numbers << QStringLiteral("0x") + QString(8, digit);
    FitContents::fitColumnTexts(ui->treeViewCAN, column, numbers);
}

// recordFilter works on a copy of filterSetting, so editing the filter later does not alter a pass
// already made.
ThreadSoftFilterMsg::RecordFilter CANViewForm::filterPass(const DEV_STATE &device) const
{
    return CANSoftFilter::recordFilter(filterSetting, device.CANFDSupport != 0);
}

// A cancelled dialog returns false before anything is written. An accepted setting is stored,
// whereas editFilterSettings keeps its result only in the form.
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

// ------------------------------------------------------------ trace files

QString CANViewForm::traceOpenFilter() const
{
    return tr("All Support Files(*.cdat *.blf *.csv *.asc *.txt *.can *.trc *.gz);;CAN raw data (*.cdat);;"
              "BLF Frame Logging Files(*.blf);;Comma separated value(*.csv);;Text file (*.txt);;"
              "ASCII File(*.asc);;CAN File(*.can);;PCAN-View Trace Data(*.trc);;gzip-compressed traces (*.gz);;Any file (*)");
}

QString CANViewForm::traceSaveFilter() const
{
    return tr("Comma separated value(*.csv);;Comma separated value, gzip (*.csv.gz);;BLF Frame Logging Files(*.blf);;"
              "Text (*.txt);;ASCII File(*.asc);;ASCII File, gzip (*.asc.gz);;"
              "CAN raw data (*.cdat);;Hyper Text Markup Language (*.html)");
}

QString CANViewForm::startBusFirstText() const
{
    return tr("请先启动CAN总线！");
}

namespace {

// CAN FD records of a converted trace as the view's records: as they are on
// a CAN FD device, converted to CAN_MSG on a classic one.
class LoadedRecords : public RecordSink<CANFD_MSG>
{
public:
    // The sink is held by reference and must outlive this object.
    LoadedRecords(TraceByteSink &out, bool canFD) : m_out(out), m_canFD(canFD) {}
    bool write(const CANFD_MSG *records, int count) override
    {
        // count is a number of records, not of bytes, in this branch and in the classic one.
        if (m_canFD)
            return m_out.write(reinterpret_cast<const char *>(records), count);
        m_classic.resize(size_t(count));
        for (int i = 0; i < count; ++i)
            m_classic[size_t(i)] = toCANMsg(records[i]);
        return m_out.write(reinterpret_cast<const char *>(m_classic.data()), count);
    }

private:
    TraceByteSink &m_out;
    bool m_canFD;
    // Kept between calls so that its memory is reused from one block of records to the next.
    std::vector<CAN_MSG> m_classic;
};

} // namespace

// The returned function captures the file name and the record type by value and nothing of the
// form, so it can run later without reaching back into the window or the device entry.
TraceLoader CANViewForm::traceLoader(const QString &fileName, const DEV_STATE &device) const
{
    const bool canFD = device.CANFDSupport != 0;
    return [fileName, canFD](TraceByteSink &sink, TraceProgress &progress) {
        LoadedRecords records(sink, canFD);
        // The frames keep their own time stamps.
        return CANFileConverter::readTrace(fileName, true, records, progress);
    };
}

// The bytes are read as the type the current device calls for, which has to be the type
// traceLoader wrote. From here on loaded frames are treated like live ones, filter and auto-save
// included.
void CANViewForm::acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count)
{
    if (view->currentDevState().CANFDSupport)
        acceptBatch(devHandle, char(channel), loadedRecordList<CANFD_MSG>(records, count));
    else
        acceptBatch(devHandle, char(channel), loadedRecordList<CAN_MSG>(records, count));
}

// The writer gets a snapshot of the formatter rather than the model itself. Without a model there
// is nothing to write and the result is null.
std::unique_ptr<TraceWriter> CANViewForm::traceWriter(TraceFormat format, const DEV_STATE &device) const
{
    UserModel *m = model();
    if (!m)
        return nullptr;
    return createCanTraceWriter(format, m->formatterSnapshot(), device.ModelName);
}

void CANViewForm::ActOpenData_triggered()
{
    traceFiles->ActOpenData_triggered();
}

void CANViewForm::ActSaveData_triggered()
{
    traceFiles->ActSaveData_triggered();
}

// ------------------------------------------------------------ hub

void CANViewForm::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    view->setDevices(DevStateList);
}

// One body serves both record types. The channel passed on is the one inTimeOrder reports for each
// batch, not CANIndex, which may stand for more than one channel.
template <typename Msg>
void CANViewForm::acceptBatch(int DevHandle, char CANIndex, const QList<Msg> &list)
{
    // CANIndex comes as a char, which may be signed; the cast restores 0..255, so -1 is looked up
    // as 255.
    if (!view->accepts(DevHandle, quint8(CANIndex)))
        return;
    // The list parameter is const, so inTimeOrder gets a copy to work on.
    QList<Msg> records = list;
    view->inTimeOrder(records, quint8(CANIndex), [this, DevHandle](quint8 channel, const RecordSpan<Msg> &batch) {
        // A list is made for the auto-save only while one takes it.
        if (isSignalConnected(QMetaMethod::fromSignal(qOverload<int, uint8_t, QList<Msg>>(&CANViewForm::gotNewData))))
            emit gotNewData(DevHandle, channel, batch.list());
        // The auto-save has already received the batch at this point, so the filter does not hold
        // back frames from it.
        const CAN_FILTER_SETTING &setting = filterSetting;
        view->recordBatch(
            batch,
            [&setting](const Msg &m) {
                // A compile-time choice: the branch not taken is dropped for each Msg, so neither
                // predicate has to accept the other record type.
                if constexpr (std::is_same<Msg, CAN_MSG>::value)
                    return CANSoftFilter::filterCANMsg(setting, m);
                else
                    return CANSoftFilter::filterCANFDMsg(setting, m);
            },
            [](const Msg &m, MSG_NUM &n) { countCANRecord(m, n); },
            [this](const QList<Msg> &shown) {
                // A formatter snapshot travels with the frames, so processThread need not ask the
                // model for it.
                if (UserModel *m = model())
                    processThread->appendMsgList(m->formatterSnapshot(), shown);
            });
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
    // Must be read before shutdown(), which changes the answer. That way windowClosed is emitted
    // once, even if the window is closed again.
    const bool first = !view->isShutDown();
    view->shutdown();
    if (first)
        emit windowClosed(markNum);
    event->accept();
}

// ------------------------------------------------------------ context menu

void CANViewForm::setContextMenuHook(MenuHook hook)
{
    // The hook is set on the class, not on this form's menu, so it is shared by the other menus of
    // that class.
    BusViewContextMenu::setHook(std::move(hook));
}

void CANViewForm::on_treeViewCAN_customContextMenuRequested(QPoint pos)
{
    contextMenu->popup(pos);
}

void CANViewForm::slotAddDataToSendList()
{
    UserModel *m = model();
    // The row is the one the menu was opened on, as kept by contextMenu, and not the current
    // selection.
    const QModelIndex menuIndex = contextMenu->index();
    if (!m || !menuIndex.isValid())
        return;
    const QStringList cells = m->getShowRowData(qulonglong(menuIndex.row()));
    const CAN_DISPLAY_SETTING &setting = m->displaySetting();
    const DEV_STATE &dev = view->currentDevState();
    int handle = 0;
    // Starts as ALL_CHANNELS in case currentChannel sets nothing. The signal takes its device from
    // dev, so handle only receives the other output.
    quint8 channel = ALL_CHANNELS;
    view->currentChannel(&handle, &channel);
    // A row whose cells do not make a frame (a length past a classic
    // frame's on a classic device, a cell that does not read) is refused
    // with its cell; nothing goes to the send list.
    QString problem;
    // The device type also sets the limits: a length cell of 12 makes a CAN FD frame but is
    // refused for a classic one, which ends at 8.
    if (dev.CANFDSupport) {
        const CANFD_MSG frame = CANRowFrame::toCanFd(cells, setting.ShowMask, setting.DataShowFormat, &problem);
        // The problem text is the only sign of failure. A refused frame is all zero and would
        // otherwise pass for a valid frame with identifier 0.
        if (problem.isEmpty()) {
            emit addMsgToSendList(dev.DevHandle, char(channel), frame);
            return;
        }
    } else {
        const CAN_MSG frame = CANRowFrame::toCan(cells, setting.ShowMask, setting.DataShowFormat, &problem);
        if (problem.isEmpty()) {
            emit addMsgToSendList(dev.DevHandle, char(channel), frame);
            return;
        }
    }
    qCWarning(logSend).noquote() << "trace row refused for the send list:" << problem;
    // The view's own word for a warning.
    Prompter::warning(this, QCoreApplication::translate("BusViewController", "警告"), problem);
}
