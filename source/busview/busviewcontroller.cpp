#include "busviewcontroller.h"

#include "busviewautosave.h"
#include "appsettings.h"
#include "colortextdelegate.h"
#include "fitcontents.h"
#include "latestrowssource.h"
#include "logfile.h"
#include "prompter.h"
#include "recordtablemodel.h"
#include "threadsoftfiltermsg.h"
#include "tracerowdelegate.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QCursor>
#include <QDebug>
#include <QDialog>
#include <QDockWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPaintEvent>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QWheelEvent>

#include <utility>

namespace {

const char *const kGrayLight = ":/image/trafficlight_gray_16px.png";
const char *const kBlueLight = ":/image/trafficlight_blue_16px.png";
const char *const kGreenLight = ":/image/trafficlight_green_16px.png";

// The box layout that holds `w` directly, searched from `layout` down.
QBoxLayout *boxLayoutHolding(QLayout *layout, QWidget *w)
{
    if (!layout)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == w)
            return qobject_cast<QBoxLayout *>(layout);
        if (QBoxLayout *inner = boxLayoutHolding(item->layout(), w))
            return inner;
    }
    return nullptr;
}
const int kTickMs = 200;

// A column that may give way: from its start width down to its least.
struct Squeeze
{
    int column;
    int least;
    int start;
    // Its width when no column goes more than `beyond` past its least.
    int width(int beyond) const { return least + qBound(0, beyond, start - least); }
};

int startSum(const QVector<Squeeze> &columns)
{
    int sum = 0;
    for (const Squeeze &q : columns)
        sum += q.start;
    return sum;
}

int leastSum(const QVector<Squeeze> &columns)
{
    int sum = 0;
    for (const Squeeze &q : columns)
        sum += q.least;
    return sum;
}

int squeezedSum(const QVector<Squeeze> &columns, int beyond)
{
    int sum = 0;
    for (const Squeeze &q : columns)
        sum += q.width(beyond);
    return sum;
}

// The most any of `columns` may go past its least width so that together
// they take no more than `room`: the widest past its least gives way first.
// 0 when even their least widths take more.
int commonBeyond(const QVector<Squeeze> &columns, int room)
{
    int low = 0;
    int high = 0;
    for (const Squeeze &q : columns)
        high = qMax(high, q.start - q.least);
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (squeezedSum(columns, mid) <= room)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

bool lastShownColumn(const QHeaderView *header, int logical)
{
    for (int visual = header->count() - 1; visual >= 0; --visual) {
        const int l = header->logicalIndex(visual);
        if (!header->isSectionHidden(l))
            return l == logical;
    }
    return false;
}

// Room around a header title and around a cell's text.
const int kHeaderPadding = 24;
const int kCellPadding = 12;

// The key of what a view keeps per entry (record files, a failure): the
// entry's channel, not its caption.
QString keyOf(const ChannelIdentity &id)
{
    if (!id.isChannel())
        return QStringLiteral("text:") + id.text;
    return QStringLiteral("%1/%2/%3%4").arg(id.handle, 8, 16, QLatin1Char('0')).arg(id.bus).arg(id.channel).arg(id.text);
}

BusViewController::DialogHook &dialogHook()
{
    static BusViewController::DialogHook hook;
    return hook;
}

} // namespace

BusViewWidgets BusViewWidgets::ofForm(QWidget *form)
{
    BusViewWidgets w;
    w.view = form;
    w.entryBox = form->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
    w.viewMenuButton = form->findChild<QToolButton *>(QStringLiteral("toolButtonViewMenu"));
    w.dataMenuButton = form->findChild<QToolButton *>(QStringLiteral("toolButtonDataMenu"));
    w.pauseButton = form->findChild<QToolButton *>(QStringLiteral("toolButtonPauseDisplay"));
    w.clearButton = form->findChild<QToolButton *>(QStringLiteral("toolButtonClearData"));
    w.splitter = form->findChild<QSplitter *>(QStringLiteral("splitter"));
    w.tree = form->findChild<QTreeView *>();
    w.scrollBar = form->findChild<QScrollBar *>(QStringLiteral("verticalScrollBar"));
    w.latestTable = form->findChild<QTableWidget *>();
    w.busLight = form->findChild<QLabel *>(QStringLiteral("labelBusActive"));
    w.msgLight = form->findChild<QLabel *>(QStringLiteral("labelMsgActive"));
    w.rxCount = form->findChild<QLabel *>(QStringLiteral("labelMsgRevCount"));
    w.txCount = form->findChild<QLabel *>(QStringLiteral("labelMsgSendCount"));
    w.errCount = form->findChild<QLabel *>(QStringLiteral("labelMsgError"));
    return w;
}

void BusViewController::setDialogHook(DialogHook hook)
{
    dialogHook() = std::move(hook);
}

int BusViewController::runDialog(QDialog *dialog)
{
    if (dialogHook())
        return dialogHook()(dialog);
    return dialog->exec();
}

BusViewController::BusViewController(BusViewClient *client, const BusViewWidgets &widgets, int markNum,
                                     QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_w(widgets)
    , m_markNum(markNum)
{
    m_settings = openSettings();
    m_forceClear = m_settings->value(QStringLiteral("Ferrolyzer/ForceClearData"), true).toBool();
    m_files = std::make_unique<RecordFileSet>(dataCacheDir(), m_markNum);
    m_clock.start();

    // Opaque, as the counters: its moves while the view follows traffic
    // repaint the bar alone.
    m_w.scrollBar->setAutoFillBackground(true);
    m_mapper = new ScrollBarMapper(m_w.scrollBar, this);
    m_mapper->setObjectName(QStringLiteral("verticalScrollBarMapper"));
    connect(m_mapper, &ScrollBarMapper::valueChanged, this, &BusViewController::verticalScrollBarMapper_valueChanged);

    m_softFilter = new SoftFilterControl(this);
    connect(m_softFilter, &SoftFilterControl::currentProcess, this, &BusViewController::softFilterProcess);
    connect(m_softFilter, &SoftFilterControl::filterMsgEnd, this, &BusViewController::on_filterMsgEnd);

    QTreeView *tree = m_w.tree;
    tree->setUniformRowHeights(true);
    // Every other record is shaded by the row delegate instead (see
    // TraceRowDelegate), so that the window can scroll by moving pixels.
    tree->setAlternatingRowColors(false);
    tree->setAnimated(false);
    tree->setSortingEnabled(false);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    tree->header()->setSectionResizeMode(QHeaderView::Interactive);
    connect(tree->header(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (!m_model)
            return;
        m_model->setColumnRoom(logical, TraceRowDelegate::textRoom(size));
        if (m_fitting)
            return;
        if (logical == m_model->dataColumn()) {
            if (QGuiApplication::mouseButtons() & Qt::LeftButton)
                m_dataWidthByUser = true;
        } else if (logical < m_startWidths.size() && !lastShownColumn(m_w.tree->header(), logical)) {
            // The stretched last column follows the view; any other one
            // sized from outside keeps its width.
            m_userColumns.insert(logical);
        }
    });
    m_rowDelegate = new TraceRowDelegate(tree);
    tree->setItemDelegate(m_rowDelegate);
    tree->viewport()->installEventFilter(this);
    // The trace is painted in one pass by the row delegate (eventFilter),
    // which fills the viewport's background itself.
    tree->viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    if (m_w.latestTable) {
        m_w.latestTable->hide();
        QFont mono(QStringLiteral("Monospace"));
        mono.setStyleHint(QFont::TypeWriter);
        m_w.latestTable->setFont(mono);
        m_w.latestTable->viewport()->installEventFilter(this);
    }
    m_w.view->installEventFilter(this);

    // The entries name model, handle and channel: the box is as wide as they
    // are, never cut.
    m_w.entryBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_w.entryBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) {
                const QString text = m_w.entryBox->itemText(index);
                const ChannelIdentity id = ChannelBoxRefill::identityAt(m_w.entryBox, index);
                qCDebug(logWindow) << "The view shows the entry" << text;
                const ChannelIdentity stopped = m_shownStopped ? m_showId : ChannelIdentity();
                showEntry(text, id);
                if (!stopped.isNone() && id != stopped) {
                    // The user chose another entry: the stopped one leaves the list.
                    m_shownStopped = false;
                    const QSignalBlocker block(m_w.entryBox);
                    const int at = ChannelBoxRefill::indexOf(m_w.entryBox, stopped);
                    if (at >= 0)
                        m_w.entryBox->removeItem(at);
                }
                setLight(m_w.busLight, id.isChannel() && !m_shownStopped ? kGreenLight : kGrayLight);
            });
    connect(m_w.splitter, &QSplitter::splitterMoved, this, [this](int, int) { refreshTreeView(); });

    // The mark of an active data filter, beside the counters it affects.
    m_filterMark = new QLabel(tr("已过滤"), m_w.view);
    m_filterMark->setObjectName(QStringLiteral("labelFilterOn"));
    m_filterMark->setToolTip(tr("数据过滤已开启：表格和帧数只包含通过过滤条件的帧。"));
    m_filterMark->setStyleSheet(QStringLiteral("QLabel{background:#F5A623;color:#000000;padding:0px 6px;"
                                               "border-radius:3px;font-weight:bold;}"));
    m_filterMark->hide();
    if (m_w.rxCount) {
        if (QBoxLayout *box = boxLayoutHolding(m_w.view->layout(), m_w.rxCount)) {
            int at = box->indexOf(m_w.rxCount);
            // Before the counter's title when it stands just before it.
            if (at > 0 && qobject_cast<QLabel *>(box->itemAt(at - 1)->widget()))
                --at;
            box->insertWidget(at, m_filterMark);
        }
    }

    fixCounterSizes();

    m_progressWait = new QProgressBar(m_w.view);
    m_progressWait->setObjectName(QStringLiteral("progressWait"));
    m_progressWait->setRange(0, 0);
    m_progressWait->setTextVisible(false);
    m_progressWait->setMinimumSize(160, 160);
    m_progressWait->resize(160, 160);
    m_progressWait->setStyleSheet(QStringLiteral("color: rgb(225,102,255);"));
    m_progressWait->hide();

    buildMenus();

    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setTimerType(Qt::CoarseTimer);
    connect(m_refreshTimer, &QTimer::timeout, this, &BusViewController::refreshTick);
    m_updateTimer = new QTimer(this);
    m_updateTimer->setTimerType(Qt::CoarseTimer);
    connect(m_updateTimer, &QTimer::timeout, this, &BusViewController::updateTick);
}

BusViewController::~BusViewController()
{
    shutdown();
}

void BusViewController::start(const QList<DEV_STATE> &devices)
{
    m_devices = devices;
    const QStringList entries = updateEntryList(m_devices);
    m_ready = true;
    if (!entries.isEmpty())
        showEntry(entries.first(), ChannelBoxRefill::identityAt(m_w.entryBox, 0));
    setLight(m_w.busLight, m_w.entryBox->currentIndex() >= 0 ? kGreenLight : kGrayLight);
    m_refreshTimer->start(kTickMs);
    m_updateTimer->start(kTickMs);
}

void BusViewController::buildMenus()
{
    QWidget *view = m_w.view;
    m_viewMenu = new QMenu(tr("视图操作"), view);
    m_actPause = m_viewMenu->addAction(tr("暂停显示"));
    m_actPause->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    m_actPause->setCheckable(true);
    connect(m_actPause, &QAction::toggled, this, &BusViewController::ActPauseDisplay_toggled);
    m_actScroll = m_viewMenu->addAction(tr("滚动显示"));
    m_actScroll->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    m_actScroll->setCheckable(true);
    m_actScroll->setChecked(true);
    connect(m_actScroll, &QAction::triggered, this, &BusViewController::ActScrollDisplay_toggled);
    m_actDisplay = m_viewMenu->addAction(tr("显示设置"));
    connect(m_actDisplay, &QAction::triggered, this, &BusViewController::ActDisplaySetting_triggered);
    m_actUpdate = m_viewMenu->addAction(tr("更新显示"));
    m_actUpdate->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
    m_actUpdate->setCheckable(true);
    connect(m_actUpdate, &QAction::triggered, this, &BusViewController::ActUpdateDisplay_toggled);
    // A view without a latest-frame table has no use for the entry.
    m_actUpdate->setVisible(m_w.latestTable != nullptr);

    m_dataMenu = new QMenu(tr("数据操作"), view);
    // Opening and saving traces and automatic saving come with their own
    // features, which enable and connect these entries; they are listed so
    // the menu has its final shape.
    m_actOpen = m_dataMenu->addAction(tr("打开文件"));
    m_actOpen->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    m_actOpen->setEnabled(false);
    m_actSave = m_dataMenu->addAction(tr("保存文件"));
    m_actSave->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    m_actSave->setEnabled(false);
    m_actClear = m_dataMenu->addAction(tr("清空数据"));
    m_actClear->setShortcut(QKeySequence(QStringLiteral("Alt+C")));
    connect(m_actClear, &QAction::triggered, this, &BusViewController::ActClearData_triggered);
    m_actAutoSave = m_dataMenu->addAction(tr("自动保存"));
    m_actAutoSave->setShortcut(QKeySequence(QStringLiteral("Alt+S")));
    m_actAutoSave->setCheckable(true);
    m_actAutoSave->setEnabled(false);
    m_actFilter = m_dataMenu->addAction(tr("数据过滤"));
    m_actFilter->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    m_actFilter->setCheckable(true);
    connect(m_actFilter, &QAction::triggered, this, &BusViewController::ActDataFilter_toggled);
    // The shortcuts work while the view has focus.
    view->addActions(m_viewMenu->actions());
    view->addActions(m_dataMenu->actions());

    struct Button
    {
        QToolButton *button;
        const char *text;
        const char *icon;
    };
    const Button buttons[] = {
        {m_w.viewMenuButton, QT_TR_NOOP("视图操作"), ":/image/theme.png"},
        {m_w.dataMenuButton, QT_TR_NOOP("数据操作"), ":/image/download.png"},
        {m_w.pauseButton, QT_TR_NOOP("暂停显示"), ":/image/pause.png"},
        {m_w.clearButton, QT_TR_NOOP("清空数据"), ":/image/trash.png"},
    };
    for (const Button &b : buttons) {
        b.button->setText(tr(b.text));
        b.button->setIcon(QIcon(QString::fromLatin1(b.icon)));
        b.button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
    m_w.viewMenuButton->setMenu(m_viewMenu);
    m_w.viewMenuButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_w.dataMenuButton->setMenu(m_dataMenu);
    m_w.dataMenuButton->setPopupMode(QToolButton::MenuButtonPopup);
    connect(m_w.viewMenuButton, &QToolButton::clicked, this, [this] { popupMenu(m_viewMenu); });
    connect(m_w.dataMenuButton, &QToolButton::clicked, this, [this] { popupMenu(m_dataMenu); });
    connect(m_w.pauseButton, &QToolButton::clicked, m_actPause, &QAction::setChecked);
    connect(m_w.clearButton, &QToolButton::clicked, this, &BusViewController::ActClearData_triggered);
}

void BusViewController::popupMenu(QMenu *menu)
{
    // Where it stands when the pointer is inside it, else at the pointer.
    const QPoint at = QCursor::pos();
    menu->popup(menu->geometry().contains(at) ? menu->pos() : at);
}

// ------------------------------------------------------------ entries, files

const DEV_STATE *BusViewController::findDevice(int handle) const
{
    for (const DEV_STATE &dev : m_devices) {
        if (dev.DevHandle == handle)
            return &dev;
    }
    return nullptr;
}

QString BusViewController::captionOf(const ChannelIdentity &id) const
{
    const int at = ChannelBoxRefill::indexOf(m_w.entryBox, id);
    if (at >= 0)
        return m_w.entryBox->itemText(at);
    return !id.isNone() && id == m_showId ? m_showEntry : QString();
}

bool BusViewController::currentChannel(int *handle, quint8 *channel) const
{
    if (!m_showId.isChannel())
        return false;
    *handle = m_showHandle;
    *channel = m_showChannel;
    return true;
}

QString BusViewController::fileNameOf(const ChannelIdentity &id, const QString &text, bool filtered) const
{
    if (id.isNone())
        return m_model ? m_model->recordFileName() : QString();
    // The names the entry's files have (another instance may hold the usual ones).
    if (RecordFilePair *pair = m_files ? m_files->find(keyOf(id)) : nullptr)
        return filtered ? pair->filtered().fileName() : pair->all().fileName();
    return filtered ? RecordFilePair::filteredName(dataCacheDir(), text, m_markNum)
                    : RecordFilePair::allRecordsName(dataCacheDir(), text, m_markNum);
}

QString BusViewController::createShowTempFileName(const ChannelIdentity &id, bool filtered) const
{
    return fileNameOf(id, captionOf(id), filtered);
}

QStringList BusViewController::tempFileNames() const
{
    return m_files ? m_files->fileNames() : QStringList();
}

qint64 BusViewController::appendCallsOf(const ChannelIdentity &id) const
{
    RecordFilePair *pair = m_files && !id.isNone() ? m_files->find(keyOf(id)) : nullptr;
    return pair ? pair->all().appendCalls() : -1;
}

MSG_NUM BusViewController::msgNum(const QString &fileName) const
{
    const auto it = m_counts.find(fileName);
    return it == m_counts.end() ? MSG_NUM() : it->second;
}

MSG_NUM &BusViewController::countsOf(const QString &fileName)
{
    return m_counts[fileName];
}

RecordFilePair *BusViewController::currentPair() const
{
    return m_files && m_entryShown ? m_files->find(keyOf(m_showId)) : nullptr;
}

QStringList BusViewController::updateEntryList(const QList<DEV_STATE> &devices)
{
    QComboBox *box = m_w.entryBox;
    const QSignalBlocker blocker(box);
    const ChannelIdentity current = ChannelBoxRefill::selected(box);
    const QString currentText = box->currentText();
    ChannelEntries entries = m_client->entries(devices);
    bool listed = false;
    for (const ChannelEntry &entry : qAsConst(entries))
        listed = listed || entry.identity == current;
    // The shown entry stays listed (and shown) when its channel stops or its
    // device goes: the view keeps what it recorded until the user clears it
    // or chooses another entry.
    m_shownStopped = current.isChannel() && current == m_showId && !listed && m_files
        && m_files->find(keyOf(current));
    if (m_shownStopped)
        entries.append({currentText, current});
    for (const ChannelEntry &entry : entries) {
        const QString key = keyOf(entry.identity);
        if (!m_files || !entry.identity.isChannel() || m_files->find(key))
            continue;
        const DEV_STATE *dev = nullptr;
        for (const DEV_STATE &d : devices) {
            if (d.DevHandle == int(entry.identity.handle)) {
                dev = &d;
                break;
            }
        }
        if (!dev)
            continue;
        // The files are named after the entry's caption as it reads now;
        // they stay the entry's when its caption changes.
        RecordFilePair *pair = m_files->ensure(key, entry.text, m_client->recordSizeFor(*dev));
        if (pair && !(pair->all().isWritable() && pair->filtered().isWritable()))
            m_brokenEntries.insert(key, pair->all().isWritable() ? pair->filtered().lastError()
                                                                 : pair->all().lastError());
        // A new pair starts empty, and so do its counts.
        countsOf(fileNameOf(entry.identity, entry.text, false)) = MSG_NUM();
        countsOf(fileNameOf(entry.identity, entry.text, true)) = MSG_NUM();
    }
    // Signals stay blocked: the caller shows what is selected afterwards.
    ChannelBoxRefill::refill(box, entries);
    markBrokenEntries();
    QStringList texts;
    for (const ChannelEntry &entry : entries)
        texts << entry.text;
    return texts;
}

QString BusViewController::viewTitle() const
{
    for (QWidget *w = m_w.view; w; w = w->parentWidget()) {
        if (auto *dock = qobject_cast<QDockWidget *>(w))
            return dock->windowTitle();
    }
    return m_w.view ? m_w.view->window()->windowTitle() : QString();
}

void BusViewController::markBrokenEntries()
{
    // An entry whose temporary files could not be created records nothing:
    // it is shown in red with the reason, and the user is told once.
    QComboBox *box = m_w.entryBox;
    QString first;
    for (int i = 0; i < box->count(); ++i) {
        const auto it = m_brokenEntries.constFind(keyOf(ChannelBoxRefill::identityAt(box, i)));
        if (it == m_brokenEntries.constEnd())
            continue;
        box->setItemData(i, QColor(Qt::red), Qt::ForegroundRole);
        box->setItemData(i, tr("临时数据文件无法创建，此通道的数据不会被记录：%1").arg(it.value()), Qt::ToolTipRole);
        if (first.isEmpty())
            first = it.value();
    }
    if (first.isEmpty() || m_openFailureReported)
        return;
    m_openFailureReported = true;
    Prompter::warning(m_w.view, tr("警告"),
                      tr("临时数据文件无法创建，标红的通道的数据不会被记录：\n%1").arg(first));
}

void BusViewController::enableAutoSave(DialogAutoSaveSetting *dialog, AutoSaveRecorder recorder, bool namesTarget)
{
    if (m_autoSave)
        return;
    // A recording that ends holds every record that came before its end,
    // one that begins none that came before: what waits for its turn in an
    // all-channels entry goes first (connected before the recording's own
    // slot, so it runs first).
    connect(m_actAutoSave, &QAction::triggered, this, [this] { releaseRecords(); });
    m_autoSave = new BusViewAutoSave(m_actAutoSave, this, dialog, std::move(recorder), namesTarget, m_w.view);
}

void BusViewController::setDevices(const QList<DEV_STATE> &devices)
{
    m_devices = devices;
    const bool wasStopped = m_shownStopped;
    endRecordingOfLostDevice();
    m_ready = false;
    const QStringList entries = updateEntryList(m_devices);
    m_ready = true;
    // The shown channel has stopped: nothing more of it is to come.
    if (m_shownStopped && !wasStopped)
        releaseRecords();
    const QString current = m_w.entryBox->currentText();
    const ChannelIdentity currentId = ChannelBoxRefill::selected(m_w.entryBox);
    // A refill that keeps the shown entry (running, or kept as stopped)
    // keeps its rows, counters and scroll position, also when its caption
    // changed; the table is built anew for another entry, or for the shown
    // channel started again (its device's settings may have changed
    // meanwhile).
    const bool kept = m_entryShown && m_model && currentId == m_showId && !(wasStopped && !m_shownStopped);
    if (kept) {
        m_showEntry = current;
        if (const DEV_STATE *dev = findDevice(m_showHandle))
            m_currentDev = *dev;
    } else if (!entries.isEmpty()) {
        showEntry(current, currentId);
    }
    setLight(m_w.busLight, !currentId.isChannel() || m_shownStopped ? kGrayLight : kGreenLight);
}

void BusViewController::endRecordingOfLostDevice()
{
    if (!m_autoSave || !m_autoSave->isSaving() || !m_entryShown)
        return;
    const DEV_STATE *dev = findDevice(m_showHandle);
    if (dev && (dev->DevOpened || dev->VirtualDevice))
        return;
    // Nothing more can come: the file gets its end now, not when the user
    // unchecks the action at some later time.
    qCWarning(logWindow).noquote() << "Bus view: the device of" << m_showEntry << "was lost, its auto-save ends";
    releaseRecords();
    m_autoSave->stop(false);
}

void BusViewController::updateDevice(const DEV_STATE &device)
{
    for (DEV_STATE &dev : m_devices) {
        if (dev.DevHandle == device.DevHandle) {
            dev = device;
            break;
        }
    }
    setDevices(QList<DEV_STATE>(m_devices));
}

void BusViewController::showEntry(const QString &text, const ChannelIdentity &id)
{
    if (m_ready && id.isChannel() && id.channel >= 0 && id.channel <= 255) {
        // What waits belongs to the entry shown so far.
        releaseRecords();
        m_showHandle = int(id.handle);
        m_showChannel = quint8(id.channel);
        m_showEntry = text;
        m_showId = id;
        m_entryShown = true;
        const QString fileName = fileNameOf(id, text, m_filterOn);
        qCDebug(logWindow) << "The view records into" << fileName;

        // The old model goes only after the table holds the new one (or none).
        RecordTableModel *old = m_model;
        QItemSelectionModel *oldSelection = m_w.tree->selectionModel();
        m_model = nullptr;
        m_allCount = &countsOf(fileNameOf(id, text, false));
        m_filteredCount = &countsOf(fileNameOf(id, text, true));
        if (m_files && m_files->find(keyOf(id))) {
            qCDebug(logWindow) << "Showing the records of" << fileName;
            if (const DEV_STATE *dev = findDevice(m_showHandle))
                m_currentDev = *dev;
            DEV_STATE modelDev = m_currentDev;
            if (m_showChannel == ALL_CHANNELS) {
                // Every channel on one time base, the same while the entry's
                // file lives.
                const QString key = keyOf(id);
                auto it = m_allBases.find(key);
                if (it == m_allBases.end())
                    it = m_allBases.insert(key, OneTimeBase::basesOf(m_currentDev));
                m_shownBases = *it;
                modelDev = OneTimeBase::onBases(m_currentDev, m_shownBases);
            }
            m_model = m_client->createModel(fileName, modelDev);
            if (m_fontSet)
                m_model->setCellFont(m_font);
            m_rowDelegate->setCellFont(m_model->cellFont());
        }
        {
            // The header's sections come anew with the model: no user's sizing.
            const QScopedValueRollback<bool> fitting(m_fitting, true);
            m_w.tree->setModel(m_model);
        }
        delete oldSelection;
        delete old;
        m_window = Window();
        if (m_model) {
            m_mapper->setMaximum(qint64(m_model->recordCount()));
            m_lastScrollMax = -1; // follow the newest records of the new file at the next tick
            setupLatestTable();
            resetColumnWidths();
            setColumnRooms();
            showCounters(fileName);
            if (m_autoSave)
                m_autoSave->entryChanged();
        }
    }
    QTimer::singleShot(10, this, &BusViewController::getTreeViewSize);
}

void BusViewController::setupLatestTable()
{
    m_w.tree->show();
    m_w.tree->setFocusPolicy(Qt::NoFocus);
    m_w.tree->header()->setHighlightSections(true);
    if (!m_w.latestTable)
        return;
    QStringList titles = m_client->latestTitles();
    const bool ownTitles = !titles.isEmpty();
    if (!ownTitles) {
        titles = m_model->headerList();
        titles << tr("帧数量");
    }
    QTableWidget *table = m_w.latestTable;
    table->clear();
    table->setRowCount(0);
    table->setColumnCount(titles.size());
    table->setHorizontalHeaderLabels(titles);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setSortingEnabled(false);
    table->setFocusPolicy(Qt::NoFocus);
    m_latestShown = 0;
    if (m_latest)
        m_latest->clearRows();

    ColorTextDelegate *oldDelegate = m_delegate;
    m_delegate = new ColorTextDelegate(m_client->delegateKind(), this);
    m_delegate->setHeaderList(titles);
    m_delegate->setDataColumn(ownTitles ? -1 : m_model->dataColumn());
    table->setItemDelegate(m_delegate);
    delete oldDelegate;
}

void BusViewController::removeTempFiles()
{
    RecordTableModel *old = m_model;
    m_model = nullptr;
    m_allCount = m_filteredCount = nullptr;
    m_entryShown = false;
    m_w.tree->setModel(nullptr);
    delete old;
    if (m_files)
        m_files->removeAll(); // logs one "delete" line per file
}

bool BusViewController::accepts(int devHandle, quint8 channel) const
{
    return m_entryShown && !m_closed && devHandle == m_showHandle
        && (channel == m_showChannel || m_showChannel == ALL_CHANNELS);
}

// ------------------------------------------------------------ display

void BusViewController::verticalScrollBarMapper_valueChanged(qlonglong value)
{
    applyWindow(value);
}

void BusViewController::applyWindow(qint64 value)
{
    if (!m_model)
        return;
    const int visible = visibleRowCount(m_w.tree->viewport()->height(), m_model->rowHeight());
    const qint64 total = m_paused ? m_mapper->maximum() : qint64(m_model->recordCount());
    const RowWindow rw = computeRowWindow(total, visible, value);
    const Window w{rw.rowCount, rw.offset};
    // Records never change once written: the same window shows the same
    // rows, and the table is left alone.
    if (w == m_window)
        return;
    // A window of the same size a few rows further on: the rows still in
    // view move as pixels and only the rows that came into view are painted
    // (a table following slow traffic paints a few rows a tick, not all).
    const qint64 shift = w.offset - m_window.offset;
    const bool moveRows = w.rows == m_window.rows && w.rows > 0 && shift != 0 && qAbs(shift) < w.rows;
    m_window = w;
    m_model->setRowCount(qulonglong(rw.rowCount));
    m_model->setRowOffset(qulonglong(rw.offset));
    QWidget *viewport = m_w.tree->viewport();
    if (moveRows && viewport->isVisible()) {
        const int h = m_model->rowHeight();
        viewport->scroll(0, int(-shift * h));
        const int rows = int(w.rows);
        const int first = shift > 0 ? rows - int(shift) : 0;
        viewport->update(QRect(0, first * h, viewport->width(), int(qAbs(shift)) * h));
    } else {
        m_model->refreshVisibleRows();
    }
    ++m_repaints;
    fitToShownRows();
}

void BusViewController::refreshTreeView()
{
    if (!m_model)
        return;
    applyWindow(m_mapper->value());
}

void BusViewController::getTreeViewSize()
{
    refreshTreeView();
}

void BusViewController::resetColumnWidths()
{
    if (!m_model)
        return;
    const QStringList titles = m_model->headerList();
    // Widths the user set stay while the columns are the same.
    if (titles == m_widthTitles)
        return;
    m_widthTitles = titles;
    m_shownData = 0;
    m_shownLast = 0;
    m_dataWidth = -1;
    m_dataWidthByUser = false;
    m_userColumns.clear();
    m_startWidths = QVector<int>(titles.size(), 0);
    m_leastWidths = QVector<int>(titles.size(), 0);
    m_valueWidths = QVector<bool>(titles.size(), false);
    const int dataColumn = m_model->dataColumn();
    const QStringList samples = m_model->sampleRow();
    const QList<QStringList> words = m_model->columnWords();
    const QFontMetrics headerMetrics(m_w.tree->header()->font());
    QFont bold = m_model->cellFont();
    bold.setBold(true); // the latest-frame table draws data bold
    // A latest-frame table of its own columns is sized by its bus.
    const bool sameLatestColumns = m_client->latestTitles().isEmpty();
    for (int i = 0; i < titles.size(); ++i) {
        const int title = headerMetrics.horizontalAdvance(titles.at(i)) + kHeaderPadding;
        const QStringList texts = QStringList{samples.value(i)} + words.value(i);
        const int cell = FitContents::textsWidth(m_w.tree, m_model->cellFont(), texts) + kCellPadding;
        if (i == dataColumn) {
            m_dataWidth = qMax(title, cell);
            // However narrow the view, the data column keeps room for the
            // eight bytes of a classic frame (or the bus's widest data when
            // shorter): the columns after it scroll instead.
            const int eightBytes = FitContents::textsWidth(m_w.tree, m_model->cellFont(),
                                                           {QStringLiteral("00 00 00 00 00 00 00 00")})
                                   + kCellPadding;
            m_dataTitleWidth = qMax(title, qMin(eightBytes, m_dataWidth));
        }
        // Least: the title whole and the widest value (a section is never
        // narrower than the header's minimum). A column narrower than its
        // values would cut the row numbers and times of a long trace: the
        // view scrolls sideways instead.
        m_startWidths[i] = qMax(title, cell);
        m_valueWidths[i] = cell > title;
        const int least = qMax(FitContents::titleNeeds(m_w.tree->header(), i), m_w.tree->header()->minimumSectionSize());
        m_leastWidths[i] = qMin(m_startWidths[i], qMax(least, cell));
        const QScopedValueRollback<bool> fitting(m_fitting, true);
        m_w.tree->setColumnWidth(i, qMax(title, cell));
        if (m_w.latestTable && sameLatestColumns)
            m_w.latestTable->setColumnWidth(i, qMax(title, FitContents::textsWidth(m_w.latestTable, bold, texts)
                                                               + kCellPadding));
    }
    // The stretched last column takes what the others leave, which in a
    // narrow view is less than its values: it keeps them whole, the view
    // scrolls sideways to it instead.
    for (int i = 0; i < titles.size(); ++i) {
        if (lastShownColumn(m_w.tree->header(), i))
            FitContents::fitColumnTexts(m_w.tree, i, QStringList{samples.value(i)} + words.value(i), m_model->cellFont());
    }
    fitColumns();
    fitToShownRows();
}

void BusViewController::fitColumns()
{
    if (!m_model || m_dataWidthByUser || m_dataWidth < 0)
        return;
    const int data = m_model->dataColumn();
    QHeaderView *header = m_w.tree->header();
    if (data < 0 || data >= header->count() || header->isSectionHidden(data) || header->count() != m_startWidths.size())
        return;
    // What stays as it is (the columns the user sized, the last one's
    // least width) and what gives way: the columns whose width is their
    // title's with air, then those that hold a wider typical value.
    int kept = 0;
    QVector<Squeeze> titled;
    QVector<Squeeze> valued;
    for (int c = 0; c < header->count(); ++c) {
        if (c == data || header->isSectionHidden(c))
            continue;
        if (lastShownColumn(header, c) && header->stretchLastSection())
            // The stretched last column keeps room for what the rows in view
            // show there, not for a typical value they lack (an event
            // column of rows without events).
            kept += qMax(header->sectionSizeHint(c), qMin(m_leastWidths.at(c), m_shownLast));
        else if (m_userColumns.contains(c))
            kept += header->sectionSize(c);
        else
            (m_valueWidths.at(c) ? valued : titled) << Squeeze{c, m_leastWidths.at(c), m_startWidths.at(c)};
    }
    const int room = m_w.tree->viewport()->width() - kept;
    const int starts = startSum(titled) + startSum(valued);
    // The data first, down to its floor; then the air beside the titles;
    // then the typical values, the widest first.
    // The data of the rows in view shows whole when the room allows: they
    // may hold more than the typical frame (a long answer), and they are
    // never cut for a column that has less to show.
    const int dataCap = qMax(m_dataWidth, m_shownData);
    const int dataFloor = qMax(m_dataTitleWidth, m_shownData);
    const int dataWidth = qBound(dataFloor, room - starts, dataCap);
    int left = room - dataWidth;
    const int valuedBeyond = commonBeyond(valued, left - leastSum(titled));
    left -= squeezedSum(valued, valuedBeyond);
    const int titledBeyond = commonBeyond(titled, left);

    const QScopedValueRollback<bool> fitting(m_fitting, true);
    if (dataWidth != header->sectionSize(data))
        header->resizeSection(data, dataWidth);
    for (const auto &[squeezes, beyond] : {std::pair{&titled, titledBeyond}, std::pair{&valued, valuedBeyond}}) {
        for (const Squeeze &q : *squeezes) {
            const int width = q.width(beyond);
            if (width != header->sectionSize(q.column))
                header->resizeSection(q.column, width);
        }
    }
}

int BusViewController::shownNeeds(int column) const
{
    if (!m_model || column < 0 || column >= m_model->columnCount())
        return 0;
    // The widest of the texts is the widest of each measured alone (the
    // margins are the same for all). Laying a text out costs far more than
    // looking it up, and the rows of periodic traffic repeat their texts:
    // each is measured once for the font and style it is shown in.
    const QFont font = m_model->cellFont();
    const QStyle *style = m_w.tree->style();
    if (style != m_widthStyle || !(font == m_widthFont) || m_textWidths.size() > kMostTextWidths) {
        m_textWidths.clear();
        m_widthStyle = style;
        m_widthFont = font;
    }
    int widest = 0;
    const int rows = m_model->rowCount();
    for (int r = 0; r < rows; ++r) {
        const QString text = m_model->data(m_model->index(r, column), Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        auto it = m_textWidths.constFind(text);
        if (it == m_textWidths.cend())
            it = m_textWidths.insert(text, FitContents::textsWidth(m_w.tree, font, {text}));
        widest = qMax(widest, it.value());
    }
    return widest == 0 ? 0 : widest + kCellPadding;
}

void BusViewController::fitToShownRows()
{
    if (!m_model)
        return;
    QHeaderView *header = m_w.tree->header();
    int last = -1;
    for (int c = 0; c < header->count(); ++c) {
        if (!header->isSectionHidden(c) && lastShownColumn(header, c))
            last = c;
    }
    // What the rows showed so far: the columns do not narrow again as other
    // rows scroll by, only when the columns change.
    const int data = m_model->dataColumn();
    const int shownData = qMax(m_shownData, data == last ? 0 : shownNeeds(data));
    // The stretched last column keeps room for no more than its least width
    // (see fitColumns): once the rows needed that much, the texts of other
    // rows there change nothing, and they are not measured.
    const bool lastMatters = last >= 0 && (last >= m_leastWidths.size() || m_shownLast < m_leastWidths.at(last));
    const int shownLast = lastMatters ? qMax(m_shownLast, shownNeeds(last)) : m_shownLast;
    if (shownData == m_shownData && shownLast == m_shownLast)
        return;
    m_shownData = shownData;
    m_shownLast = shownLast;
    fitColumns();
}

void BusViewController::setColumnRooms()
{
    if (!m_model)
        return;
    QHeaderView *header = m_w.tree->header();
    for (int c = 0; c < header->count(); ++c)
        m_model->setColumnRoom(c, TraceRowDelegate::textRoom(header->sectionSize(c)));
}

void BusViewController::setViewFont(const QFont &font)
{
    for (QObject *child : m_w.view->children()) {
        if (child->isWidgetType())
            static_cast<QWidget *>(child)->setFont(font);
    }
    m_font = font;
    m_fontSet = true;
    if (m_model) {
        m_model->setCellFont(font);
        m_rowDelegate->setCellFont(m_model->cellFont());
        emit m_model->layoutChanged();
    }
    if (m_w.latestTable) {
        QFont mono = font;
        mono.setFamily(QStringLiteral("Monospace"));
        mono.setStyleHint(QFont::TypeWriter);
        m_w.latestTable->setFont(mono);
        m_w.latestTable->verticalHeader()->setDefaultSectionSize(m_model ? m_model->rowHeight()
                                                                         : RecordTableModel::kRowHeight);
    }
    fixCounterSizes();
    m_widthTitles.clear(); // the widths follow the new font
    resetColumnWidths();
    m_window = Window();
    refreshTreeView();
}

void BusViewController::fixCounterSizes()
{
    // A label whose size may change asks its whole window to lay out again
    // on every new text; the counters change five times a second while
    // traffic flows, so they get the fixed size of the longest count.
    for (QLabel *label : {m_w.rxCount, m_w.txCount, m_w.errCount}) {
        if (!label)
            continue;
        const QFontMetrics fm(label->font());
        const QMargins m = label->contentsMargins();
        const int width = fm.horizontalAdvance(QStringLiteral("0000000000")) + 2 * label->margin() + m.left() + m.right() + 4;
        const int height = qMax(label->sizeHint().height(), fm.height() + m.top() + m.bottom());
        label->setFixedSize(width, height);
        // Opaque: a new count repaints the label alone, not the window
        // behind it.
        label->setAutoFillBackground(true);
    }
}

void BusViewController::showCounters(const QString &fileName)
{
    const MSG_NUM n = msgNum(fileName);
    QLabel *const labels[3] = {m_w.rxCount, m_w.txCount, m_w.errCount};
    const qint32 values[3] = {n.RevMsgNum, n.SendMsgNum, n.ErrMsgNum};
    for (int i = 0; i < 3; ++i) {
        const QString text = QStringLiteral("%1").arg(values[i]);
        if (text != m_counterTexts[i] || labels[i]->text() != text) {
            m_counterTexts[i] = text;
            labels[i]->setText(text);
        }
    }
}

void BusViewController::setLight(QLabel *label, const char *image)
{
    // The image name is kept as a property, so the light's state can be read.
    const QString name = QString::fromLatin1(image);
    if (label->property("lightImage").toString() == name)
        return;
    label->setProperty("lightImage", name);
    label->setPixmap(QPixmap(name));
}

void BusViewController::refreshTick()
{
    // The records that have waited long enough go on.
    if (holdsRecords())
        m_order->releaseWaited(m_clock.elapsed());
    if (m_rangeDirty && m_model && !m_paused)
        m_mapper->setMaximum(qint64(m_model->recordCount()));
    m_rangeDirty = false;
    if (m_model) {
        if (m_follow) {
            const qint64 max = m_mapper->maximum();
            if (max != m_lastScrollMax) {
                m_lastScrollMax = max;
                m_mapper->setValue(max);
                applyWindow(m_mapper->value());
            }
        } else {
            applyWindow(m_mapper->value());
        }
    }
    m_idleTime += 100;
    if (m_idleTime > 1999) {
        m_idleTime = 2000; // stays gray; no overflow however long the view idles
        setLight(m_w.msgLight, kGrayLight);
    } else {
        setLight(m_w.msgLight, kBlueLight);
        showCounters(fileNameOf(m_showId, m_showEntry, m_filterOn));
    }
}

void BusViewController::updateTick()
{
    if (!m_updateDisplay || m_paused || !m_latest || !m_w.latestTable)
        return;
    const bool changed = m_latest->fadeRows();
    const int rows = m_latest->latestRowCount();
    QTableWidget *table = m_w.latestTable;
    if (table->rowCount() < rows) {
        const int columns = table->columnCount();
        const int height = m_model ? m_model->rowHeight() : RecordTableModel::kRowHeight;
        for (int r = table->rowCount(); r < rows; ++r) {
            table->insertRow(r);
            table->setRowHeight(r, height);
            for (int c = 0; c < columns; ++c)
                table->setItem(r, c, new QTableWidgetItem());
        }
    } else if (!changed && rows == m_latestShown) {
        return;
    }
    m_latestShown = rows;
    if (m_delegate) {
        const ColorTextRows shown = m_latest->latestRows();
        m_delegate->setShowMsgList(shown);
        // A column grows to its widest text (the delegate paints the rows'
        // own texts, which the table's sizing never sees); the last one
        // takes the rest of the table.
        const QFontMetrics plain(table->font());
        QFont boldFont = table->font();
        boldFont.setBold(true);
        const QFontMetrics bold(boldFont);
        const int data = m_delegate->dataColumn();
        for (int c = 0; c + 1 < table->columnCount(); ++c) {
            int needs = 0;
            for (const ColorTextRow &row : shown)
                needs = qMax(needs, (c == data ? bold : plain).horizontalAdvance(row.cellTexts.value(c)));
            needs += kCellPadding;
            if (needs > table->columnWidth(c))
                table->setColumnWidth(c, needs);
        }
    }
    table->viewport()->update();
}

bool BusViewController::handleToolTip(QWidget *viewport, QEvent *event)
{
    auto *help = static_cast<QHelpEvent *>(event);
    QString text;
    QRect rect;
    QFont font;
    if (viewport == m_w.tree->viewport()) {
        // The model tells the whole text of a cell cut to its column.
        const QModelIndex index = m_w.tree->indexAt(help->pos());
        const QString tip = index.isValid() ? index.data(Qt::ToolTipRole).toString() : QString();
        if (!tip.isEmpty()) {
            QToolTip::showText(help->globalPos(), tip, viewport, m_w.tree->visualRect(index));
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    } else {
        const QModelIndex index = m_w.latestTable->indexAt(help->pos());
        if (index.isValid() && m_delegate) {
            const ColorTextRows &rows = m_delegate->showMsgList();
            if (index.row() < rows.size())
                text = rows.at(index.row()).cellTexts.value(index.column());
            rect = m_w.latestTable->visualRect(index);
            font = m_w.latestTable->font();
            font.setBold(index.column() == m_delegate->dataColumn());
        }
    }
    // Only a cut-off text needs its tooltip.
    if (!text.isEmpty() && QFontMetrics(font).horizontalAdvance(text) > rect.width() - 4) {
        QToolTip::showText(help->globalPos(), text, viewport, rect);
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

bool BusViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip
        && (watched == m_w.tree->viewport() || (m_w.latestTable && watched == m_w.latestTable->viewport())))
        return handleToolTip(static_cast<QWidget *>(watched), event);
    if (event->type() == QEvent::Resize && watched == m_w.tree->viewport())
        fitColumns();
    if (event->type() == QEvent::Paint && watched == m_w.tree->viewport()) {
        const QRect area = static_cast<QPaintEvent *>(event)->rect();
        if (m_rowDelegate->paintTable(m_w.tree, area))
            return true;
        // Not a trace table: the view paints itself over its background.
        QPainter painter(m_w.tree->viewport());
        painter.fillRect(area, m_w.tree->palette().brush(QPalette::Base));
        return false;
    }
    if (watched == m_w.view) {
        if (event->type() == QEvent::Resize) {
            refreshTreeView();
            if (m_progressWait->isVisible())
                centreProgressWait();
        } else if (event->type() == QEvent::Wheel) {
            auto *wheel = static_cast<QWheelEvent *>(event);
            const QPoint pos = wheel->position().toPoint();
            QWidget *tree = m_w.tree;
            if (!tree->rect().contains(tree->mapFrom(m_w.view, pos)))
                return false;
            const qint64 v = m_mapper->value();
            if (wheel->angleDelta().y() > 0) {
                if (v > 0)
                    m_mapper->setValue(v - 1);
            } else if (v < m_mapper->maximum()) {
                m_mapper->setValue(v + 1);
            }
            wheel->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void BusViewController::centreProgressWait()
{
    m_progressWait->move((m_w.view->width() - m_progressWait->width()) / 2,
                         (m_w.view->height() - m_progressWait->height()) / 2);
}

// ------------------------------------------------------------ actions

void BusViewController::ActPauseDisplay_toggled(bool checked)
{
    qCDebug(logWindow) << (checked ? "The view pauses its display" : "The view resumes its display");
    m_paused = checked;
    if (m_model)
        m_mapper->setMaximum(qint64(m_model->recordCount()));
    showCounters(fileNameOf(m_showId, m_showEntry, m_filterOn));
    const QString text = checked ? tr("继续显示") : tr("暂停显示");
    m_w.pauseButton->setText(text);
    m_w.pauseButton->setIcon(QIcon(QString::fromLatin1(checked ? ":/image/start.png" : ":/image/pause.png")));
    m_w.pauseButton->setChecked(checked);
    m_actPause->setText(text);
}

void BusViewController::ActScrollDisplay_toggled(bool checked)
{
    m_follow = checked;
}

void BusViewController::ActUpdateDisplay_toggled(bool checked)
{
    m_updateDisplay = checked && m_w.latestTable;
    if (!m_w.latestTable)
        return;
    if (checked) {
        m_w.latestTable->show();
        if (m_latest)
            m_latest->startRows();
    } else {
        m_w.latestTable->hide();
        if (m_latest)
            m_latest->stopRows();
    }
    refreshTreeView();
}

void BusViewController::ActClearData_triggered()
{
    if (!m_forceClear
        && Prompter::question(m_w.view, tr("提示"), tr("确定要清空当前显示的所有数据？"),
                              QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return;
    clearShowData();
}

void BusViewController::clearShowData()
{
    dropRecords();
    RecordFilePair *pair = currentPair();
    if (pair) {
        const QString fileName = fileNameOf(m_showId, m_showEntry, m_filterOn);
        if (m_filterOn && m_softFilter->isRunning()) {
            // The pass would go on writing the file being emptied: the cleared
            // filtered file starts from now, with live frames.
            m_softFilter->stop();
            m_filterDone = true;
            m_progressWait->hide();
        }
        RecordFile &file = m_filterOn ? pair->filtered() : pair->all();
        {
            QMutexLocker lock(&pair->all().mutex());
            file.clear();
        }
        throttledFlush(file.file());
        countsOf(fileName) = MSG_NUM();
        showCounters(fileName);
        // The range shrinks with the file, also while paused.
        m_mapper->setMaximum(0);
        m_mapper->setValue(0);
        m_lastScrollMax = 0;
    }
    if (m_updateDisplay) {
        if (m_latest)
            m_latest->clearRows();
        if (m_w.latestTable)
            m_w.latestTable->setRowCount(0);
        m_latestShown = 0;
    }
    if (m_model) {
        m_model->resetTimeBase();
        m_window = Window();
        applyWindow(0);
        emit m_model->layoutChanged();
    }
}

void BusViewController::ActDisplaySetting_triggered()
{
    if (!m_client->editDisplaySettings())
        return;
    showEntry(m_w.entryBox->currentText(), ChannelBoxRefill::selected(m_w.entryBox));
}

void BusViewController::ActDataFilter_toggled(bool checked)
{
    const QString entry = m_w.entryBox->currentText();
    const ChannelIdentity id = ChannelBoxRefill::selected(m_w.entryBox);
    if (checked) {
        if (!m_client->editFilterSettings()) {
            const QSignalBlocker blocker(m_actFilter);
            m_actFilter->setChecked(false);
        } else {
            m_filterOn = true;
            m_softFilter->stop();
            RecordFilePair *pair = m_files && id.isChannel() ? m_files->find(keyOf(id)) : nullptr;
            if (pair && pair->all().isOpen() && pair->filtered().isOpen()) {
                DEV_STATE dev = m_currentDev;
                if (const DEV_STATE *d = findDevice(int(id.handle)))
                    dev = *d;
                auto *pass = new ThreadSoftFilterMsg(&pair->filtered(), &pair->all(), &pair->all().mutex(),
                                                     pair->all().recordSize(), m_client->filterPass(dev));
                m_filterId = id;
                m_filterText = entry;
                m_filterDone = false;
                m_progressWait->show();
                m_progressWait->raise();
                centreProgressWait();
                m_softFilter->start(pass);
            }
        }
    } else {
        m_filterOn = false;
        m_softFilter->stop();
        if (!m_filterDone) {
            m_filterDone = true;
            m_progressWait->hide();
        }
    }
    showEntry(entry, id);
    m_filterMark->setVisible(m_filterOn);
    qCDebug(logWindow) << (m_filterOn ? "The view's data filter is on" : "The view's data filter is off");
}

void BusViewController::softFilterProcess(int process)
{
    if (m_filterOn && m_showId == m_filterId)
        m_mapper->setMaximum(process);
}

void BusViewController::on_filterMsgEnd(int MsgNum, MSG_NUM tMsgNum)
{
    m_progressWait->hide();
    m_filterDone = true;
    // The pass may have rebuilt the file of an entry that is no longer shown.
    if (m_showId == m_filterId && !m_paused)
        m_mapper->setMaximum(MsgNum);
    countsOf(fileNameOf(m_filterId, m_filterText, true)) = tMsgNum;
    qCDebug(logWindow) << "Filtering ended:" << tMsgNum.SendMsgNum << "sent," << tMsgNum.RevMsgNum << "received," << tMsgNum.ErrMsgNum << "error records pass";
}

void BusViewController::reportWriteFailure(RecordFilePair *pair)
{
    // Once per view, and not again for a file the user was told could not
    // be created: the view keeps recording what it can.
    if (m_writeFailureReported || m_openFailureReported)
        return;
    m_writeFailureReported = true;
    const QString error = pair->all().writeFailed() ? pair->all().lastError() : pair->filtered().lastError();
    qCWarning(logData) << "Bus view: writing the temporary record file failed:" << error;
    Prompter::warning(m_w.view, tr("警告"),
                      tr("临时数据文件写入失败，数据记录不完整（磁盘空间不足？）：\n%1").arg(error));
}

// ------------------------------------------------------------ end

void BusViewController::shutdown()
{
    if (m_closed)
        return;
    // The records that wait go into the file (and the recording) first.
    releaseRecords();
    if (m_order && !m_order->handing())
        m_order.reset();
    m_closed = true;
    // A recording ends with every queued frame in its file.
    if (m_autoSave)
        m_autoSave->stop(false);
    // Workers first: the filter pass reads and writes the files removed
    // below, and the latest-frame worker formats with the model's formatter.
    m_softFilter->stop();
    if (m_latest)
        m_latest->shutdownRows();
    removeTempFiles();
    m_refreshTimer->stop();
    m_updateTimer->stop();
}
