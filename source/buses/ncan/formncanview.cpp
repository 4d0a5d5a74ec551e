#include "formncanview.h"

#include "ui_formncanview.h"

#include "ncanentries.h"
#include "dialogncandisplaysetting.h"
#include "ncanformatter.h"
#include "ncanusermodel.h"
#include "threadprocessncanshowdata.h"
#include "colortextdelegate.h"
#include "prompter.h"
#include "ucandat.h"

#include <QAction>
#include <QCloseEvent>
#include <QTreeView>

#include <cstring>

namespace {

// Records are written in chunks of this many.
const int kWriteChunk = 1000;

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
    : QWidget(parent)
    , ui(new Ui::FormNCANView)
    , MarkNum(MarkNum)
{
    ui->setupUi(this);
    displaySettingData = BusDisplaySetting::read(QString::fromLatin1(kSettingsGroup));
    m_showThread = new ThreadProcessNCANShowData();
    view = new BusViewController(this, BusViewWidgets::ofForm(this), MarkNum, this);
    view->setLatestRows(m_showThread);
    view->setWriteChunk(kWriteChunk);
    view->filterAction()->setVisible(false);
    // Auto-save has no NCAN writer yet: the switch is not offered.
    if (view->autoSaveAction())
        view->autoSaveAction()->setVisible(false);
    view->start(DevStateList);
    m_traceFiles = new BusViewTraceFiles(view, this, this, this);
    m_contextMenu = new BusViewContextMenu(
        ui->treeView, [this](int row) { return model() ? model()->getShowRowData(row) : QStringList(); }, this);
    m_contextMenu->addEntry(tr("显示原始数据"), [this] { showRawData(); });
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

QString FormNCANView::rawDataMessage(int row) const
{
    NCANUserModel *m = model();
    return tr("原始数据：") + (m ? m->getRawData(row) : QString());
}

void FormNCANView::showRawData()
{
    Prompter::information(this, tr("消息"), rawDataMessage(m_contextMenu->index().row()));
}

// ------------------------------------------------------------ BusViewClient

QStringList FormNCANView::entryTexts(const QList<DEV_STATE> &devices) const
{
    return ncanViewEntries(devices);
}

bool FormNCANView::parseEntryText(const QString &text, int *handle, quint8 *channel) const
{
    return parseNcanEntryText(text, handle, channel);
}

int FormNCANView::recordSizeFor(const DEV_STATE &) const
{
    return UcanRecord::kRecordSize;
}

RecordTableModel *FormNCANView::createModel(const QString &fileName, const DEV_STATE &device)
{
    return new NCANUserModel(fileName, device, displaySettingData);
}

ThreadSoftFilterMsg::RecordFilter FormNCANView::filterPass(const DEV_STATE &) const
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

bool FormNCANView::editFilterSettings()
{
    return false;
}

quint8 FormNCANView::delegateKind() const
{
    return ColorTextDelegate::KindNCAN;
}

// ------------------------------------------------------------ trace files

QString FormNCANView::traceOpenFilter() const
{
    return tr("Comma separated value(*.csv);;Text (*.txt);;NCAN Data (*.ncandat);;Any file (*)");
}

QString FormNCANView::traceSaveFilter() const
{
    return tr("Comma separated value(*.csv);;Text (*.txt);;NCAN Data (*.ncandat)");
}

QString FormNCANView::traceSaveTitle() const
{
    return tr("保存文件");
}

QString FormNCANView::startBusFirstText() const
{
    return tr("请先启动NCAN总线！");
}

TraceFormat FormNCANView::traceFormatOf(const QString &fileName) const
{
    return UcanDat::formatOf(fileName, UcanDat::Kind::Ncan);
}

TraceLoader FormNCANView::traceLoader(const QString &fileName, const DEV_STATE &) const
{
    return [fileName](TraceByteSink &sink, TraceProgress &progress) {
        return UcanDat::readFile(
            fileName, [&sink](const char *records, int count) { return sink.write(records, count); }, &progress,
            UcanDat::Kind::Ncan);
    };
}

void FormNCANView::acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count)
{
    on_gotNewData(devHandle, char(channel), loadedRecordList<UCAN_RAW_MSG>(records, count));
}

std::unique_ptr<TraceWriter> FormNCANView::traceWriter(TraceFormat format, const DEV_STATE &device) const
{
    NCANUserModel *m = model();
    if (!m)
        return nullptr;
    switch (format) {
    case TraceFormat::Csv:
    case TraceFormat::Txt:
        return UcanDat::createListWriter(m->formatterSnapshot());
    case TraceFormat::Raw:
        return std::make_unique<RawRecordWriter>(UcanDat::rawHeader(device.ModelName, UcanDat::Kind::Ncan), UcanRecord::kRecordSize);
    default:
        return nullptr;
    }
}

// ------------------------------------------------------------ hub

void FormNCANView::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    view->setDevices(DevStateList);
}

void FormNCANView::on_gotNewData(int DevHandle, char Index, QList<UCAN_RAW_MSG> MsgList)
{
    if (!view->accepts(DevHandle, quint8(Index)))
        return;
    // An all-channels entry takes only the device's NCAN channels (UART-CAN
    // and EUCAN channels deliver the same record kind). Records loaded from a
    // file into such an entry come as channel 255.
    if (quint8(Index) != ALL_CHANNELS && !isNcanChannel(view->currentDevState(), quint8(Index)))
        return;
    view->recordBatch(
        MsgList, [](const UCAN_RAW_MSG &) { return true; }, [](const UCAN_RAW_MSG &m, MSG_NUM &n) { countRecord(m, n); },
        [this](const QList<UCAN_RAW_MSG> &shown) { m_showThread->addRawMsgList(model(), shown); });
}

void FormNCANView::on_treeView_customContextMenuRequested(QPoint pos)
{
    m_contextMenu->popup(pos);
}

void FormNCANView::closeEvent(QCloseEvent *event)
{
    const bool first = !view->isShutDown();
    view->shutdown();
    if (first)
        emit windowClosed(MarkNum);
    event->accept();
}
