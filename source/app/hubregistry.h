#ifndef HUBREGISTRY_H
#define HUBREGISTRY_H

// What the main window can create: the view kinds, the receive-thread
// families and the tool windows, each with the connections the hub makes for
// it. A view kind is one line of the view table (makeTables(),
// hubregistry.cpp): its name, dock, title, connections and its entry in the
// "新增视图" (New View) menu, which the main window builds from that table
// and which opens a view through openView(ViewKind); it and a thread family
// are made available by registering a factory for their entry (one line in
// registerBuiltInClasses(), hubregistry.cpp). A tool window is one line of the tool table
// (makeTables(), hubregistry.cpp): its factory, how it is held, its
// connections and its menu entry; the main window builds the tool-bar menus
// from that table and opens a tool through openTool(Tool). Entries without a
// factory stay in the menus, disabled, and are skipped when a device start
// asks for them.
//
// Signatures are normalised Qt signatures without the SIGNAL/SLOT code,
// e.g. "gotNewData(int,char,QList<CAN_MSG>)". A record list type that the
// hub does not relay yet needs the hub's signal and relay slot first
// (mainwindow.h, "Hub relays").

#include "devstate.h"

#include <QList>
#include <QString>

#include <functional>

class QObject;
class QWidget;
class ReceiveThread;

namespace Hub {

// ---------------------------------------------------------------- views

enum class ViewKind {
    CAN,
    LIN,
    LINLDF,
    CANDBC,
    GBT27930,
    SENT,
    SIF,
    MeLiBu,
    ELINS,
    LUMIBUS,
    UCAN,
    EUCAN,
    NCAN,
    KWP,
    CANWave,
    LINWave,
};
constexpr int kViewKindCount = 16;

// One connection between the hub and a view or tool, made with the automatic
// type unless `type` says otherwise:
//  In:  hub signal `signal` to the object's slot `slot`
//  Out: the object's signal `signal` to the hub's slot `slot`
struct Link
{
    enum Direction { In, Out };
    Direction direction;
    const char *signal;
    const char *slot;
    int type = 0; // Qt::ConnectionType; 0 = Qt::AutoConnection
};

// Constructs a view: (copy of the device list, MarkNum, parent).
using ViewFactory = std::function<QWidget *(const QList<DEV_STATE> &, int, QWidget *)>;

// The submenus of the tool bar's "新增视图" (New View) menu, in the order
// they appear.
enum class ViewMenu {
    None, // the kind has no menu entry (a channel start opens it)
    CAN,
    LIN,
    SENT,
    SIF,
    ELINS,
    MeLiBu,
    LUMIBUS,
    UCAN,
    EUCAN,
    NCAN,
};

struct ViewMenuInfo
{
    ViewMenu menu;
    const char *title; // source text (context "MainWindow")
    const char *icon;  // resource path of the submenu's icon
};

// The submenus in the order the main window adds them.
const QList<ViewMenuInfo> &viewMenus();

// A view kind's entry in its submenu.
struct ViewMenuEntry
{
    ViewMenu menu = ViewMenu::None;
    int order = 0;              // place among the submenu's entries, ascending
    const char *text = nullptr; // source text (context "MainWindow")
    const char *icon = nullptr; // resource path
};

struct ViewKindInfo
{
    ViewKind kind;
    const char *name;         // for the log, the tests and its menu entry, e.g. "NewCANView_triggered"
    const char *dockPrefix;   // dock object name = prefix + number, e.g. "CANView_dock"
    const char *titlePattern; // source text of the dock title (context "MainWindow"), "%1" = count of the kind
    QList<Link> links;        // made in this order when a view is created
    ViewFactory create;       // null until the view class exists
    ViewMenuEntry entry;      // where the kind sits in the "新增视图" menu
};

const ViewKindInfo &viewKind(ViewKind kind);
// The view kinds whose entries sit in `menu`, in their order there.
QList<ViewKind> viewKindsIn(ViewMenu menu);
// The kinds in table order (also the order in which closing views are looked up).
QList<ViewKind> allViewKinds();
// The kind whose dock prefix starts `dockObjectName`, tried in the order of
// the saved-views table; false when none does.
bool viewKindForDockName(const QString &dockObjectName, ViewKind *kind);

void setViewFactory(ViewKind kind, ViewFactory factory);

template <class View>
ViewFactory viewFactory()
{
    return [](const QList<DEV_STATE> &list, int markNum, QWidget *parent) -> QWidget * {
        return new View(list, markNum, parent);
    };
}

// ------------------------------------------------------ receive threads

enum class ThreadFamily { CANPort, LINPort, SENT, SIF };
constexpr int kThreadFamilyCount = 4;

using ThreadFactory = std::function<ReceiveThread *(const DEV_STATE &)>;

struct ThreadFamilyInfo
{
    ThreadFamily family;
    const char *name;                // for the log
    const char *pauseSignal;         // hub signal wired to pauseFlagStateChanged(int,int,bool), or null
    QList<const char *> recordLists; // the thread's gotNewData overloads, e.g. "QList<CAN_MSG>"
    ThreadFactory create;            // null until the thread class exists
};

const ThreadFamilyInfo &threadFamily(ThreadFamily family);
void setThreadFactory(ThreadFamily family, ThreadFactory factory);

template <class Thread>
ThreadFactory threadFactory()
{
    return [](const DEV_STATE &state) -> ReceiveThread * { return new Thread(state); };
}

// --------------------------------------------------------- tool windows

enum class Tool {
    ElmosFlashLoader,
    TinychipFlashLoader,
    DecodeLINDataFile,
    CANLINKeyConfig,
    CANFilterSetting,
    SerialCANConfig,
    SerialConfig,
    LINUDSSend,
    SendCANDataNormal,
    CANDBCSend,
    CANDBCChangedSend,
    SendLINDataNormal,
    SetIDMode,
    LINPlayBack,
    ELINSPlayBack,
    LINListFileSend,
    CANListFileSend,
    CANPlayBack,
    CANBootloader,
    CANUDSBootloader,
    LINBootloader,
    LINUDSBootloader,
    CANRelay,
    CAN2LIN,
    CAN2PWM,
    Bootloader,
    PWMOut,
    PWMSniffer,
    PWMListOut,
    SendKWPDataNormal,
    SerialTest,
    LDFSend,
    CANStatus,
    MLXFlashLoader,
    LDFListSend,
    LDFListSendChanged,
    CANBusLoadRate,
    CANBusUDS,
    IndieFlashLoader,
    ButtonTest,
    CarButtonTest,
    CarButtonTestUMAT,
    CarButtonTestPAVO,
    CarButtonTestGL6Y,
    CarButtonTestTW4K,
    CarButtonTestJD9S,
    CarButtonTestBH7R,
    CarButtonTestBH7R_KB,
    CarButtonTestBH7R_P,
    CarButtonTestR362,
    SendSentDataNormal,
    SendELINSDataNormal,
    SendMeLiBuDataNormal,
    SendLUMIBUSDataNormal,
    SendEUCANDataNormal,
    SendUCANDataNormal,
    SendNCANDataNormal,
    SendSifDataNormal,
    LINUDSListSend,
    ConfigIPAddr,
};
constexpr int kToolCount = int(Tool::ConfigIPAddr) + 1;

// Held: created once, without parent, and brought back later.
// PerTrigger: a new window with the main window as parent on every trigger.
// Modal: the same, run with exec().
enum class ToolMode { Held, PerTrigger, Modal };

// The connection labels of the openers (see MainWindow::connectTool).
enum class ToolLink {
    DevIn,       // hub DevStateChanged(QList<DEV_STATE>) -> tool on_DevStateChanged
    DevFromDock, // device manager DevStateChanged -> tool on_DevStateChanged
    DevOut,      // tool DevStateChanged -> hub on_DevStateChanged
    CANFDOut,
    CANOut,
    LINOut,
    KWPOut,
    ELINSOut,
    CANFDIn,
    CANIn,
    LINIn,
    ELINSIn,
    CANFDSent,   // tool gotSendData -> hub on_gotNewData
    CANSent,
    Pause,       // tool setGetDataPauseFlag -> hub on_setCANGetDataPauseFlag (direct)
    CANPause,
    LINPause,
    Retry,
    AddCAN,
    AddCANFD,
    AddLIN,
};

// The menus under the tool bar's "发送数据" (Send Data), "高级功能"
// (Advanced) and "工具集合" (Tools) menus that hold tool entries, in the order
// they appear. AdvFunc and Tools are the tool-bar menus themselves; the
// others are submenus of one of them.
enum class ToolMenu {
    SendCAN,
    SendLIN,
    SendSENT,
    SendSIF,
    SendELINS,
    SendMeLiBu,
    SendLUMIBUS,
    SendEUCAN,
    SendNCAN,
    SendUCAN,
    SendKWP,
    AdvFunc,
    Tools,
    ButtonTests,
};

// The tool-bar menus that hold tool entries.
enum class ToolBarMenu { SendData, AdvFunc, Tools };

struct ToolMenuInfo
{
    ToolMenu menu;
    ToolBarMenu bar;   // the tool-bar menu it is, or is a submenu of
    const char *title; // source text (context "MainWindow"); null: the tool-bar menu itself
    const char *icon;  // resource path of the submenu's icon
};

// The menus in the order the main window adds them.
const QList<ToolMenuInfo> &toolMenus();

// A tool's entry in its menu.
struct ToolEntry
{
    ToolMenu menu = ToolMenu::Tools;
    int order = 0;                 // place among the menu's entries, ascending
    const char *text = nullptr;    // source text (context "MainWindow")
    const char *icon = nullptr;    // resource path
    const char *textArg = nullptr; // fills "%1" of the text, untranslated; or null
    bool separatorBefore = false;  // a separator line above the entry
};

// Constructs a tool window: (copy of the device list, mode text, parent).
// Held windows get a null parent, all others the main window. A factory
// ignores what its class does not take.
using ToolFactory = std::function<QWidget *(const QList<DEV_STATE> &, const QString &, QWidget *)>;

struct ToolInfo
{
    Tool tool;
    const char *name;      // for the log and the tests, e.g. "CANRelayAct_triggered"
    ToolMode mode;
    const char *modeText;  // held windows: the mode given to the constructor
    QList<ToolLink> links; // made in this order
    ToolFactory create;    // null: the class is not in this build (entry disabled)
    ToolEntry entry;       // where the tool sits in the menus
    // The object whose signals the Out, Sent and pause links use, when it is
    // not the window itself (a page the window holds). Null: the window.
    std::function<QObject *(QWidget *)> outSource;
    // PWM windows: whether `window` serves (device handle, LIN-port channel),
    // and selecting that device and channel in it. Null for other tools.
    std::function<bool(QWidget *window, int devHandle, int channel)> serves;
    std::function<void(QWidget *window, const DEV_STATE &, int channel, PWM_CONFIG *)> setCurrentDevChannel;
};

const ToolInfo &toolInfo(Tool tool);
// For registering a tool's hooks (outSource, serves, setCurrentDevChannel).
ToolInfo &mutableToolInfo(Tool tool);
// Replaces the factory of the tool's line (tests: a stand-in, or none).
void setToolFactory(Tool tool, ToolFactory factory);
// The tools whose entries sit in `menu`, in their order there.
QList<Tool> toolsIn(ToolMenu menu);

// Factories for the usual constructor shapes.
template <class Window>
ToolFactory toolFactoryWithMode() // Window(list, mode, parent)
{
    return [](const QList<DEV_STATE> &list, const QString &mode, QWidget *parent) -> QWidget * {
        return new Window(list, mode, parent);
    };
}
template <class Window>
ToolFactory toolFactory() // Window(list, parent)
{
    return [](const QList<DEV_STATE> &list, const QString &, QWidget *parent) -> QWidget * {
        return new Window(list, parent);
    };
}
template <class Window>
ToolFactory toolFactoryParentOnly() // Window(parent)
{
    return [](const QList<DEV_STATE> &, const QString &, QWidget *parent) -> QWidget * {
        return new Window(parent);
    };
}

// Registers the factories of the classes this build contains and the meta
// types of their records. Runs once, on the first use of any table; later
// calls do nothing. Tests may override single entries afterwards.
void registerBuiltInClasses();

} // namespace Hub

#endif // HUBREGISTRY_H
