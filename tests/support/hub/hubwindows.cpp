#include "hubwindows.h"

#include "appsettings.h"
#include "mainwindow.h"
#include "podlink_sim.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QPointer>
#include <QSet>
#include <QSettings>
#include <QTimer>
#include <QtTest>

namespace HubWindows {

QList<Entry> entries()
{
    QList<Entry> list;
    for (Hub::ViewKind kind : Hub::allViewKinds()) {
        const Hub::ViewKindInfo &info = Hub::viewKind(kind);
        if (!info.create)
            continue;
        Entry e;
        e.kind = Entry::Kind::View;
        e.view = kind;
        e.name = QString::fromLatin1(info.name);
        list << e;
    }
    for (int i = 0; i < Hub::kToolCount; ++i) {
        const Hub::ToolInfo &info = Hub::toolInfo(Hub::Tool(i));
        if (!info.create)
            continue;
        Entry e;
        e.kind = Entry::Kind::Tool;
        e.tool = info.tool;
        e.mode = info.mode;
        e.name = QString::fromLatin1(info.name);
        list << e;
    }
    return list;
}

Entry entry(const QString &name)
{
    for (const Entry &e : entries()) {
        if (e.name == name)
            return e;
    }
    return Entry();
}

void addRows(const QString &suffix)
{
    QTest::addColumn<QString>("entry");
    for (const Entry &e : entries())
        QTest::newRow(qPrintable(e.name + suffix)) << e.name;
}

namespace {

// The top-level widgets that are shown now.
QSet<QWidget *> shownWindows()
{
    QSet<QWidget *> set;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            set.insert(w);
    }
    return set;
}

QDockWidget *dockOf(MainWindow &main, QWidget *view)
{
    for (QDockWidget *dock : main.dockList()) {
        if (dock->widget() == view)
            return dock;
    }
    return nullptr;
}

// A view through its creator slot, a tool as its menu entry opens it.
// Opens the entry as its menu entry does.
void invokeOpener(MainWindow &main, const Entry &e)
{
    if (e.isView())
        main.openView(e.view);
    else
        main.openTool(e.tool);
}

void setProblem(QString *problem, const QString &text)
{
    if (problem)
        *problem = text;
}

// How long a modal tool may take to show up once its opener runs.
constexpr int kModalAppearMs = 20000;

} // namespace

bool open(MainWindow &main, const Entry &e, const Visit &visit, QString *problem)
{
    setProblem(problem, QString());
    if (e.name.isEmpty()) {
        setProblem(problem, QStringLiteral("no such entry in the hub registry"));
        return false;
    }

    if (e.isView()) {
        const int before = main.views(e.view).size();
        invokeOpener(main, e);
        const QList<QWidget *> views = main.views(e.view);
        if (views.size() != before + 1) {
            setProblem(problem, e.name + QStringLiteral(": no new view"));
            return false;
        }
        Window w;
        w.entry = e;
        w.widget = views.last();
        w.dock = dockOf(main, w.widget);
        visit(w);
        return true;
    }

    if (e.isModal()) {
        // exec() blocks the opener: the visit runs from a timer inside it,
        // on the first new modal window.
        const QSet<QWidget *> before = shownWindows();
        bool visited = false;
        QString lateProblem;
        QTimer poll;
        poll.setInterval(5);
        QElapsedTimer waited;
        waited.start();
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || before.contains(modal) || !modal->isVisible()) {
                if (waited.elapsed() > kModalAppearMs)
                    poll.stop();
                return;
            }
            poll.stop();
            visited = true;
            Window w;
            w.entry = e;
            w.widget = modal;
            w.modal = true;
            QPointer<QWidget> guard(modal);
            visit(w);
            if (!guard || !guard->isVisible())
                return;
            if (auto *dialog = qobject_cast<QDialog *>(guard.data()))
                dialog->reject();
            else
                guard->close();
            if (guard && guard->isVisible()) {
                lateProblem = e.name + QStringLiteral(": still open after the visit; hidden");
                qWarning().noquote() << lateProblem;
                guard->hide();
            }
        });
        poll.start();
        invokeOpener(main, e);
        poll.stop();
        if (!visited) {
            setProblem(problem, e.name + QStringLiteral(": no modal window appeared"));
            return false;
        }
        setProblem(problem, lateProblem);
        return lateProblem.isEmpty();
    }

    QWidget *window = nullptr;
    if (e.mode == Hub::ToolMode::Held) {
        invokeOpener(main, e);
        window = main.heldWindow(e.tool);
    } else {
        const QSet<QWidget *> before = shownWindows();
        invokeOpener(main, e);
        // The new window of the main window; a window it opened itself in
        // turn (a second top level) comes after it in the list.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && !before.contains(w) && w->parentWidget() == &main) {
                window = w;
                break;
            }
        }
    }
    if (!window || !window->isVisible()) {
        setProblem(problem, e.name + QStringLiteral(": no window shown"));
        return false;
    }
    Window w;
    w.entry = e;
    w.widget = window;
    visit(w);
    return true;
}

Session::Session()
{
    initConfigDir();
    podsim::loadStartupScenario();
    {
        const std::unique_ptr<QSettings> s = openSettings();
        s->setValue(QStringLiteral("Ferrolyzer/AutoFullScreen"), false);
        s->setValue(QStringLiteral("Ferrolyzer/AutoSoftwareUpdate"), false);
        s->sync();
    }
    m_main = std::make_unique<MainWindow>();
    m_main->show();
}

Session::~Session()
{
    end();
}

bool Session::ready(int timeoutMs)
{
    if (!m_main)
        return false;
    const int devices = int(podsim::deviceHandles().size());
    return QTest::qWaitFor([&] { return m_main->devStateList().size() >= devices; }, timeoutMs);
}

bool Session::startChannel(const DockWalk::Start &start, QString *problem)
{
    if (!m_main) {
        if (problem)
            *problem = QStringLiteral("the main window was closed");
        return false;
    }
    if (!DockWalk::waitForDevice(m_main->deviceManager(), start.handle)) {
        if (problem)
            *problem = QStringLiteral("the device dock does not list %1").arg(start.handle, 8, 16, QLatin1Char('0'));
        return false;
    }
    return DockWalk::startChannel(m_main->deviceManager(), start, problem);
}

void Session::end()
{
    if (!m_main)
        return;
    m_main->close();
    m_main.reset();
}

} // namespace HubWindows
