#include "mainwindow.h"
#include "logfile.h"
#include "ui_mainwindow.h"

#include "adapterwork.h"
#include "appsettings.h"
#include "dialogabout.h"
#include "dialogdevicemanage.h"
#include "nodefaultbuttons.h"
#include "dialoghelp.h"
#include "dialogsoftwaresetting.h"
#include "channelstartviews.h"
#include "fitcontents.h"
#include "hubconnect.h"
#include "hubdevsettings.h"
#include "hubreceivethreads.h"
#include "metatypes.h"
#include "prompter.h"
#include "receivethread.h"
#include "runningwork.h"
#include "startup.h"
#include "update.h"
#include "windowlayoutfile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFont>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSettings>
#include <QSvgRenderer>
#include <QSysInfo>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <utility>

static void initResources()
{
    Q_INIT_RESOURCE(image);
}

namespace {

using Hub::Tool;
using Hub::ViewKind;

const char *const kDockStyle = "QDockWidget::title { background:#23A7EC;padding-top: 2px;}";
const char *const kLanguageIcon = ":/image/language_switch.svg";

// How long the close handling waits for the receive threads, all together.
constexpr int kThreadStopWaitMs = 3000;
// How long closing the program waits for the windows' work to end.
constexpr int kWorkStopWaitMs = 10000;
// A window's stop request that takes longer is named in the log.
constexpr qint64 kSlowStopMs = 100;

// The held windows in the order the close handling closes them.
const Tool kHeldCloseOrder[] = {
    Tool::SendCANDataNormal,   Tool::SendLINDataNormal,    Tool::CANDBCSend,          Tool::CANDBCChangedSend,
    Tool::LDFListSend,         Tool::LDFListSendChanged,   Tool::SendSentDataNormal,  Tool::SendSifDataNormal,
    Tool::SendKWPDataNormal,   Tool::SendELINSDataNormal,  Tool::SendMeLiBuDataNormal, Tool::SendLUMIBUSDataNormal,
    Tool::SendEUCANDataNormal, Tool::SendUCANDataNormal,   Tool::SendNCANDataNormal,  Tool::LINUDSListSend,
    Tool::CANUDSBootloader,    Tool::LINUDSBootloader,     Tool::LINUDSSend,
};

} // namespace

void MainWindow::toolLinkEnds(Hub::ToolLink link, int *sender, QByteArray *signal, QByteArray *slot)
{
    const HubConnect::ToolLinkDef def = HubConnect::toolLinkDef(link);
    *sender = int(def.sender);
    *signal = def.signal;
    *slot = def.slot;
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::MainWindow>())
    , startViews(std::make_unique<ChannelStartViews>(this, this))
{
    initResources();
    ui->setupUi(this);
    settings = openSettings();
    project = std::make_unique<ProjectFile>(this);

    setWindowTitle(QStringLiteral("Ferrolyzer %1").arg(getAppVersion()));
    setWindowIcon(QIcon(QStringLiteral(":/image/dashboard.png")));

    // The record types travel by value through queued connections; they are
    // registered before anything that could deliver one exists (the device
    // manager's scan thread among them).
    registerCoreMetaTypes();
    Hub::registerBuiltInClasses();

    // Every view is a dock: the window keeps no central widget.
    delete takeCentralWidget();
    setDockNestingEnabled(true);

    ui->mainToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ui->mainToolBar->setIconSize(QSize(64, 36));

    // The device dock.
    auto *dock = new QDockWidget(tr("设备管理"), this);
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                      | QDockWidget::DockWidgetFloatable);
    dock->setObjectName(QStringLiteral("dock%1").arg(docks.size()));
    // 330 px wide; beside views the user may widen it (see fitDeviceDockWidth).
    dock->setMinimumWidth(kDeviceDockWidth);
    dock->setMaximumWidth(kDeviceDockWidth);
    pDevManage = new DialogDeviceManage(DevStateList, nullptr);
    connect(pDevManage, &DialogDeviceManage::DevStateChanged, this,
            qOverload<QList<DEV_STATE>>(&MainWindow::on_DevStateChanged));
    connect(pDevManage, &DialogDeviceManage::DevStartGetData, this, &MainWindow::on_DevStartGetData);
    connect(this, &MainWindow::RetryInitDev, pDevManage, &DialogDeviceManage::on_RetryInitDev);
    receiveThreads = std::make_unique<HubReceiveThreads>(this, pDevManage);
    dock->setWidget(pDevManage);
    dock->setStyleSheet(QLatin1String(kDockStyle));
    docks.append(dock);
    addDockWidget(Qt::LeftDockWidgetArea, docks.first());

    buildToolBar();

    setContextMenuPolicy(Qt::NoContextMenu);

    if (settings->value(QStringLiteral("Ferrolyzer/AutoFullScreen"), true).toBool())
        showMaximized();
    if (settings->value(QStringLiteral("Ferrolyzer/AutoSoftwareUpdate"), true).toBool())
        QTimer::singleShot(1000, this, &MainWindow::CheckSoftwareUpdate);

    qCDebug(logWindow) << "Machine identifier:" << machineUuid();
}

MainWindow::~MainWindow()
{
    // The docks go with the QWidget part of the window, after this part:
    // their signals must no longer reach it.
    for (QDockWidget *dock : qAsConst(docks))
        disconnect(dock, nullptr, this, nullptr);
    // Receive threads are not owned by a Qt parent: stop them all, wait until
    // every loop has ended, then delete them, before anything they report to
    // goes away. After the close handling they were asked already, and
    // their devices are closed: they are not asked again.
    if (!hubShutDown)
        receiveThreads->stopAll();
    receiveThreads->deleteAll();
    // Held windows have no parent either.
    for (QPointer<QWidget> &window : heldWindows)
        delete window.data();
    if (!hubShutDown) {
        // Destroyed without its close: the program still ends the same way.
        // The dialogs opened per click go first (they stop what they
        // started), then the adapters' own work is stopped and the devices
        // are closed.
        for (QWidget *window : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (window->isWindow() && qobject_cast<QDialog *>(window))
                delete window;
        }
        if (pDevManage)
            pDevManage->endTimestampCorrections();
        for (const DEV_STATE &dev : qAsConst(DevStateList))
            AdapterWork::stopAndClose(dev);
    }
}

// ------------------------------------------------------------------ tool bar

void MainWindow::buildToolBar()
{
    QToolBar *bar = ui->mainToolBar;

    // "工程管理"
    ProjectMenu = addToolBarMenu(tr("工程管理"), ":/image/device.svg", &MainWindow::ProjectMenuAct_triggered);
    QAction *dockAction = docks.first()->toggleViewAction();
    dockAction->setText(tr("设备列表"));
    ProjectMenu->addAction(dockAction);
    QAction *open = ProjectMenu->addAction(QIcon(QStringLiteral(":/image/open_file.png")), tr("打开工程"));
    connect(open, &QAction::triggered, this, &MainWindow::OpenProject_triggered);
    QAction *save = ProjectMenu->addAction(QIcon(QStringLiteral(":/image/save_file2.png")), tr("保存工程"));
    connect(save, &QAction::triggered, this, &MainWindow::SaveProject_triggered);
    bar->addAction(ProjectMenu->menuAction());

    // "视图管理": filled with the view docks' show and hide actions.
    ViewManageMenu = addToolBarMenu(tr("视图管理"), ":/image/view_manage1.svg", nullptr);
    bar->addAction(ViewManageMenu->menuAction());
    bar->addSeparator();

    // "新增视图"
    NewViewMenu = addToolBarMenu(tr("新增视图"), ":/image/new_view2.svg", &MainWindow::NewViewMenu_triggered);
    const auto subMenu = [this](QMenu *parentMenu, const QString &title, const char *icon) {
        auto *menu = new QMenu(title, this);
        menu->setIcon(QIcon(QString::fromUtf8(icon)));
        parentMenu->addMenu(menu);
        return menu;
    };
    // Its submenus and entries are the view table's (hubregistry.cpp), each
    // submenu's in the order it gives.
    for (const Hub::ViewMenuInfo &m : Hub::viewMenus()) {
        QMenu *menu = subMenu(NewViewMenu, tr(m.title), m.icon);
        for (ViewKind kind : Hub::viewKindsIn(m.menu))
            addViewAction(menu, kind);
    }
    bar->addAction(NewViewMenu->menuAction());

    // "发送数据", "高级功能" and "工具集合": their entries and submenus are the
    // tool table's (hubregistry.cpp), each menu's in the order it gives.
    const struct
    {
        Hub::ToolBarMenu bar;
        QMenu **menu;
        const char *title;
        const char *svg;
        void (MainWindow::*popup)();
    } toolBarMenus[] = {
        {Hub::ToolBarMenu::SendData, &SendDataMenu, QT_TR_NOOP("发送数据"), ":/image/send.svg",
         &MainWindow::SendDataMenu_triggered},
        {Hub::ToolBarMenu::AdvFunc, &AdvFuncMenu, QT_TR_NOOP("高级功能"), ":/image/advance1.svg",
         &MainWindow::AdvFuncMenuAct_triggered},
        {Hub::ToolBarMenu::Tools, &ToolsMenu, QT_TR_NOOP("工具集合"), ":/image/setting_blue.svg",
         &MainWindow::ToolsMenuAct_triggered},
    };
    for (const auto &b : toolBarMenus) {
        QMenu *top = addToolBarMenu(tr(b.title), b.svg, b.popup);
        *b.menu = top;
        for (const Hub::ToolMenuInfo &m : Hub::toolMenus()) {
            if (m.bar != b.bar)
                continue;
            QMenu *menu = m.title ? subMenu(top, tr(m.title), m.icon) : top;
            for (Tool tool : Hub::toolsIn(m.menu))
                addToolAction(menu, tool);
        }
        bar->addAction(top->menuAction());
    }
    bar->addSeparator();

    // The plain buttons. The language button names the language it switches
    // to, in that language, untranslated.
    addToolBarButton(tr("帮助"), ":/image/help_blue.svg", &MainWindow::help);
    addToolBarButton(tr("关于"), ":/image/about.svg", &MainWindow::about);
    const bool english = Startup::currentLanguage(*settings) == QLatin1String("English");
    addToolBarButton(english ? QStringLiteral("简体中文") : QStringLiteral("English"), kLanguageIcon,
                     &MainWindow::on_LangSwitch);
    addToolBarButton(tr("设置"), ":/image/setting.svg", &MainWindow::on_SettingAct);

    // Hover effect on every tool button, the overflow button included.
    for (QToolButton *button : bar->findChildren<QToolButton *>())
        button->installEventFilter(this);
}

QMenu *MainWindow::addToolBarMenu(const QString &title, const char *svg, void (MainWindow::*popup)())
{
    auto *menu = new QMenu(title, this);
    const QString path = QString::fromUtf8(svg);
    menu->setIcon(loadSvgIcon(path, false));
    menu->menuAction()->setData(path);
    if (popup)
        connect(menu->menuAction(), &QAction::triggered, this, popup);
    return menu;
}

void MainWindow::addToolBarButton(const QString &text, const char *svg, void (MainWindow::*slot)())
{
    const QString path = QString::fromUtf8(svg);
    auto *action = new QAction(loadSvgIcon(path, false), text, this);
    action->setData(path);
    connect(action, &QAction::triggered, this, slot);
    ui->mainToolBar->addAction(action);
}

QAction *MainWindow::addViewAction(QMenu *menu, ViewKind kind)
{
    const Hub::ViewKindInfo &info = Hub::viewKind(kind);
    auto *action = new QAction(QIcon(QString::fromUtf8(info.entry.icon)), tr(info.entry.text), this);
    // Named after the kind's registry name, so that a menu entry is found by what it opens.
    action->setObjectName(QString::fromLatin1(info.name));
    connect(action, &QAction::triggered, this, [this, kind] { openView(kind); });
    // What the entry opens, for whoever walks the menus.
    action->setProperty("hubView", int(kind));
    // A view kind whose class this build lacks stays visible, disabled.
    action->setEnabled(bool(info.create));
    menu->addAction(action);
    return action;
}

QAction *MainWindow::addToolAction(QMenu *menu, Tool tool)
{
    const Hub::ToolInfo &info = Hub::toolInfo(tool);
    const Hub::ToolEntry &entry = info.entry;
    QString text = tr(entry.text);
    if (entry.textArg)
        text = text.arg(QLatin1String(entry.textArg));
    if (entry.separatorBefore)
        menu->addSeparator();
    auto *action = new QAction(QIcon(QString::fromUtf8(entry.icon)), text, this);
    // Named after the tool's registry name, so that a menu entry is found by what it opens.
    action->setObjectName(QString::fromLatin1(info.name));
    connect(action, &QAction::triggered, this, [this, tool] { openTool(tool); });
    action->setProperty("hubTool", int(tool));
    // A tool whose class this build lacks stays visible, disabled.
    action->setEnabled(bool(info.create));
    menu->addAction(action);
    return action;
}

QIcon MainWindow::loadSvgIcon(const QString &path, bool highlight)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QIcon(QString());
    QByteArray bytes = file.readAll();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    QString text = QString::fromUtf8(bytes);
    if (highlight)
        text.replace(QLatin1String("#1296db"), QLatin1String("#FF0000"), Qt::CaseSensitive);

    QSvgRenderer renderer(text.toUtf8());
    QPixmap pixmap(256, 256);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    return QIcon(pixmap);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close) {
        auto *dock = qobject_cast<QDockWidget *>(watched);
        if (dock && dock != docks.value(0) && docks.contains(dock)) {
            if (!closeViewDock(dock))
                event->ignore();
            return true;
        }
        return QMainWindow::eventFilter(watched, event);
    }
    auto *button = qobject_cast<QToolButton *>(watched);
    if (!button || !button->defaultAction())
        return QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        QAction *action = button->defaultAction();
        action->setIcon(loadSvgIcon(action->data().toString(), event->type() == QEvent::Enter));
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::popupMenu(QMenu *menu)
{
    const QPoint pos = QCursor::pos();
    if (menu->geometry().contains(pos))
        menu->exec(menu->pos());
    else
        menu->exec(pos);
}

void MainWindow::ProjectMenuAct_triggered() { popupMenu(ProjectMenu); }
void MainWindow::NewViewMenu_triggered() { popupMenu(NewViewMenu); }
void MainWindow::SendDataMenu_triggered() { popupMenu(SendDataMenu); }
void MainWindow::AdvFuncMenuAct_triggered() { popupMenu(AdvFuncMenu); }
void MainWindow::ToolsMenuAct_triggered() { popupMenu(ToolsMenu); }

QString MainWindow::machineUuid()
{
    // The system's machine identifier; read from a file, nothing blocks.
    return QString::fromLatin1(QSysInfo::machineUniqueId()).trimmed();
}

// ---------------------------------------------------------- application

void MainWindow::CheckSoftwareUpdate()
{
    auto *update = new Update(this);
    update->CheckUpdate();
}

void MainWindow::on_LangSwitch()
{
    if (workEnd != WorkEnd::None || hubShutDown)
        return; // already closing or restarting
    // The question says what the restart ends before it happens; its
    // buttons carry the program's own (translated) texts.
    int views = 0;
    for (const QList<ViewEntry> &kind : viewLists)
        views += int(std::count_if(kind.cbegin(), kind.cend(), [](const ViewEntry &e) { return !e.view.isNull(); }));
    int channels = 0;
    for (const DEV_STATE &dev : qAsConst(DevStateList)) {
        for (int c = 0; c < qMin<int>(dev.CANChannelNum, CAN_PORT_CHANNELS); ++c)
            channels += dev.CANChStarted[c] ? 1 : 0;
        for (int c = 0; c < qMin<int>(dev.LINChannelNum, LIN_PORT_CHANNELS); ++c)
            channels += dev.LINChStarted[c] ? 1 : 0;
    }
    // The windows' running work is named in the same question: the restart
    // asks once, like the main window's close.
    const bool working = !RunningWork::running().isEmpty();
    // First how many views close and how many channels stop, then the
    // running work by name, then the question itself.
    QStringList lines;
    if (views > 0 || channels > 0)
        lines << tr("%1；%2。")
                     .arg(tr("打开的 %n 个视图将关闭，其中的数据不会保留", nullptr, views),
                          tr("正在运行的 %n 个通道将停止", nullptr, channels));
    if (working)
        lines << tr("有任务正在运行，重启前将停止所有任务。") + runningList(RunningWork::runningNames());
    lines << tr("切换语言会重启应用，是否继续？");
    const QString text = lines.join(QLatin1Char('\n'));
    if (Prompter::withTexts(Prompter::Kind::Question, this, tr("提示"), text,
                            {{QMessageBox::Yes, tr("是")}, {QMessageBox::No, tr("否")}}, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const QString language = Startup::currentLanguage(*settings);
    settings->setValue(QStringLiteral("language"), language != QLatin1String("English") ? QStringLiteral("English")
                                                                                       : QStringLiteral("Chinses"));
    settings->sync();
    // The restart leaves like a close: the windows' work stopped and ended,
    // threads stopped, held windows closed (they keep their lists on close),
    // per-model settings mirrored.
    const auto restart = [this] {
        workEnd = WorkEnd::Done;
        // A window that keeps its work open keeps the program as it is.
        if (!shutdownHub())
            return;
        QCoreApplication::exit(Startup::kRestartExitCode);
    };
    if (!working) {
        restart();
        return;
    }
    workEnd = WorkEnd::Waiting;
    stopRunningWorkThen(restart);
}

void MainWindow::on_SettingAct()
{
    DialogSoftwareSetting dialog(QApplication::font(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QFont font = dialog.workingFont();
    settings->setValue(QStringLiteral("Ferrolyzer/Font/Family"), font.family());
    settings->setValue(QStringLiteral("Ferrolyzer/Font/Size"), font.pointSize());
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        qCWarning(logWindow).noquote() << "settings not saved to" << settings->fileName() << "status" << settings->status();
        Prompter::warning(this, tr("警告"), tr("设置无法保存到：\n%1").arg(QDir::toNativeSeparators(settings->fileName())));
    }
    qCDebug(logWindow) << "Program font set to" << font.family() << font.pointSize() << "pt";
    QApplication::setFont(font);
    if (pDevManage)
        pDevManage->setChildrenFont(font);
    // The trace views that offer setViewFont (as a slot or invokable).
    for (ViewKind kind : {ViewKind::CAN, ViewKind::LIN, ViewKind::SENT, ViewKind::SIF}) {
        for (QWidget *view : views(kind)) {
            if (view->metaObject()->indexOfMethod("setViewFont(QFont)") >= 0)
                QMetaObject::invokeMethod(view, "setViewFont", Qt::DirectConnection, Q_ARG(QFont, font));
        }
    }
}

void MainWindow::help()
{
    DialogHelp dialog(this);
    dialog.exec();
}

void MainWindow::about()
{
    DialogAbout dialog(this);
    dialog.exec();
}

void MainWindow::OpenProject_triggered()
{
    project->openProjectWithDialog();
}

void MainWindow::SaveProject_triggered()
{
    project->saveProjectWithDialog();
}

void MainWindow::loadProjectFromFile(const QString &fileName, bool confirm)
{
    qCDebug(logWindow) << "Opening the project" << fileName << (confirm ? "after asking" : "without asking");
    project->loadProjectFromFile(fileName, confirm);
}

void MainWindow::saveCurveWindows()
{
    // The curve views that offer saveShowWindowsToFile (as a slot or invokable).
    for (ViewKind kind : {ViewKind::CANWave, ViewKind::LINWave}) {
        for (QWidget *view : views(kind)) {
            if (view->metaObject()->indexOfMethod("saveShowWindowsToFile()") >= 0)
                QMetaObject::invokeMethod(view, "saveShowWindowsToFile", Qt::DirectConnection);
        }
    }
}

void MainWindow::syncMainSettings()
{
    settings->sync();
}

void MainWindow::rescanDevices()
{
    if (pDevManage)
        pDevManage->rescanDevices();
}

bool MainWindow::restoreWindowState(const QByteArray &state, const QString &from)
{
    QString why;
    if (!WindowLayoutFile::isWindowState(state, &why)) {
        qCWarning(logWindow).noquote() << "window layout of" << from << "not restored, it is damaged:" << why;
        return false;
    }
    if (!restoreState(state, 0)) {
        qCWarning(logWindow).noquote() << "window layout of" << from << "not restored, the window does not take it";
        return false;
    }
    return true;
}

// -------------------------------------------------------------------- relays

void MainWindow::on_addMsgToSendList(int DevHandle, char CANIndex, CAN_MSG CANMsg)
{
    emit addMsgToSendList(DevHandle, CANIndex, CANMsg);
}

void MainWindow::on_addMsgToSendList(int DevHandle, char CANIndex, CANFD_MSG CANFDMsg)
{
    emit addMsgToSendList(DevHandle, CANIndex, CANFDMsg);
}

void MainWindow::on_addMsgToSendList(int DevHandle, char LINIndex, LIN_EX_MSG Msg)
{
    emit addMsgToSendList(DevHandle, LINIndex, Msg);
}

void MainWindow::on_gotNewData(int DevHandle, char CANIndex, const QList<CANFD_MSG> &CANFDMsgList)
{
    emit gotNewData(DevHandle, CANIndex, CANFDMsgList);
}

void MainWindow::on_gotNewData(int DevHandle, char CANIndex, const QList<CAN_MSG> &CANMsgList)
{
    emit gotNewData(DevHandle, CANIndex, CANMsgList);
}

void MainWindow::on_setCANGetDataPauseFlag(int DevHandle, int CANIndex, bool state)
{
    emit setCANGetDataPauseFlag(DevHandle, CANIndex, state);
}

void MainWindow::on_setLINGetDataPauseFlag(int DevHandle, int CANIndex, bool state)
{
    emit setLINGetDataPauseFlag(DevHandle, CANIndex, state);
}

void MainWindow::on_gotNewData(int DevHandle, char LINIndex, const QList<LIN_EX_MSG> &MsgList)
{
    emit gotNewData(DevHandle, LINIndex, MsgList);
}

void MainWindow::on_gotNewData(int DevHandle, char Index, const QList<KWP_MSG> &MsgList)
{
    emit gotNewData(DevHandle, Index, MsgList);
}

void MainWindow::on_gotNewData(int DevHandle, char Index, const QList<SIF_MSG> &MsgList)
{
    emit gotNewData(DevHandle, Index, MsgList);
}

void MainWindow::on_gotNewData(int DevHandle, char SentIndex, const QList<SENT_MSG> &MsgList)
{
    emit gotNewData(DevHandle, SentIndex, MsgList);
}

void MainWindow::on_gotNewData(int DevHandle, char Index, const QList<MELIBU2_MSG> &MsgList)
{
    emit gotNewData(DevHandle, Index, MsgList);
}

void MainWindow::on_gotNewData(int DevHandle, char Index, const QList<ELINS_MSG> &MsgList)
{
    emit gotNewData(DevHandle, Index, MsgList);
}

void MainWindow::on_gotNewData(int DevHandle, char Index, const QList<LUMIBUS_MSG> &MsgList)
{
    emit gotNewData(DevHandle, Index, MsgList);
}

void MainWindow::on_gotNewData(int DevHandle, char Index, const QList<UCAN_RAW_MSG> &MsgList)
{
    emit gotNewData(DevHandle, Index, MsgList);
}

// ----------------------------------------------- device list and reconnection

void MainWindow::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    if (!DevStateList.isEmpty())
        HubDevSettings::restoreForDevices(DevStateList);

    this->DevStateList = DevStateList;
    startViews->devicesChanged(DevStateList);

    // The curve views of a loaded project wait for the devices.
    if (!pendingViewNames.isEmpty()) {
        const QStringList names = std::exchange(pendingViewNames, QStringList());
        const QByteArray state = std::exchange(pendingLayoutState, QByteArray());
        restoreViews(names);
        if (!state.isEmpty())
            restoreWindowState(state, QStringLiteral("the project"));
    }

    emit DevStateChanged(DevStateList);
    // New devices may bring longer channel names: the dock follows them.
    fitDeviceDockWidth();
}

void MainWindow::on_DevStateChanged(DEV_STATE DevState)
{
    emit DevStateChanged(DevState);
    for (DEV_STATE &dev : DevStateList) {
        if (dev.DevHandle == DevState.DevHandle) {
            dev = DevState;
            break;
        }
    }
}

void MainWindow::on_RetryInitDev(int DevHandle)
{
    const QList<DEV_STATE> list = DevStateList;
    for (const DEV_STATE &dev : list) {
        if (dev.DevHandle == DevHandle)
            emit RetryInitDev(dev);
    }
}

void MainWindow::on_RetryInitDev(DEV_STATE DevState)
{
    emit RetryInitDev(DevState);
}

void MainWindow::stopAllChannels()
{
    if (!pDevManage)
        return;
    const QList<DEV_STATE> list = DevStateList;
    for (const DEV_STATE &dev : list)
        pDevManage->stopAllChannel(dev);
}

// ------------------------------------------------------------ receive threads

void MainWindow::on_DevStartGetData(DEV_STATE DevState)
{
    // The views first, so that the first batch of a new thread has its receiver.
    startViews->channelsStarted(DevState);
    receiveThreads->startFor(DevState);
}

ReceiveThread *MainWindow::receiveThread(Hub::ThreadFamily family, int devHandle) const
{
    return receiveThreads->thread(family, devHandle);
}

int MainWindow::receiveThreadCount(Hub::ThreadFamily family) const
{
    return receiveThreads->count(family);
}

// ---------------------------------------------------------------------- views

QWidget *MainWindow::createView(ViewKind kind, bool inFront)
{
    const Hub::ViewKindInfo &info = Hub::viewKind(kind);
    if (!info.create) {
        qCWarning(logWindow) << "view not available in this build:" << info.name;
        return nullptr;
    }
    const QList<DEV_STATE> list = DevStateList;
    const int markNum = viewCounter++;
    QWidget *view = info.create(list, markNum, this);
    if (!view)
        return nullptr;
    QList<ViewEntry> &kindViews = viewLists[int(kind)];
    kindViews.append(ViewEntry{view, markNum});
    for (const Hub::Link &link : info.links) {
        const auto type = Qt::ConnectionType(link.type);
        if (link.direction == Hub::Link::In)
            HubConnect::bySignature(this, link.signal, view, link.slot, type);
        else
            HubConnect::bySignature(view, link.signal, this, link.slot, type);
    }
    const QString objectName = freeDockName(QLatin1String(info.dockPrefix));
    const QString title = QCoreApplication::translate("MainWindow", info.titlePattern).arg(kindViews.size());
    FitContents::apply(view);
    addViewDockWidgetSimple(view, title, objectName, inFront);
    return view;
}

void MainWindow::addViewDockWidgetSimple(QWidget *widget, const QString &title, const QString &objectName,
                                         bool inFront)
{
    qCDebug(logWindow) << "Add View Simple";
    auto *dock = new QDockWidget(title, this, Qt::WindowFlags());
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                      | QDockWidget::DockWidgetFloatable);
    dock->setObjectName(objectName);
    dock->setWidget(widget);
    widget->setVisible(true);
    dock->setStyleSheet(QLatin1String(kDockStyle));
    if (ViewManageMenu)
        ViewManageMenu->addAction(dock->toggleViewAction());
    docks.append(dock);
    const int n = docks.size();
    if (n <= 2) {
        addDockWidget(Qt::LeftDockWidgetArea, docks.first());
        splitDockWidget(docks.first(), docks.at(1), Qt::Horizontal);
    } else {
        // All view docks in one tab group, the newest last; docks the user
        // moved away are pulled back into it.
        for (int i = 2; i < n; ++i)
            tabifyDockWidget(docks.at(i - 1), docks.at(i));
    }
    dock->show();
    // A dock added to the tab group is a tab behind the others until raised.
    if (inFront)
        dock->raise();
    dock->installEventFilter(this);
    connect(dock, &QDockWidget::visibilityChanged, this, &MainWindow::fitDeviceDockWidth);
    connect(dock, &QDockWidget::topLevelChanged, this, &MainWindow::fitDeviceDockWidth);
    fitDeviceDockWidth();
    qCDebug(logWindow) << "Add View Simple End";
}

bool MainWindow::closeViewDock(QDockWidget *dock)
{
    QPointer<QWidget> view = dock->widget();
    if (view && !view->close())
        return false;
    // Views that report their closing have left their list already; the
    // others (and a view gone meanwhile) leave it here.
    for (QList<ViewEntry> &list : viewLists) {
        for (int i = list.size() - 1; i >= 0; --i) {
            if (!list.at(i).view || list.at(i).view == view)
                list.removeAt(i);
        }
    }
    docks.removeOne(dock);
    if (ViewManageMenu)
        ViewManageMenu->removeAction(dock->toggleViewAction());
    disconnect(dock, nullptr, this, nullptr);
    removeDockWidget(dock);
    dock->deleteLater();
    fitDeviceDockWidth();
    return true;
}

QString MainWindow::freeDockName(const QString &prefix) const
{
    for (int n = docks.size();; ++n) {
        const QString name = prefix + QString::number(n);
        if (std::none_of(docks.cbegin(), docks.cend(), [&](const QDockWidget *d) { return d->objectName() == name; }))
            return name;
    }
}

void MainWindow::fitDeviceDockWidth()
{
    QDockWidget *device = docks.value(0);
    if (!device)
        return;
    // Alone, the dock would span the window (there is no central widget);
    // beside a docked view the user may widen it by its splitter.
    const bool besideView = std::any_of(docks.cbegin() + 1, docks.cend(),
                                        [](const QDockWidget *d) { return !d->isHidden() && !d->isFloating(); });
    // At least as wide as its names need (they are never cut).
    const int width = pDevManage ? pDevManage->contentWidth(kDeviceDockWidth) : kDeviceDockWidth;
    device->setMinimumWidth(width);
    if (!besideView) {
        device->setMaximumWidth(width);
        return;
    }
    if (device->maximumWidth() == QWIDGETSIZE_MAX)
        return;
    device->setMaximumWidth(QWIDGETSIZE_MAX);
    resizeDocks({device}, {width}, Qt::Horizontal);
}

bool MainWindow::hasView(ViewKind kind) const
{
    return firstView(kind) != nullptr;
}

QWidget *MainWindow::firstView(ViewKind kind) const
{
    for (const ViewEntry &entry : viewLists[int(kind)]) {
        if (entry.view)
            return entry.view;
    }
    return nullptr;
}

QList<QWidget *> MainWindow::views(ViewKind kind) const
{
    QList<QWidget *> result;
    for (const ViewEntry &entry : viewLists[int(kind)]) {
        if (entry.view)
            result << entry.view;
    }
    return result;
}

void MainWindow::subWindowClosed(int MarkNum)
{
    // The curve views never report closing; their lists are not searched.
    for (ViewKind kind : Hub::allViewKinds()) {
        if (kind == ViewKind::CANWave || kind == ViewKind::LINWave)
            continue;
        QList<ViewEntry> &list = viewLists[int(kind)];
        for (int i = 0; i < list.size(); ++i) {
            if (list.at(i).markNum != MarkNum)
                continue;
            list.removeAt(i);
            if (kind == ViewKind::CAN)
                qCDebug(logWindow) << "CAN view closed," << list.size() << "still open";
            else if (kind == ViewKind::LIN)
                qCDebug(logWindow) << "LIN view closed," << list.size() << "still open";
            return;
        }
    }
}

void MainWindow::restoreViews(const QStringList &dockNames)
{
    for (const QString &name : dockNames) {
        ViewKind kind;
        if (Hub::viewKindForDockName(name, &kind))
            createView(kind, false);
    }
}

void MainWindow::closeAllViews()
{
    while (docks.size() > 1) {
        QDockWidget *dock = docks.takeLast();
        if (QWidget *widget = dock->widget())
            widget->close();
        removeDockWidget(dock);
        if (ViewManageMenu)
            ViewManageMenu->removeAction(dock->toggleViewAction());
        delete dock;
    }
    for (QList<ViewEntry> &list : viewLists)
        list.clear();
    fitDeviceDockWidth();
}

void MainWindow::setPendingViews(const QStringList &dockNames, const QByteArray &layoutState)
{
    pendingViewNames = dockNames;
    pendingLayoutState = layoutState;
}

QList<QDockWidget *> MainWindow::dockList() const
{
    return docks;
}

QStringList MainWindow::viewDockNames() const
{
    QStringList names;
    for (int i = 1; i < docks.size(); ++i) {
        if (!docks.at(i)->objectName().isEmpty())
            names << docks.at(i)->objectName();
    }
    return names;
}

QWidget *MainWindow::raisedWaveView(ViewKind kind)
{
    if (!hasView(kind))
        createView(kind);
    QWidget *target = firstView(kind);
    if (target)
        raiseView(target);
    return target;
}

void MainWindow::raiseView(QWidget *view)
{
    for (QDockWidget *dock : qAsConst(docks)) {
        if (dock->widget() == view) {
            dock->show();
            dock->raise();
            break;
        }
    }
}

void MainWindow::onShowSignalInWaveView(DEV_STATE DevState, int LINIndex, QString FrameName, QString SigName,
                                        int ShowType, int WaveFormIndex)
{
    if (QWidget *target = raisedWaveView(ViewKind::LINWave))
        QMetaObject::invokeMethod(target, "showLDFSignal", Qt::DirectConnection, Q_ARG(DEV_STATE, DevState),
                                  Q_ARG(int, LINIndex), Q_ARG(QString, FrameName), Q_ARG(QString, SigName),
                                  Q_ARG(int, ShowType), Q_ARG(int, WaveFormIndex));
}

void MainWindow::onShowSignalInWaveView(DEV_STATE DevState, int CANIndex, DBC_MESSAGE DBCMsg, DBC_SIGNAL DBCSig,
                                        int ShowType, int WaveFormIndex)
{
    QWidget *target = raisedWaveView(ViewKind::CANWave);
    if (!target) {
        qCWarning(logWindow) << "no CAN signal view to show" << DBCMsg.Name << DBCSig.Name;
        return;
    }
    QMetaObject::invokeMethod(target, "showDBCSignal", Qt::DirectConnection, Q_ARG(DEV_STATE, DevState),
                              Q_ARG(int, CANIndex), Q_ARG(DBC_MESSAGE, DBCMsg), Q_ARG(DBC_SIGNAL, DBCSig),
                              Q_ARG(int, ShowType), Q_ARG(int, WaveFormIndex));
}

bool MainWindow::canShowCANSignals() const
{
    return bool(Hub::viewKind(ViewKind::CANWave).create);
}

QList<QWidget *> MainWindow::waveWindowsOf(ViewKind kind)
{
    QList<QWidget *> windows;
    if (QWidget *view = firstView(kind))
        QMetaObject::invokeMethod(view, "getShowWindows", Qt::DirectConnection,
                                  Q_RETURN_ARG(QList<QWidget *>, windows));
    return windows;
}

QList<QWidget *> MainWindow::getCANWaveWindows()
{
    return waveWindowsOf(ViewKind::CANWave);
}

QList<QWidget *> MainWindow::getLINWaveWindows()
{
    return waveWindowsOf(ViewKind::LINWave);
}

void MainWindow::openView(ViewKind kind)
{
    createView(kind);
}

// ---------------------------------------------------------------- tool windows

QWidget *MainWindow::heldWindow(Tool tool) const
{
    return heldWindows[int(tool)];
}

void MainWindow::connectTool(const Hub::ToolInfo &info, QWidget *window)
{
    HubConnect::tool(info, window, this, pDevManage);
}

void MainWindow::openTool(Tool tool)
{
    const Hub::ToolInfo &info = Hub::toolInfo(tool);
    if (!info.create) {
        qCWarning(logWindow) << "tool not available in this build:" << info.name;
        return;
    }

    if (info.mode == Hub::ToolMode::Held) {
        QPointer<QWidget> &held = heldWindows[int(tool)];
        if (held) {
            held->activateWindow();
            held->showNormal();
            return;
        }
        const QList<DEV_STATE> list = DevStateList;
        QWidget *window = info.create(list, QString::fromLatin1(info.modeText), nullptr);
        if (!window)
            return;
        held = window;
        // Held windows have no parent (they are kept hidden when closed), yet
        // stay above the main window like every other tool window.
        window->winId();
        if (QWindow *handle = window->windowHandle()) {
            winId();
            handle->setTransientParent(windowHandle());
        }
        connectTool(info, window);
        // Work windows: Return in a field never starts or stops the work.
        NoDefaultButtons::apply(window);
        if (tool == Tool::LDFListSend) {
            // The LIN receive threads running now also follow the list
            // window's device-list changes; later threads do not.
            for (ReceiveThread *thread : receiveThreads->threads(Hub::ThreadFamily::LINPort))
                HubConnect::bySignature(window, "DevStateChanged(QList<DEV_STATE>)", thread,
                                   "on_DevStateChanged(QList<DEV_STATE>)");
        }
        FitContents::apply(window);
        FitContents::fitScreen(window);
        window->show();
        return;
    }

    if (tool == Tool::Bootloader)
        stopAllChannels();
    const QList<DEV_STATE> list = DevStateList;
    QWidget *window = info.create(list, QString(), this);
    if (!window)
        return;
    connectTool(info, window);
    FitContents::apply(window);
    FitContents::fitScreen(window);
    auto *dialog = qobject_cast<QDialog *>(window);
    if (info.mode == Hub::ToolMode::Modal && dialog) {
        QPointer<QDialog> modal = dialog;
        modal->exec();
        if (modal)
            modal->deleteLater();
    } else {
        // A window opened per click is gone once closed (its work ended by
        // its close): the next click opens a fresh one, and none piles up
        // hidden. A window that ends its work later takes the attribute off
        // and deletes itself once it has.
        window->setAttribute(Qt::WA_DeleteOnClose);
        NoDefaultButtons::apply(window);
        window->show();
    }
}


// ------------------------------------------------------ shutdown and mirror

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!endRunningWork() || !shutdownHub()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // The program ends with its main window, whatever other window is still
    // about (held windows do not keep it).
    if (event->isAccepted() && endsProgram)
        QCoreApplication::quit();
}

QString MainWindow::runningList(const QStringList &names)
{
    if (names.isEmpty())
        return QString();
    QString text = QLatin1Char('\n') + tr("正在运行：");
    for (const QString &name : names)
        text += QStringLiteral("\n  ") + name;
    return text;
}

bool MainWindow::endRunningWork()
{
    if (workEnd == WorkEnd::Waiting)
        return false; // the close comes by itself once the work has ended
    if (workEnd == WorkEnd::Done)
        return true;
    // Asked only when a window's work runs, and the question names it.
    if (RunningWork::running().isEmpty())
        return true;
    const QString what = runningList(RunningWork::runningNames());
    if (Prompter::question(this, tr("提示"), tr("有任务正在运行，是否停止所有任务并退出？") + what,
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    workEnd = WorkEnd::Waiting;
    stopRunningWorkThen([this] {
        workEnd = WorkEnd::Done;
        close();
    });
    return false;
}

void MainWindow::stopRunningWorkThen(std::function<void()> then)
{
    const QList<RunningWork *> running = RunningWork::running();
    QElapsedTimer took;
    took.start();
    for (RunningWork *work : running) {
        const qint64 before = took.elapsed();
        work->stopRunningWork();
        // A stop is a request: one that holds the program up is named.
        if (const qint64 ms = took.elapsed() - before; ms > kSlowStopMs)
            qCWarning(logWindow).noquote() << "closing: asking" << RunningWork::nameOf(work) << "to stop took" << ms << "ms";
    }
    setEnabled(false);
    const QDeadlineTimer deadline(kWorkStopWaitMs);
    auto *poll = new QTimer(this);
    poll->setInterval(50);
    connect(poll, &QTimer::timeout, this, [poll, deadline, then = std::move(then)] {
        const bool ended = RunningWork::running().isEmpty();
        if (!ended && !deadline.hasExpired())
            return;
        if (!ended)
            qCWarning(logWindow) << "closing: work of" << RunningWork::running().size()
                       << "window(s) did not end in time; the program ends regardless";
        poll->deleteLater();
        then();
    });
    poll->start();
}

bool MainWindow::closeToolWindows()
{
    // The send windows in their order, the other held windows, then the
    // windows opened per menu click. A window may go away while another
    // one's question is open.
    QList<QPointer<QWidget>> windows;
    for (Tool tool : kHeldCloseOrder) {
        if (QWidget *window = heldWindows[int(tool)])
            windows << window;
    }
    for (const QPointer<QWidget> &window : qAsConst(heldWindows)) {
        if (window && !windows.contains(window))
            windows << window;
    }
    for (QWidget *window : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (window->isWindow())
            windows << window;
    }
    for (const QPointer<QWidget> &window : qAsConst(windows)) {
        if (!window || !window->isVisible())
            continue;
        // Each window is asked once: one that keeps its work open ends the
        // close here, before any other is asked or anything is stopped.
        if (!window->close() && window && window->isVisible()) {
            qCDebug(logWindow) << "closing: kept open by" << window->metaObject()->className();
            return false;
        }
    }
    return true;
}

bool MainWindow::shutdownHub()
{
    if (hubShutDown)
        return true;

    // Every tool window ends its work the way its close button ends it;
    // one that keeps its work (its own question answered so) keeps the
    // program running, with everything else as it was.
    if (!closeToolWindows()) {
        workEnd = WorkEnd::None;
        setEnabled(true);
        return false;
    }
    hubShutDown = true;

    // Every receive thread is asked first, then all are waited for with one
    // bound, so that none is destroyed under a running loop.
    receiveThreads->stopAll();
    receiveThreads->endAll(kThreadStopWaitMs);

    // The curve views' window lists are written before they are mirrored
    // per device model, so the mirror holds this run's windows.
    saveCurveWindows();
    // The views end as their dock's × ends them: auto-saves complete,
    // recordings stopped, temporary files removed.
    for (int i = 1; i < docks.size(); ++i) {
        if (QWidget *view = docks.at(i)->widget())
            view->close();
    }
    mirrorDevSettings();

    // Last, the adapters: the dock's time-stamp corrections end, then
    // whatever the adapters still play by themselves is stopped on every
    // device before the device is closed. Nothing calls a device after.
    if (pDevManage)
        pDevManage->endTimestampCorrections();
    for (const DEV_STATE &dev : qAsConst(DevStateList))
        AdapterWork::stopAndClose(dev);
    return true;
}

void MainWindow::mirrorDevSettings()
{
    HubDevSettings::mirror(settings.get(), DevStateList);
}
