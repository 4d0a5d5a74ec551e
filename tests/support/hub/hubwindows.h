#ifndef HUBWINDOWS_H
#define HUBWINDOWS_H

// Every window the main window opens, walked from the hub registry: each
// view kind and each tool with a factory, opened the way its menu action
// opens it (a view's creator slot, a tool's MainWindow::openTool), so that a
// window added to the registry is walked without editing a test.
//
//     HubWindows::Session session;               // main window, default scenario
//     QVERIFY2(session.ready(), ...);
//     for (const HubWindows::Entry &e : HubWindows::entries())
//         HubWindows::open(session.main(), e, [&](const HubWindows::Window &w) {
//             ... look at w.widget, start its work, close it ...
//         });
//
// Data-driven tests take one row per entry (addRows) and find it again by
// name (entry). A test that needs a running channel starts it through the
// device dock (Session::startChannel).

#include "dockwalk.h"
#include "hubregistry.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class MainWindow;
class QDockWidget;
class QWidget;

namespace HubWindows {

struct Entry
{
    enum class Kind { View, Tool };
    Kind kind = Kind::Tool;
    Hub::ViewKind view = Hub::ViewKind::CAN; // views
    Hub::Tool tool = Hub::Tool::ConfigIPAddr; // tools
    Hub::ToolMode mode = Hub::ToolMode::PerTrigger; // views open like PerTrigger tools
    QString name; // a view kind's or a tool's registry name, e.g. "NewCANView_triggered", "CANRelayAct_triggered"

    bool isView() const { return kind == Kind::View; }
    bool isModal() const { return kind == Kind::Tool && mode == Hub::ToolMode::Modal; }
};

// The entries of the registry that have a factory: the view kinds in table
// order, then the tools in table order.
QList<Entry> entries();
// The entry of that name; a default Entry with an empty name when none.
Entry entry(const QString &name);
// One row per entry in the current data-driven test, named after the entry,
// with a QString column "entry" (the name); `suffix` is appended to the row
// names (a table of entries by ways of closing, say).
void addRows(const QString &suffix = QString());

struct Window
{
    Entry entry;
    QWidget *widget = nullptr;   // the view or the tool window
    QDockWidget *dock = nullptr; // views: the dock that holds the view
    bool modal = false;          // run with exec(): the visit runs inside exec()
};

using Visit = std::function<void(const Window &)>;

// Opens `entry` on `main` as its menu entry does and calls `visit` with the
// window while it is open.
//  - Views: the new view and its dock; visit runs after the view was docked.
//  - Held and per-trigger tools: the window shown; it stays open after visit
//    unless visit closes it.
//  - Modal tools: visit runs inside exec(), from a timer, once the dialog is
//    the active modal window. When the dialog is still shown after visit
//    returns, it is rejected (and, should it refuse, hidden with a warning)
//    so that exec() ends; open() returns once exec() has returned.
// False, with the reason in *problem, when no window appeared.
bool open(MainWindow &main, const Entry &entry, const Visit &visit, QString *problem = nullptr);

// A main window on the default simulated scenario, as the program starts:
// the scenario loaded, full screen and the update check off, the window
// shown. ready() waits until the device dock has listed the adapters.
class Session
{
public:
    Session();
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    MainWindow &main() { return *m_main; }
    // True once the device list holds the scenario's adapters (at most
    // timeoutMs); the device dock scans at start.
    bool ready(int timeoutMs = 20000);
    // Starts a channel as a user does: the start button of its row in the
    // device dock, the channel dialog answered (dockwalk.h). False, with the
    // reason in *problem, when the dock offers no such row, the dialog does
    // not offer the protocol or the channel did not start. Waits for the
    // device's row first (the dock's scan).
    bool startChannel(const DockWalk::Start &start, QString *problem = nullptr);
    // Destroys the main window (and with it every window it owns) now.
    void end();

private:
    std::unique_ptr<MainWindow> m_main;
};

} // namespace HubWindows

#endif // HUBWINDOWS_H
