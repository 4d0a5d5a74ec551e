/*
 * Joins the shared trace-view controller to what is particular to LIN: entries, records, model,
 * filter and trace files. Live frames and frames loaded from a file both enter through
 * on_gotNewData, which checks that the view accepts them, passes them on to listeners, then has
 * the controller filter, count and record them before the shown ones go to the update-table
 * worker. The display and filter settings held here are read by the model factory, the filter and
 * the counting. The controller has to be shut down before the worker and the widgets are deleted.
 */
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
#include "lintracereaders.h"
#include "linviewentry.h"
#include "threadprocesslinshowdata.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QMetaMethod>

#include <array>
#include <vector>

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
    // Loaded before start(), because createModel() and filterPass() read these settings once the
    // controller asks for a model or a filter.
    displaySettingData = readLINDisplaySetting();
    view->start(DevStateList);
    m_traceFiles = new BusViewTraceFiles(view, this, this, this);
    m_autoSaveSetting = new DialogAutoSaveLINSetting(this);
    view->enableAutoSave(m_autoSaveSetting,
                         AutoSaveRecorder::ofModel<ThreadAutoSaveLIN>(
                             [this] { return model(); },
                             [this](ThreadAutoSaveLIN *thread) {
                                 // While this connection exists, on_gotNewData finds gotNewData
                                 // connected and builds a list for the recorder.
                                 connect(this, &LINViewForm::gotNewData, thread, &ThreadAutoSaveLIN::on_gotNewData);
                             }),
                         true);
    m_contextMenu = new BusViewContextMenu(
        ui->treeViewLIN, [this](int row) { return model() ? model()->getShownRowData(row) : QStringList(); }, this);
    m_contextMenu->addEntry(tr("添加到发送列表"), [this] { slotAddDataToSendList(); });
}

LINViewForm::~LINViewForm()
{
    // The update-table worker stops before the models and files go.
    view->shutdown();
    // The worker was created without a parent, so nothing else deletes it.
    delete processThread;
    delete ui;
}

LINUserModel *LINViewForm::model() const
{
    // The static cast holds because createModel() makes nothing but LINUserModel; the result may
    // be null, which callers check.
    return static_cast<LINUserModel *>(view->model());
}

quint8 LINViewForm::masterChannels(const QList<DEV_STATE> &devices, int devHandle)
{
    for (const DEV_STATE &dev : devices) {
        if (dev.DevHandle != devHandle)
            continue;
        quint8 mask = 0;
        // Looks at the configured mode alone, whether or not a channel is started. Masters on
        // channels 0 and 2 give 1 | 4 = 5. An unknown handle ends in 0, the same as a device
        // without masters.
        for (int ch = 0; ch < LIN_PORT_CHANNELS; ++ch) {
            if (dev.LINConfig[ch].MasterMode)
                mask |= quint8(1u << ch);
        }
        return mask;
    }
    return 0;
}

// ------------------------------------------------------------ BusViewClient

ChannelEntries LINViewForm::entries(const QList<DEV_STATE> &devices) const
{
    return linViewEntries(devices);
}

int LINViewForm::recordSizeFor(const DEV_STATE &) const
{
    // Records are handled as the raw bytes of this struct, here and in the trace loader, so the
    // two must keep using the same type.
    return int(sizeof(LIN_EX_MSG));
}

RecordTableModel *LINViewForm::createModel(const QString &fileName, const DEV_STATE &device)
{
    return new LINUserModel(fileName, device, displaySettingData);
}

ThreadSoftFilterMsg::RecordFilter LINViewForm::filterPass(const DEV_STATE &device) const
{
    // Wrapping the device in a list of its own makes the mask follow the modes in the record
    // passed in, not those in the view's current list.
    return LINSoftFilter::recordFilter(filterSettingData, masterChannels({device}, device.DevHandle),
                                       displaySettingData.ShowErrFrame);
}

bool LINViewForm::editDisplaySettings()
{
    if (!BusViewController::editWithDialog<DialogLINDisplaySetting>(
            displaySettingData, this, [](const DialogLINDisplaySetting &d) { return d.DisplaySetting; }))
        return false;
    // Reached only when the dialog call reports true, so a rejected edit leaves the stored
    // settings alone.
    writeLINDisplaySetting(displaySettingData);
    return true;
}

bool LINViewForm::editFilterSettings()
{
    // Unlike the display settings, the filter is kept in this form only and is not written out
    // here.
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
// LIN records of a trace as the view's records. A V2.0 display list gives
// each frame its time of day (the list's start time is the first one): its
// frames are moved onto the channel's time base, so that start time + frame
// time is that time of day on the channel's start day (the next day when
// the list starts earlier in the day than the channel did). Every other
// trace keeps its times byte for byte.
class LoadedLinRecords : public RecordSink<LIN_EX_MSG>
{
public:
    LoadedLinRecords(TraceByteSink &out, const qint64 *listStart, const std::array<qint64, 8> &channelStart)
        : m_out(out)
        , m_listStart(listStart)
        , m_channelStart(channelStart)
    {
    }
    bool write(const LIN_EX_MSG *records, int count) override
    {
        // The start time is read through a pointer on each write because the reader sets it after
        // this sink has been built. It must be set before the first frames arrive; while it is
        // negative, records pass through unchanged.
        if (*m_listStart < 0)
            return m_out.write(reinterpret_cast<const char *>(records), count);
        // The incoming records are const, so the times are changed in a copy whose storage is
        // reused from one call to the next.
        m_buffer.assign(records, records + count);
        for (LIN_EX_MSG &m : m_buffer) {
            // The mask keeps the index inside the 8-entry arrays.
            const int ch = LinRecord::channelOf(m) & 7;
            const qint64 start = m_channelStart[size_t(ch)];
            if (start <= 0)
                continue; // no time base to move onto
            // The offset is fixed by the channel's first frame and then kept, so the spacing
            // between frames survives. Working it out per frame could push a single frame that
            // lies just before the start a whole day ahead.
            if (!m_offsetKnown[ch]) {
                m_offset[ch] = offsetFor(start, qint64(LinRecord::timeOf(m)));
                m_offsetKnown[ch] = true;
            }
            const qint64 t = qint64(LinRecord::timeOf(m)) + m_offset[ch];
            // A later frame that falls before the channel's start would get a negative time and is
            // held at 0; the upper bound keeps the value within 40 bits.
            setRecordTime(m, quint64(qBound<qint64>(0, t, kMaxTime)));
        }
        return m_out.write(reinterpret_cast<const char *>(m_buffer.data()), count);
    }

private:
    static constexpr qint64 kMaxTime = (qint64(1) << 40) - 1; // 40-bit frame times
    // start + t + offset is the time of day t on the start's day, or on the
    // next day when that lies before the start.
    static qint64 offsetFor(qint64 start, qint64 timeOfDay)
    {
        // Times are in milliseconds and days are local. With a start at 10:00:00 and a first frame
        // at 10:00:05, the offset is -36,000,000 and the frame lands at 36,005,000 - 36,000,000 =
        // 5,000. A first frame at 09:00:00 lies before the start, so the next midnight is used:
        // the offset is 50,400,000 and the frame lands at 82,800,000, 23 hours after the start (on
        // a day without a clock change).
        QDate day = QDateTime::fromMSecsSinceEpoch(start).date();
        qint64 midnight = QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch();
        if (midnight + timeOfDay < start)
            midnight = QDateTime(day.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
        return midnight - start;
    }

    TraceByteSink &m_out;
    const qint64 *m_listStart;
    const std::array<qint64, 8> m_channelStart;
    std::vector<LIN_EX_MSG> m_buffer;
    qint64 m_offset[8] = {};
    bool m_offsetKnown[8] = {};
};
} // namespace

TraceLoader LINViewForm::traceLoader(const QString &fileName, const DEV_STATE &device) const
{
    // The start times are copied by value, so the returned loader refers to neither the form nor
    // the device record and can outlive this call.
    std::array<qint64, 8> starts{};
    for (int ch = 0; ch < 8; ++ch)
        starts[size_t(ch)] = device.LINStartTime[ch];
    return [fileName, starts](TraceByteSink &sink, TraceProgress &progress) {
        // Declared before the sink that keeps its address, and filled by the reader through
        // extras.startTime.
        qint64 listStart = -1; // set by a V2.0 display list whose rows carry times of day
        LoadedLinRecords records(sink, &listStart, starts);
        LINFileConverter::Extras extras;
        extras.startTime = &listStart;
        // The frames keep their own time stamps.
        return LINFileConverter::readTrace(fileName, true, records, progress, extras);
    };
}

void LINViewForm::acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count)
{
    // Loaded frames take the same path as live ones, so they are filtered, counted and announced
    // alike.
    on_gotNewData(devHandle, char(channel), loadedRecordList<LIN_EX_MSG>(records, count));
}

std::unique_ptr<TraceWriter> LINViewForm::traceWriter(TraceFormat format, const DEV_STATE &device) const
{
    LINUserModel *m = model();
    if (!m)
        return nullptr;
    // The writer gets the immutable formatter snapshot, not the model, so it does not depend on
    // the model staying alive.
    return createLinTraceWriter(format, m->formatterSnapshot(), device.ModelName);
}

void LINViewForm::ActOpenData_triggered()
{
    m_traceFiles->ActOpenData_triggered();
}

void LINViewForm::ActSaveData_triggered()
{
    m_traceFiles->ActSaveData_triggered();
}

// ------------------------------------------------------------ context menu

void LINViewForm::on_treeViewLIN_customContextMenuRequested(QPoint pos)
{
    m_contextMenu->popup(pos);
}

void LINViewForm::slotAddDataToSendList()
{
    LINUserModel *m = model();
    const QModelIndex index = m_contextMenu->index();
    LIN_EX_MSG msg;
    // The model may have changed since the menu was opened, so the row is fetched again and a
    // failed lookup sends nothing.
    if (!m || !index.isValid() || !m->getShownMsg(index.row(), &msg))
        return;
    int handle = 0;
    quint8 channel = ALL_CHANNELS;
    view->currentChannel(&handle, &channel);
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
    // Frames of a device or channel the view does not show stop here, before any listener sees
    // them.
    if (!view->accepts(DevHandle, quint8(LINIndex)))
        return;
    view->inTimeOrder(MsgList, quint8(LINIndex), [this, DevHandle](quint8 channel, const RecordSpan<LIN_EX_MSG> &batch) {
        // A list is made for the auto-save only while one takes it.
        if (isSignalConnected(QMetaMethod::fromSignal(&LINViewForm::gotNewData)))
            emit gotNewData(DevHandle, channel, batch.list());
        const LIN_FILTER_SETTING &filter = filterSettingData;
        // Read anew for each batch, so a changed master mode counts from the next batch on. The
        // mask is captured by value, the filter by reference.
        const quint8 masters = masterChannels(view->devices(), DevHandle);
        const bool showErrors = displaySettingData.ShowErrFrame;
        view->recordBatch(
            batch, [&filter](const LIN_EX_MSG &m) { return LINSoftFilter::filterLINMsg(filter, m); },
            [masters, showErrors](const LIN_EX_MSG &m, MSG_NUM &n) { LinRecord::count(m, n, masters, showErrors); },
            [this](const QList<LIN_EX_MSG> &shown) {
                // Without a model there is no formatter, so the rows are not handed to the worker.
                if (LINUserModel *m = model())
                    processThread->addShowMsg(m->formatterSnapshot(), shown);
            });
    });
}

void LINViewForm::setViewFont(QFont font)
{
    view->setViewFont(font);
}

void LINViewForm::closeEvent(QCloseEvent *event)
{
    // Read before shutdown() changes it, so a repeated close does not emit windowClosed again. The
    // destructor calls shutdown() once more, so that call has to stand being repeated.
    const bool first = !view->isShutDown();
    view->shutdown();
    if (first)
        emit windowClosed(MarkNum);
    event->accept();
}
