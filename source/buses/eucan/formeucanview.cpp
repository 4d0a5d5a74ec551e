#include "formeucanview.h"

#include "ui_formeucanview.h"

#include "eucanentries.h"
#include "eucanusermodel.h"
#include "prompter.h"
#include "ucandat.h"

#include <QAction>
#include <QCloseEvent>
#include <QTreeView>

#include <cstring>

namespace {

// Records are written in chunks of this many.
const int kWriteChunk = 1000;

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
    : QWidget(parent)
    , ui(new Ui::FormEUCANView)
    , MarkNum(MarkNum)
{
    ui->setupUi(this);
    ui->tableWidget->hide();
    displaySettingData = BusDisplaySetting::read(QString::fromLatin1(kSettingsGroup));
    view = new BusViewController(this, BusViewWidgets::ofForm(this), MarkNum, this);
    view->setWriteChunk(kWriteChunk);
    view->updateAction()->setVisible(false);
    view->filterAction()->setVisible(false);
    view->displaySettingAction()->setVisible(false);
    // Auto-save has no EUCAN writer yet: the switch is not offered.
    if (view->autoSaveAction())
        view->autoSaveAction()->setVisible(false);
    view->start(DevStateList);
    m_traceFiles = new BusViewTraceFiles(view, this, this, this);
    m_contextMenu = new BusViewContextMenu(
        ui->treeView, [this](int row) { return model() ? model()->getShowRowData(row) : QStringList(); }, this);
    m_contextMenu->addEntry(tr("显示原始数据"), [this] { showRawData(); });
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

QString FormEUCANView::rawDataMessage(int row) const
{
    EUCANUserModel *m = model();
    return tr("原始数据：") + (m ? m->getRawData(row) : QString());
}

void FormEUCANView::showRawData()
{
    Prompter::information(this, tr("消息"), rawDataMessage(m_contextMenu->index().row()));
}

// ------------------------------------------------------------ BusViewClient

QStringList FormEUCANView::entryTexts(const QList<DEV_STATE> &devices) const
{
    return eucanViewEntries(devices);
}

bool FormEUCANView::parseEntryText(const QString &text, int *handle, quint8 *channel) const
{
    return parseEucanEntryText(text, handle, channel);
}

int FormEUCANView::recordSizeFor(const DEV_STATE &) const
{
    return UcanRecord::kRecordSize;
}

RecordTableModel *FormEUCANView::createModel(const QString &fileName, const DEV_STATE &device)
{
    return new EUCANUserModel(fileName, device, displaySettingData);
}

ThreadSoftFilterMsg::RecordFilter FormEUCANView::filterPass(const DEV_STATE &) const
{
    // The view offers no filter; a pass would keep every record.
    return [](const char *in, int n, char *out, MSG_NUM &num) {
        for (int i = 0; i < n; ++i) {
            UCAN_RAW_MSG m;
            std::memcpy(&m, in + qint64(i) * UcanRecord::kRecordSize, sizeof m);
            countRecord(m, num);
        }
        std::memcpy(out, in, size_t(n) * UcanRecord::kRecordSize);
        return n;
    };
}

bool FormEUCANView::editDisplaySettings()
{
    return false;
}

bool FormEUCANView::editFilterSettings()
{
    return false;
}

quint8 FormEUCANView::delegateKind() const
{
    return 0;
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

QString FormEUCANView::traceSaveTitle() const
{
    return tr("保存文件");
}

QString FormEUCANView::startBusFirstText() const
{
    return tr("请先启动EUCAN总线！");
}

TraceFormat FormEUCANView::traceFormatOf(const QString &fileName) const
{
    return UcanDat::formatOf(fileName);
}

TraceLoader FormEUCANView::traceLoader(const QString &fileName, const DEV_STATE &) const
{
    return [fileName](TraceByteSink &sink, TraceProgress &progress) {
        return UcanDat::readFile(
            fileName, [&sink](const char *records, int count) { return sink.write(records, count); }, &progress);
    };
}

void FormEUCANView::acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count)
{
    on_gotNewData(devHandle, char(channel), loadedRecordList<UCAN_RAW_MSG>(records, count));
}

std::unique_ptr<TraceWriter> FormEUCANView::traceWriter(TraceFormat format, const DEV_STATE &device) const
{
    EUCANUserModel *m = model();
    if (!m)
        return nullptr;
    switch (format) {
    case TraceFormat::Csv:
    case TraceFormat::Txt:
        return UcanDat::createListWriter(m->formatterSnapshot());
    case TraceFormat::Raw:
        return std::make_unique<RawRecordWriter>(UcanDat::rawHeader(device.ModelName), UcanRecord::kRecordSize);
    default:
        return nullptr;
    }
}

// ------------------------------------------------------------ hub

void FormEUCANView::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    view->setDevices(DevStateList);
}

void FormEUCANView::on_gotNewData(int DevHandle, char Index, QList<UCAN_RAW_MSG> MsgList)
{
    if (!view->accepts(DevHandle, quint8(Index)))
        return;
    // An all-channels entry takes only the device's EUCAN channels (UART-CAN
    // and NCAN channels deliver the same record kind). Records loaded from a
    // file into such an entry come as channel 255.
    if (quint8(Index) != ALL_CHANNELS && !isEucanChannel(view->currentDevState(), quint8(Index)))
        return;
    view->recordBatch(
        MsgList, [](const UCAN_RAW_MSG &) { return true; }, [](const UCAN_RAW_MSG &m, MSG_NUM &n) { countRecord(m, n); },
        [](const QList<UCAN_RAW_MSG> &) {});
}

void FormEUCANView::on_treeView_customContextMenuRequested(QPoint pos)
{
    m_contextMenu->popup(pos);
}

void FormEUCANView::closeEvent(QCloseEvent *event)
{
    const bool first = !view->isShutDown();
    view->shutdown();
    if (first)
        emit windowClosed(MarkNum);
    event->accept();
}
