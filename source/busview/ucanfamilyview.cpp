#include "ucanfamilyview.h"

#include "busviewautosave.h"
#include "dialogautosavesetting.h"
#include "prompter.h"
#include "threadautosaveucanfamily.h"

#include <QAction>
#include <QCloseEvent>
#include <QMetaMethod>
#include <QTreeView>

#include <cstring>

namespace {

// Records are written in chunks of this many.
const int kWriteChunk = 1000;

} // namespace

// The family's auto-save: its options dialog and the recorder of the shown
// entry, with the family's format of the view's rows.
class UcanFamilyView::FamilyAutoSave
{
public:
    explicit FamilyAutoSave(UcanFamilyView *view) : m_view(view)
    {
        DialogAutoSaveSetting::Options o;
        o.saveModes = QStringList{UcanFamilyView::tr("定时保存"), UcanFamilyView::tr("定量保存")};
        o.intervalMin = 10;
        o.intervalMax = 100000;
        o.intervalValue = 10;
        o.fileTypes = QStringList{QStringLiteral(".csv"), QStringLiteral(".txt"),
                                  view->m_family.fileKind == UcanDat::Kind::Ncan ? QStringLiteral(".ncandat")
                                                                                  : QStringLiteral(".ucandat")};
        o.objectName = QString::fromLatin1(view->m_family.autoSaveDialogName);
        o.size = QSize(583, 160);
        m_dialog = new DialogAutoSaveSetting(o, view);
    }

    DialogAutoSaveSetting *dialog() const { return m_dialog; }

    AutoSaveRecorder recorder() const
    {
        AutoSaveRecorder r;
        r.create = [this](const DEV_STATE &device, quint8 channel,
                          const AUTO_SAVE_SETTING &setting) -> ThreadAutoSave * {
            const std::shared_ptr<const AutoSaveFormat> format = currentFormat();
            if (!format)
                return nullptr;
            auto *thread = new ThreadAutoSaveUcanFamily(device.DevHandle, channel, setting, format);
            QObject::connect(m_view, &UcanFamilyView::recordsTaken, thread, &ThreadAutoSaveUcanFamily::on_gotNewData);
            return thread;
        };
        r.follow = [this](ThreadAutoSave *thread, const DEV_STATE &device, quint8 channel) {
            const std::shared_ptr<const AutoSaveFormat> format = currentFormat();
            if (format)
                static_cast<ThreadAutoSaveUcanFamily *>(thread)->setDevChannel(device.DevHandle, channel, format);
        };
        return r;
    }

private:
    std::shared_ptr<const AutoSaveFormat> currentFormat() const
    {
        std::shared_ptr<const TraceRowFormat> rows = m_view->listFormat();
        if (!rows)
            return nullptr;
        return ThreadAutoSaveUcanFamily::saveFormat(rows, m_view->view->currentDevState().ModelName,
                                                    m_view->m_family.fileKind,
                                                    QString::fromLatin1(m_view->m_family.autoSaveTitle));
    }

    UcanFamilyView *m_view;
    DialogAutoSaveSetting *m_dialog = nullptr;
};

UcanFamilyView::UcanFamilyView(int MarkNum, const Family &family, QWidget *parent)
    : QWidget(parent)
    , MarkNum(MarkNum)
    , displaySettingData(BusDisplaySetting::read(QString::fromLatin1(family.settingsGroup)))
    , m_family(family)
{
}

UcanFamilyView::~UcanFamilyView() = default;

void UcanFamilyView::offerFamilyAutoSave()
{
    m_autoSave = std::make_unique<FamilyAutoSave>(this);
    view->enableAutoSave(m_autoSave->dialog(), m_autoSave->recorder());
}

DialogAutoSaveSetting *UcanFamilyView::familyAutoSaveDialog() const
{
    return m_autoSave ? m_autoSave->dialog() : nullptr;
}

void UcanFamilyView::createController()
{
    view = new BusViewController(this, BusViewWidgets::ofForm(this), MarkNum, this);
    view->setWriteChunk(kWriteChunk);
}

void UcanFamilyView::startController(const QList<DEV_STATE> &DevStateList, QTreeView *tree)
{
    view->start(DevStateList);
    m_traceFiles = new BusViewTraceFiles(view, this, this, this);
    m_contextMenu = new BusViewContextMenu(tree, [this](int row) { return shownRow(row); }, this);
}

void UcanFamilyView::offerRawData()
{
    m_contextMenu->addEntry(tr("显示原始数据"), [this] { showRawData(); });
}

QString UcanFamilyView::rawData(int) const
{
    return QString();
}

QString UcanFamilyView::rawDataMessage(int row) const
{
    return tr("原始数据：") + rawData(row);
}

void UcanFamilyView::showRawData()
{
    Prompter::information(this, tr("消息"), rawDataMessage(m_contextMenu->index().row()));
}

// ------------------------------------------------------------ BusViewClient

int UcanFamilyView::recordSizeFor(const DEV_STATE &) const
{
    return UcanRecord::kRecordSize;
}

ThreadSoftFilterMsg::RecordFilter UcanFamilyView::filterPass(const DEV_STATE &) const
{
    // The views offer no filter; a pass would keep every record.
    const CountRecord count = m_family.count;
    return [count](const char *in, int n, char *out, MSG_NUM &num) {
        for (int i = 0; i < n; ++i) {
            UCAN_RAW_MSG m;
            std::memcpy(&m, in + qint64(i) * UcanRecord::kRecordSize, sizeof m);
            count(m, num);
        }
        std::memcpy(out, in, size_t(n) * UcanRecord::kRecordSize);
        return n;
    };
}

bool UcanFamilyView::editDisplaySettings()
{
    return false;
}

bool UcanFamilyView::editFilterSettings()
{
    return false;
}

quint8 UcanFamilyView::delegateKind() const
{
    return 0;
}

// ------------------------------------------------------------ trace files

QString UcanFamilyView::traceSaveTitle() const
{
    return tr("保存文件");
}

TraceFormat UcanFamilyView::traceFormatOf(const QString &fileName) const
{
    return UcanDat::formatOf(fileName, m_family.fileKind);
}

TraceLoader UcanFamilyView::traceLoader(const QString &fileName, const DEV_STATE &) const
{
    const UcanDat::Kind kind = m_family.fileKind;
    return [fileName, kind](TraceByteSink &sink, TraceProgress &progress) {
        return UcanDat::readFile(
            fileName, [&sink](const char *records, int count) { return sink.write(records, count); }, &progress,
            kind);
    };
}

void UcanFamilyView::acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count)
{
    on_gotNewData(devHandle, char(channel), loadedRecordList<UCAN_RAW_MSG>(records, count));
}

std::unique_ptr<TraceWriter> UcanFamilyView::traceWriter(TraceFormat format, const DEV_STATE &device) const
{
    std::shared_ptr<const TraceRowFormat> rows = listFormat();
    if (!rows)
        return nullptr;
    switch (format) {
    case TraceFormat::Csv:
    case TraceFormat::Txt:
        return UcanDat::createListWriter(std::move(rows));
    case TraceFormat::Raw:
        return std::make_unique<RawRecordWriter>(UcanDat::rawHeader(device.ModelName, m_family.fileKind),
                                                 UcanRecord::kRecordSize);
    default:
        return nullptr;
    }
}

// ------------------------------------------------------------ hub

void UcanFamilyView::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    view->setDevices(DevStateList);
}

void UcanFamilyView::recordsAccepted(int, char, const RecordSpan<UCAN_RAW_MSG> &) {}

void UcanFamilyView::recordsShown(const QList<UCAN_RAW_MSG> &) {}

void UcanFamilyView::on_gotNewData(int DevHandle, char Index, QList<UCAN_RAW_MSG> MsgList)
{
    if (!view->accepts(DevHandle, quint8(Index)))
        return;
    // An all-channels entry takes only the device's channels of this bus (the
    // other buses of the family deliver the same record kind). Records loaded
    // from a file into such an entry come as channel 255.
    if (quint8(Index) != ALL_CHANNELS && !m_family.ownChannel(view->currentDevState(), quint8(Index)))
        return;
    view->inTimeOrder(MsgList, quint8(Index), [this, DevHandle](quint8 channel, const RecordSpan<UCAN_RAW_MSG> &batch) {
        // A list is made for the auto-save only while one takes it.
        if (isSignalConnected(QMetaMethod::fromSignal(&UcanFamilyView::recordsTaken)))
            emit recordsTaken(DevHandle, char(channel), batch.list());
        recordsAccepted(DevHandle, char(channel), batch);
        const CountRecord count = m_family.count;
        view->recordBatch(
            batch, [](const UCAN_RAW_MSG &) { return true; },
            [count](const UCAN_RAW_MSG &m, MSG_NUM &n) { count(m, n); },
            [this](const QList<UCAN_RAW_MSG> &shown) { recordsShown(shown); });
    });
}

void UcanFamilyView::on_treeView_customContextMenuRequested(QPoint pos)
{
    m_contextMenu->popup(pos);
}

void UcanFamilyView::closeEvent(QCloseEvent *event)
{
    const bool first = !view->isShutDown();
    view->shutdown();
    if (first)
        emit windowClosed(MarkNum);
    event->accept();
}
