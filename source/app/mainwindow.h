#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "channelstartviews.h"
#include "dbcrecords.h"
#include "devstate.h"
#include "hubregistry.h"
#include "elinsmsg.h"
#include "melibumsg.h"
#include "metatypes.h"
#include "projectfile.h"
#include "sifmsg.h"
#include "ucanmsg.h"

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class DialogDeviceManage;
class HubReceiveThreads;
class QDockWidget;
class QMenu;
class QSettings;
class ReceiveThread;

namespace Ui {
class MainWindow;
}

// The application's only top-level window and the hub of the program.
//
// Producers (receive threads, tool windows, views) are connected, when they
// are created, to the relay slots; each relay re-emits its arguments through
// the hub signal of the same shape, to which every consumer is connected when
// it is created. The hub keeps nothing of what it relays. Record lists pass
// by implicit sharing: a queued delivery copies the list handle only.
//
// What the hub can create (views, receive threads, tool windows) is listed in
// Hub's tables (hubregistry.h); a class becomes available by registering its
// factory there. Project files are read and written by ProjectFile, for which
// the window is the ProjectHost.
class MainWindow : public QMainWindow, public ProjectHost, public ChannelStartHost
{
    Q_OBJECT

public:
    // The program's own main window ends the application's event loop when
    // it closes, whatever other window is still about. Off for windows that
    // do not run the program (tests build many in one process: a quit there
    // would end every later dialog's loop at once).
    void setEndsProgram(bool ends) { endsProgram = ends; }

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Loads a project file; with `confirm` the user is asked first. Start-up
    // calls it without confirmation for a project named on the command line.
    void loadProjectFromFile(const QString &fileName, bool confirm);

    // --- for the project files and other helpers of the window ---

    // The device list last received from the device manager.
    QList<DEV_STATE> devStateList() const override { return DevStateList; }
    DialogDeviceManage *deviceManager() const { return pDevManage; }
    // Every dock of the window, the device dock first, then the view docks in
    // the order they were added.
    QList<QDockWidget *> dockList() const;
    // Object names of the view docks (dock list from its second entry),
    // empty names left out.
    QStringList viewDockNames() const override;
    // The open views of one kind, in creation order.
    QList<QWidget *> views(Hub::ViewKind kind) const override;
    // Creates one view per dock object name, by the name's prefix; names
    // without a known prefix (or of a kind not built) create nothing.
    void restoreViews(const QStringList &dockNames) override;
    // Removes every view dock; the device dock stays. Threads and tools stay.
    void closeAllViews() override;
    // Curve views to create, and the layout to apply again, on the next
    // device-list update; replaces what was pending.
    void setPendingViews(const QStringList &dockNames, const QByteArray &layoutState) override;
    QStringList pendingViews() const { return pendingViewNames; }
    // Every device of the device list: the device manager stops its channels.
    void stopAllChannels() override;

    // Syncs the main settings and copies every known device's keys under its
    // model tag in the main settings and the two send-list files; rebuilds
    // the per-model curve-window lists.
    void mirrorDevSettings() override;

    // --- the rest of what project files need (ProjectHost) ---
    QWidget *projectDialogParent() override { return this; }
    void saveCurveWindows() override;
    QByteArray projectGeometry() const override { return saveGeometry(); }
    QByteArray projectLayoutState() const override { return saveState(0); }
    void syncMainSettings() override;
    bool restoreProjectLayout(const QByteArray &layoutState) override
    {
        return restoreWindowState(layoutState, QStringLiteral("the project"));
    }
    void rescanDevices() override;

    // The receive thread of a family for a device, or null.
    ReceiveThread *receiveThread(Hub::ThreadFamily family, int devHandle) const;
    // Number of receive threads of a family (one per device started).
    int receiveThreadCount(Hub::ThreadFamily family) const;
    // The held window of a tool, or null before its first opening.
    QWidget *heldWindow(Hub::Tool tool) const;
    // Opens a tool window as its menu entry does: a held window is brought
    // back, others are made anew (a modal one runs with exec()).
    void openTool(Hub::Tool tool);
    // Opens a new view of the kind as its menu entry does, in front of the
    // others.
    void openView(Hub::ViewKind kind);

    // The tool-bar icon at `path`, with "#1296db" drawn as "#FF0000" when
    // `highlight` is set. Empty for a missing file.
    static QIcon loadSvgIcon(const QString &path, bool highlight);
    // The machine identifier that is logged at start.
    static QString machineUuid();

    // The hub's ends of a tool connection label, for the link check of the
    // tests: who sends (0 the hub, 1 the device dock, 2 the tool), the
    // signal and the slot, as normalised signatures.
    static void toolLinkEnds(Hub::ToolLink link, int *sender, QByteArray *signal, QByteArray *slot);

    // Signal windows of the first CAN or LIN curve view (empty without one).
    // The hub reaches the views' own operations by name, so the view classes
    // declare them as slots or Q_INVOKABLE: getShowWindows(),
    // saveShowWindowsToFile() and showLDFSignal(...) of the curve views,
    // setViewFont(QFont) of the trace views.
    Q_INVOKABLE QList<QWidget *> getCANWaveWindows();
    Q_INVOKABLE QList<QWidget *> getLINWaveWindows();
    // True when a CAN signal view manager can be made to show a signal (the
    // DBC view offers its display entries only then).
    Q_INVOKABLE bool canShowCANSignals() const;

signals:
    void RetryInitDev(DEV_STATE DevState);
    void DevStateChanged(QList<DEV_STATE> DevStateList);
    void DevStateChanged(DEV_STATE DevState);
    // Hub relays: one signal per record list type (and relay slot below).
    // A bus whose records are not listed here adds its pair with its
    // subsystem, registers its list's meta type, and its views, threads
    // and tools can then use it.
    void gotNewData(int DevHandle, char CANIndex, const QList<CANFD_MSG> &CANFDMsgList);
    void gotNewData(int DevHandle, char CANIndex, const QList<CAN_MSG> &CANMsgList);
    void setCANGetDataPauseFlag(int DevHandle, int CANIndex, bool state);
    void setLINGetDataPauseFlag(int DevHandle, int LINIndex, bool state);
    void gotNewData(int DevHandle, char LINIndex, const QList<LIN_EX_MSG> &MsgList);
    void gotNewData(int DevHandle, char Index, const QList<KWP_MSG> &KWPMsgList);
    void addMsgToSendList(int DevHandle, char CANIndex, CAN_MSG CANMsg);
    void addMsgToSendList(int DevHandle, char CANIndex, CANFD_MSG CANFDMsg);
    void addMsgToSendList(int DevHandle, char LINIndex, LIN_EX_MSG Msg);
    void gotNewData(int DevHandle, char Index, const QList<SIF_MSG> &SifMsgList);
    void gotNewData(int DevHandle, char SentIndex, const QList<SENT_MSG> &MsgList);
    void gotNewData(int DevHandle, char Index, const QList<MELIBU2_MSG> &MsgList);
    void gotNewData(int DevHandle, char Index, const QList<UCAN_RAW_MSG> &MsgList);
    void gotNewData(int DevHandle, char Index, const QList<ELINS_MSG> &MsgList);
    void gotNewData(int DevHandle, char Index, const QList<LUMIBUS_MSG> &MsgList);

public slots:
    // --- relays ---
    void on_addMsgToSendList(int DevHandle, char CANIndex, CAN_MSG CANMsg);
    void on_addMsgToSendList(int DevHandle, char CANIndex, CANFD_MSG CANFDMsg);
    void on_addMsgToSendList(int DevHandle, char LINIndex, LIN_EX_MSG Msg);
    void on_gotNewData(int DevHandle, char CANIndex, const QList<CANFD_MSG> &CANFDMsgList);
    void on_gotNewData(int DevHandle, char CANIndex, const QList<CAN_MSG> &CANMsgList);
    void on_setCANGetDataPauseFlag(int DevHandle, int CANIndex, bool state);
    void on_setLINGetDataPauseFlag(int DevHandle, int CANIndex, bool state);
    void on_gotNewData(int DevHandle, char LINIndex, const QList<LIN_EX_MSG> &MsgList);
    void on_gotNewData(int DevHandle, char Index, const QList<KWP_MSG> &MsgList);
    void on_gotNewData(int DevHandle, char Index, const QList<SIF_MSG> &MsgList);
    void on_gotNewData(int DevHandle, char SentIndex, const QList<SENT_MSG> &MsgList);
    void on_gotNewData(int DevHandle, char Index, const QList<MELIBU2_MSG> &MsgList);
    void on_gotNewData(int DevHandle, char Index, const QList<UCAN_RAW_MSG> &MsgList);
    void on_gotNewData(int DevHandle, char Index, const QList<ELINS_MSG> &MsgList);
    void on_gotNewData(int DevHandle, char Index, const QList<LUMIBUS_MSG> &MsgList);

    // --- device list and reconnection ---
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_DevStateChanged(DEV_STATE DevState);
    void on_RetryInitDev(int DevHandle);
    void on_RetryInitDev(DEV_STATE DevState);

    // --- receive threads ---
    void on_DevStartGetData(DEV_STATE DevState);

    // --- application ---
    void CheckSoftwareUpdate();
    void on_LangSwitch();
    void on_SettingAct();
    void help();
    void about();
    void OpenProject_triggered();
    void SaveProject_triggered();

    // --- popups of the tool-bar menus ---
    void ProjectMenuAct_triggered();
    void NewViewMenu_triggered();
    void SendDataMenu_triggered();
    void AdvFuncMenuAct_triggered();
    void ToolsMenuAct_triggered();

    // --- views ---
    void subWindowClosed(int MarkNum);
    void onShowSignalInWaveView(DEV_STATE DevState, int LINIndex, QString FrameName, QString SigName, int ShowType,
                                int WaveFormIndex);
    void onShowSignalInWaveView(DEV_STATE DevState, int CANIndex, DBC_MESSAGE DBCMsg, DBC_SIGNAL DBCSig, int ShowType,
                                int WaveFormIndex);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool endsProgram = false;
    struct ViewEntry
    {
        QPointer<QWidget> view;
        int markNum;
    };

    void buildToolBar();
    // The kind's entry, as its line in the view table gives it.
    QAction *addViewAction(QMenu *menu, Hub::ViewKind kind);
    // The tool's entry, as its line in the tool table gives it.
    QAction *addToolAction(QMenu *menu, Hub::Tool tool);
    QMenu *addToolBarMenu(const QString &title, const char *svg, void (MainWindow::*popup)());
    void addToolBarButton(const QString &text, const char *svg, void (MainWindow::*slot)());
    static void popupMenu(QMenu *menu);

    // Views.
    // A new view of the kind, shown in front of the others (a channel start
    // or a menu entry opened it for the user to see); a restored layout's
    // views keep the order the layout gives them (`inFront` false).
    QWidget *createView(Hub::ViewKind kind, bool inFront = true) override;
    // The view's dock shown and raised in front of its tab group.
    void raiseView(QWidget *view) override;
    void addViewDockWidgetSimple(QWidget *widget, const QString &title, const QString &objectName,
                                 bool inFront = true);
    // The × of a view's dock: the view is closed (its auto-save ends with a
    // complete file, recording stops, its temporary files go), it leaves its
    // list and the dock goes. False when the view refused to close.
    bool closeViewDock(QDockWidget *dock);
    // A dock name of `prefix` that no dock has yet.
    QString freeDockName(const QString &prefix) const;
    // The device dock is kDeviceDockWidth wide; while a view is docked beside
    // it the user may widen it.
    void fitDeviceDockWidth();
    static constexpr int kDeviceDockWidth = 330;
    bool hasView(Hub::ViewKind kind) const;
    QWidget *firstView(Hub::ViewKind kind) const;
    // The first view of a curve kind, created when there is none, with its
    // dock shown and raised; null when the kind cannot be created.
    QWidget *raisedWaveView(Hub::ViewKind kind);
    QList<QWidget *> waveWindowsOf(Hub::ViewKind kind);

    // Tools.
    void connectTool(const Hub::ToolInfo &info, QWidget *window);

    // The close handling (close event or language restart): the tool
    // windows closed, the receive threads ended, the views closed, the
    // adapters' own work stopped and the devices closed. False, with
    // nothing stopped but the windows closed before, when a window keeps
    // its work open (asked once); true once it has run.
    bool shutdownHub();
    // Closes every shown tool window once; false at the first that stays.
    bool closeToolWindows();
    // Before the main window closes: false while windows' work runs. The
    // first time, one question for all of it; "yes" stops every window's
    // work and closes the main window again once all has ended, or after
    // kWorkStopWaitMs at the latest.
    bool endRunningWork();
    // The lines that name the running work under a question ("" for none).
    static QString runningList(const QStringList &names);
    // Stops every window's work without asking and calls `then` once all
    // of it has ended, or after kWorkStopWaitMs at the latest; the main
    // window takes no input meanwhile. Polls on a timer: no wait and no
    // event loop of its own.
    void stopRunningWorkThen(std::function<void()> then);

    std::unique_ptr<Ui::MainWindow> ui;
    // The main settings file, kept for the life of the window.
    std::unique_ptr<QSettings> settings;

    DialogDeviceManage *pDevManage = nullptr;
    QList<DEV_STATE> DevStateList;
    std::unique_ptr<HubReceiveThreads> receiveThreads;
    std::array<QList<ViewEntry>, Hub::kViewKindCount> viewLists;
    int viewCounter = 0;
    QList<QDockWidget *> docks;
    std::array<QPointer<QWidget>, Hub::kToolCount> heldWindows;
    std::unique_ptr<ProjectFile> project;
    std::unique_ptr<ChannelStartViews> startViews;
    QStringList pendingViewNames;
    QByteArray pendingLayoutState;
    // restoreState(state, 0) for a state WindowLayoutFile::isWindowState
    // takes; false (logged, naming `from`) for one it refuses or the window
    // does not take.
    bool restoreWindowState(const QByteArray &state, const QString &from);
    bool hubShutDown = false;
    enum class WorkEnd { None, Waiting, Done };
    WorkEnd workEnd = WorkEnd::None;

    QMenu *ProjectMenu = nullptr;
    QMenu *ViewManageMenu = nullptr;
    QMenu *NewViewMenu = nullptr;
    QMenu *SendDataMenu = nullptr;
    QMenu *AdvFuncMenu = nullptr;
    QMenu *ToolsMenu = nullptr;
};

#endif // MAINWINDOW_H
