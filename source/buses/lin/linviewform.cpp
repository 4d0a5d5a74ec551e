#include "linviewform.h"

#include "dialogautosavelinsetting.h"
#include "threadautosavelin.h"
#include "ui_linviewform.h"

#include "colortextdelegate.h"
#include "dialoglindisplaysetting.h"
#include "dialoglinmsgsoftfilter.h"
#include "linrecord.h"
#include "linusermodel.h"
#include "lintracewriters.h"
#include "linfileconverter.h"
#include "linviewentry.h"
#include "threadprocesslinshowdata.h"

#include <QCloseEvent>

namespace {
// Frames are written in chunks of this many records.
const int kWriteChunk = 1000;
} // namespace

LINViewForm::LINViewForm(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::LINViewForm)
    , MarkNum(MarkNum)
{
    ui->setupUi(this);
    processThread = new ThreadProcessLINShowData();

    view = new BusViewController(this, BusViewWidgets::ofForm(this), MarkNum, this);
    view->setLatestRows(processThread);
    view->setWriteChunk(kWriteChunk);
    displaySettingData = readLINDisplaySetting();
    view->start(DevStateList);
    m_traceFiles = new BusViewTraceFiles(view, this, this, this);
    m_autoSaveSetting = new DialogAutoSaveLINSetting(this);
    view->enableAutoSave(this);
    m_contextMenu = new BusViewContextMenu(
        ui->treeViewLIN, [this](int row) { return model() ? model()->getShownRowData(row) : QStringList(); }, this);
    m_contextMenu->addEntry(tr("添加到发送列表"), [this] { slotAddDataToSendList(); });
}

LINViewForm::~LINViewForm()
{
    // The update-table worker stops before the models and files go.
    view->shutdown();
    delete processThread;
    delete ui;
}

LINUserModel *LINViewForm::model() const
{
    return static_cast<LINUserModel *>(view->model());
}

quint8 LINViewForm::masterChannels(const QList<DEV_STATE> &devices, int devHandle)
{
    for (const DEV_STATE &dev : devices) {
        if (dev.DevHandle != devHandle)
            continue;
        quint8 mask = 0;
        for (int ch = 0; ch < LIN_PORT_CHANNELS; ++ch) {
            if (dev.LINConfig[ch].MasterMode)
                mask |= quint8(1u << ch);
        }
        return mask;
    }
    return 0;
}

// ------------------------------------------------------------ BusViewClient

QStringList LINViewForm::entryTexts(const QList<DEV_STATE> &devices) const
{
    return linViewEntries(devices);
}

bool LINViewForm::parseEntryText(const QString &text, int *handle, quint8 *channel) const
{
    return parseLINEntryText(text, handle, channel);
}

int LINViewForm::recordSizeFor(const DEV_STATE &) const
{
    return int(sizeof(LIN_EX_MSG));
}

RecordTableModel *LINViewForm::createModel(const QString &fileName, const DEV_STATE &device)
{
    return new LINUserModel(fileName, device, displaySettingData);
}

ThreadSoftFilterMsg::RecordFilter LINViewForm::filterPass(const DEV_STATE &device) const
{
    return LINSoftFilter::recordFilter(filterSettingData, masterChannels({device}, device.DevHandle),
                                       displaySettingData.ShowErrFrame);
}

bool LINViewForm::editDisplaySettings()
{
    if (!BusViewController::editWithDialog<DialogLINDisplaySetting>(
            displaySettingData, this, [](const DialogLINDisplaySetting &d) { return d.DisplaySetting; }))
        return false;
    writeLINDisplaySetting(displaySettingData);
    return true;
}

bool LINViewForm::editFilterSettings()
{
    return BusViewController::editWithDialog<DialogLINMsgSoftFilter>(
        filterSettingData, this, [](const DialogLINMsgSoftFilter &d) { return d.FilterSetting; });
}

quint8 LINViewForm::delegateKind() const
{
    return ColorTextDelegate::KindLIN;
}

// ------------------------------------------------------------ trace files

QString LINViewForm::traceOpenFilter() const
{
    return tr("All Support Files(*.ldat *.blf *.csv *.asc *.txt *.ltrc *.linlist *.gz);;LIN raw data (*.ldat);;"
              "BLF Frame Logging Files(*.blf);;Comma separated value(*.csv);;Text file (*.txt);;"
              "ASCII File(*.asc);;LIN Trace(*.ltrc);;LIN List File(*.linlist);;gzip-compressed traces (*.gz);;Any file (*)");
}

QString LINViewForm::traceSaveFilter() const
{
    return tr("Comma separated value(*.csv);;Comma separated value, gzip (*.csv.gz);;BLF Frame Logging Files(*.blf);;"
              "Text (*.txt);;ASCII File(*.asc);;ASCII File, gzip (*.asc.gz);;"
              "LIN raw data (*.ldat);;Hyper Text Markup Language (*.html)");
}

QString LINViewForm::startBusFirstText() const
{
    return tr("请先启动LIN总线！");
}

namespace {
// LIN records of a trace as the view's records, byte for byte.
class LoadedLinRecords : public RecordSink<LIN_EX_MSG>
{
public:
    explicit LoadedLinRecords(TraceByteSink &out) : m_out(out) {}
    bool write(const LIN_EX_MSG *records, int count) override
    {
        return m_out.write(reinterpret_cast<const char *>(records), count);
    }

private:
    TraceByteSink &m_out;
};
} // namespace

TraceLoader LINViewForm::traceLoader(const QString &fileName, const DEV_STATE &) const
{
    return [fileName](TraceByteSink &sink, TraceProgress &progress) {
        LoadedLinRecords records(sink);
        // The frames keep their own time stamps.
        return LINFileConverter::readTrace(fileName, true, records, progress);
    };
}

void LINViewForm::acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count)
{
    on_gotNewData(devHandle, char(channel), loadedRecordList<LIN_EX_MSG>(records, count));
}

std::unique_ptr<TraceWriter> LINViewForm::traceWriter(TraceFormat format, const DEV_STATE &device) const
{
    LINUserModel *m = model();
    if (!m)
        return nullptr;
    return createLinTraceWriter(format, m->formatterSnapshot(), device.ModelName);
}

// ------------------------------------------------------------ auto-save

bool LINViewForm::editAutoSaveSetting(AUTO_SAVE_SETTING *setting)
{
    if (BusViewController::runDialog(m_autoSaveSetting) != QDialog::Accepted)
        return false;
    *setting = m_autoSaveSetting->AutoSaveSetting;
    return setting->AutoSaveFlag;
}

ThreadAutoSave *LINViewForm::createAutoSaveThread(const AUTO_SAVE_SETTING &setting)
{
    LINUserModel *m = model();
    int handle = 0;
    quint8 channel = ALL_CHANNELS;
    if (!m || !parseEntryText(view->currentEntry(), &handle, &channel))
        return nullptr;
    auto *thread = new ThreadAutoSaveLIN(view->currentDevState(), channel, setting, m->formatterSnapshot());
    connect(this, &LINViewForm::gotNewData, thread, &ThreadAutoSaveLIN::on_gotNewData);
    return thread;
}

void LINViewForm::updateAutoSaveThread(ThreadAutoSave *thread)
{
    LINUserModel *m = model();
    int handle = 0;
    quint8 channel = ALL_CHANNELS;
    if (!m || !parseEntryText(view->currentEntry(), &handle, &channel))
        return;
    static_cast<ThreadAutoSaveLIN *>(thread)->setDevChannel(view->currentDevState(), channel,
                                                           m->formatterSnapshot());
}

void LINViewForm::ActOpenData_triggered()
{
    m_traceFiles->ActOpenData_triggered();
}

void LINViewForm::ActSaveData_triggered()
{
    m_traceFiles->ActSaveData_triggered();
}

void LINViewForm::saveLINDataToBLF(QString fileName)
{
    m_traceFiles->saveTo(fileName);
}

// ------------------------------------------------------------ context menu

void LINViewForm::on_treeViewLIN_customContextMenuRequested(QPoint pos)
{
    m_contextMenu->popup(pos);
}

void LINViewForm::slotTreeMenuCopy()
{
    m_contextMenu->copyCell();
}

void LINViewForm::slotTreeMenuCopyRow()
{
    m_contextMenu->copyRow();
}

void LINViewForm::slotAddDataToSendList()
{
    LINUserModel *m = model();
    const QModelIndex index = m_contextMenu->index();
    LIN_EX_MSG msg;
    if (!m || !index.isValid() || !m->getShownMsg(index.row(), &msg))
        return;
    int handle = 0;
    quint8 channel = ALL_CHANNELS;
    parseEntryText(view->currentEntry(), &handle, &channel);
    if (channel == ALL_CHANNELS)
        channel = LinRecord::channelOf(msg);
    emit addMsgToSendList(view->currentDevState().DevHandle, char(channel), msg);
}

// ------------------------------------------------------------ hub

void LINViewForm::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    view->setDevices(DevStateList);
}

void LINViewForm::on_DevStateChanged(DEV_STATE DevState)
{
    view->updateDevice(DevState);
}

void LINViewForm::on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList)
{
    if (!view->accepts(DevHandle, quint8(LINIndex)))
        return;
    emit gotNewData(DevHandle, quint8(LINIndex), MsgList);
    const LIN_FILTER_SETTING &filter = filterSettingData;
    const quint8 masters = masterChannels(view->devices(), DevHandle);
    const bool showErrors = displaySettingData.ShowErrFrame;
    view->recordBatch(
        MsgList, [&filter](const LIN_EX_MSG &m) { return LINSoftFilter::filterLINMsg(filter, m); },
        [masters, showErrors](const LIN_EX_MSG &m, MSG_NUM &n) { LinRecord::count(m, n, masters, showErrors); },
        [this](const QList<LIN_EX_MSG> &shown) {
            if (LINUserModel *m = model())
                processThread->addShowMsg(m->formatterSnapshot(), shown);
        });
}

void LINViewForm::setViewFont(QFont font)
{
    view->setViewFont(font);
}

void LINViewForm::closeEvent(QCloseEvent *event)
{
    const bool first = !view->isShutDown();
    view->shutdown();
    if (first)
        emit windowClosed(MarkNum);
    event->accept();
}
