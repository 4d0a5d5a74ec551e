// Project files loaded from the command line (no confirmation), into a
// configuration folder of their own; every question is answered "Yes" so
// that the deepest paths run.
#include "appsettings.h"
#include "projectfile.h"
#include "prompter.h"

#include "fuzzscratch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

class NoWindow : public ProjectHost
{
public:
    QWidget *projectDialogParent() override { return nullptr; }
    void saveCurveWindows() override {}
    void mirrorDevSettings() override {}
    QStringList viewDockNames() const override { return {}; }
    QByteArray projectGeometry() const override { return {}; }
    QByteArray projectLayoutState() const override { return {}; }
    void stopAllChannels() override {}
    void closeAllViews() override {}
    void syncMainSettings() override {}
    void restoreViews(const QStringList &) override {}
    void setPendingViews(const QStringList &, const QByteArray &) override {}
    bool restoreProjectLayout(const QByteArray &) override { return true; }
    void rescanDevices() override {}
};

QString g_projects;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    // Files written by the loads go to a scratch home (fuzzscratch.h).
    qputenv("HOME", fuzzScratchFolder().path().toLocal8Bit());
    initConfigDir();
    g_projects = fuzzScratchFolder().path() + QStringLiteral("/projects");
    QDir().mkpath(g_projects);
    Prompter::setHook([](const Prompter::Prompt &) { return QMessageBox::Yes; });
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A new name every time: the settings store caches files by name.
    static quint64 serial = 0;
    const QString path = g_projects + QStringLiteral("/p%1.frzprj").arg(++serial);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    NoWindow host;
    ProjectFile project(&host);
    project.loadProjectFromFile(path, false);
    QFile::remove(path);
    // What one load restored does not carry over to the next.
    QDir(configDir).removeRecursively();
    QDir().mkpath(configDir);
    return 0;
}
