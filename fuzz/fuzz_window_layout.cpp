// A window state (as a project keeps it) on arbitrary bytes: the check
// (WindowLayoutFile::isWindowState), and a state it accepts handed to
// QMainWindow::restoreState of a main window with docks and a tool bar as
// the program's (run with ASAN_OPTIONS=detect_leaks=0: the offscreen
// platform keeps its screen until exit).
#include "windowlayoutfile.h"

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QToolBar>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

struct Setup
{
    std::unique_ptr<QApplication> app;
    std::unique_ptr<QMainWindow> window;

    Setup()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_window_layout";
        static char *argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        window = std::make_unique<QMainWindow>();
        window->setCentralWidget(new QLabel(QStringLiteral("views")));
        const char *const docks[] = {"DeviceDock", "CANView_dock1", "LINView_dock1", "CANView_dock2"};
        Qt::DockWidgetArea area = Qt::LeftDockWidgetArea;
        for (const char *d : docks) {
            auto *dock = new QDockWidget(QString::fromLatin1(d), window.get());
            dock->setObjectName(QString::fromLatin1(d));
            dock->setWidget(new QLabel(QString::fromLatin1(d)));
            window->addDockWidget(area, dock);
            area = Qt::BottomDockWidgetArea;
        }
        auto *bar = new QToolBar(QStringLiteral("tools"), window.get());
        bar->setObjectName(QStringLiteral("mainToolBar"));
        window->addToolBar(bar);
        window->resize(800, 600);
        window->show();
        original = window->saveState(0);
    }
    QByteArray original;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Never destroyed: the application object must outlive every static of
    // Qt's that its destruction would touch.
    static Setup &setup = *new Setup;
    const QByteArray state(reinterpret_cast<const char *>(data), int(size));
    QString why;
    if (!WindowLayoutFile::isWindowState(state, &why)) {
        if (why.isEmpty())
            __builtin_trap();
        return 0;
    }
    if (setup.window->restoreState(state, 0))
        setup.window->restoreState(setup.original, 0);
    return 0;
}
