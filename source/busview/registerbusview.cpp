/*
 * Supplies the shared behaviour of the register-bus windows as callbacks to a controller that does
 * the actual work. The constructor only reads the settings; start() creates the controller and
 * everything hanging on it, so nearly all other methods need start() to have run. Bus-specific
 * parts come from the function pointers in the Bus struct and from virtual methods of the derived
 * view. Closing shuts the controller down, and the destructor does so again for a window that was
 * never closed.
 */
#include "registerbusview.h"

#include "dialogautosavesetting.h"
#include "registerbusmodel.h"

#include <QAction>
#include <QCloseEvent>
#include <QTreeView>

#include <cstring>

RegisterBusView::RegisterBusView(int MarkNum, const Bus &bus, QWidget *parent)
    : QWidget(parent)
    , MarkNum(MarkNum)
    , displaySettingData(BusDisplaySetting::read(QString::fromLatin1(bus.settingsGroup)))
    , m_bus(bus)
{
}

RegisterBusView::~RegisterBusView()
{
    // The pointer is null when start() never ran. The derived view is already destroyed at this
    // point, so nothing called from here may end in one of the pure virtual methods such as
    // counter().
    if (view) {
        view->dropRecords();
        view->shutdown();
    }
}

void RegisterBusView::start(const QList<DEV_STATE> &DevStateList, QTreeView *tree)
{
    // Not done in the constructor, since the derived form must have set up its widgets first and
    // the controller calls back into virtual methods.
    view = new BusViewController(this, BusViewWidgets::ofForm(this), MarkNum, this);
    // Records are written in chunks of 1000.
    view->setWriteChunk(1000);
    // No latest-frame table and no filter.
    view->updateAction()->setVisible(false);
    view->filterAction()->setVisible(false);
    view->start(DevStateList);
    m_traceFiles = new BusViewTraceFiles(view, this, this, this);
    DialogAutoSaveSetting::Options o;
    o.saveModes = QStringList{tr("定时保存"), tr("定量保存")};
    o.intervalMin = 10;
    o.intervalMax = 100000;
    o.intervalValue = 10;
    o.fileTypes = QStringList{QStringLiteral(".csv"), QStringLiteral(".txt")};
    o.objectName = QString::fromLatin1(m_bus.autoSaveDialogName);
    o.size = QSize(583, 160);
    m_autoSaveSetting = new DialogAutoSaveSetting(o, this);
    view->enableAutoSave(m_autoSaveSetting,
                         AutoSaveRecorder::of<ThreadAutoSaveRegisterBus>(
                             [this] {
                                 // The model is looked up when the callback runs, not when it is
                                 // set up, so a recording gets the row format of the model shown
                                 // then, or null when there is none.
                                 RegisterBusModel *m = busModel();
                                 return m ? m->rowFormat() : nullptr;
                             },
                             [this](ThreadAutoSaveRegisterBus *thread) { linkAutoSave(thread); },
                             [this](const DEV_STATE &device, quint8 channel, const AUTO_SAVE_SETTING &setting,
                                    std::shared_ptr<const RegisterBusFormat> format) {
                                 return new ThreadAutoSaveRegisterBus(device, channel, setting, std::move(format),
                                                                      m_bus.autoSaveTitle, m_bus.writer);
                             }));
    m_contextMenu = new BusViewContextMenu(tree, [this](int row) { return shownRow(row); }, this);
}

RegisterBusModel *RegisterBusView::busModel() const
{
    // The cast is unchecked: a bus must give the controller no model other than a
    // RegisterBusModel. A null model stays null, which callers test for.
    return static_cast<RegisterBusModel *>(view->model());
}

void RegisterBusView::popupContextMenu(QPoint pos)
{
    m_contextMenu->popup(pos);
}

// ------------------------------------------------------------ BusViewClient

int RegisterBusView::recordSizeFor(const DEV_STATE &) const
{
    return m_bus.recordSize;
}

ThreadSoftFilterMsg::RecordFilter RegisterBusView::filterPass(const DEV_STATE &device) const
{
    // The view offers no filter; a pass would keep every record.
    const RecordCounter count = counter(device);
    const int size = m_bus.recordSize;
    // The lambda holds copies of the counter and the size rather than the view. For three records
    // of 40 bytes it counts at offsets 0, 40 and 80, copies 120 bytes and returns 3, so the output
    // needs room for all input records and must not overlap it.
    return [count, size](const char *in, int n, char *out, MSG_NUM &num) {
        for (int i = 0; i < n; ++i)
            count(in + qint64(i) * size, num);
        std::memcpy(out, in, size_t(n) * size_t(size));
        return n;
    };
}

bool RegisterBusView::editDisplaySettings()
{
    DialogBusDisplaySetting dialog(displaySettingData, displayColumnTitles(displaySettingData.DataShowFormat),
                                   displayTimes(), this);
    if (BusViewController::runDialog(&dialog) != QDialog::Accepted)
        return false;
    // Reached only on acceptance; a cancelled dialog leaves both the settings in memory and the
    // stored ones as they were.
    displaySettingData = dialog.DisplaySetting;
    BusDisplaySetting::write(QString::fromLatin1(m_bus.settingsGroup), displaySettingData);
    return true;
}

bool RegisterBusView::editFilterSettings()
{
    return false;
}

quint8 RegisterBusView::delegateKind() const
{
    return 0;
}

QString RegisterBusView::traceSaveTitle() const
{
    return tr("保存文件");
}

TraceFormat RegisterBusView::traceFormatOf(const QString &fileName) const
{
    return m_bus.formatOf(fileName);
}

TraceLoader RegisterBusView::traceLoader(const QString &fileName, const DEV_STATE &) const
{
    return m_bus.loader(fileName);
}

std::unique_ptr<TraceWriter> RegisterBusView::traceWriter(TraceFormat format, const DEV_STATE &device) const
{
    RegisterBusModel *m = busModel();
    // Without a model there is no row format to write with, so the caller gets a null writer.
    if (!m)
        return nullptr;
    return m_bus.writer(format, m->rowFormat(), device.ModelName);
}

// ------------------------------------------------------------ hub

void RegisterBusView::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    view->setDevices(DevStateList);
}

void RegisterBusView::closeEvent(QCloseEvent *event)
{
    // The state is read before shutdown() changes it, so windowClosed is emitted for the first
    // close only, even if the widget receives further close events.
    const bool first = !view->isShutDown();
    view->shutdown();
    if (first)
        emit windowClosed(MarkNum);
    event->accept();
}
