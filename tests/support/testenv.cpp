/*
 * Isolates a test process in a temporary directory tree and turns unexpected wiring fault counts
 * into a failing result. prepare() has to run before the application object, because Qt reads the
 * platform variable when that is constructed. The path helpers build on the directory it creates,
 * and expectWiringFaults() adds to the total that finish() compares against.
 */
#include "testenv.h"

#include "wiringcheck.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {
QTemporaryDir *s_root = nullptr;
int s_expectedWiringFaults = 0;

void setEnv(const char *name, const QString &value)
{
    qputenv(name, value.toLocal8Bit());
}
} // namespace

namespace TestEnv {

void prepare()
{
    if (s_root)
        return;
    // Created before TMPDIR changes below, so the root itself lies in the temporary folder the
    // process was started with.
    s_root = new QTemporaryDir(QDir::tempPath() + "/ferrotest-XXXXXX");
    const QString r = s_root->path();
    const QStringList dirs = {"home", "data", "config", "cache", "runtime", "tmp"};
    for (const QString &d : dirs)
        QDir().mkpath(r + "/" + d);
    // The XDG specification requires owner-only access (0700) to the runtime directory.
    QFile::setPermissions(r + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setEnv("HOME", r + "/home");
    setEnv("XDG_DATA_HOME", r + "/data");
    setEnv("XDG_CONFIG_HOME", r + "/config");
    setEnv("XDG_CACHE_HOME", r + "/cache");
    setEnv("XDG_RUNTIME_DIR", r + "/runtime");
    setEnv("TMPDIR", r + "/tmp");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "C.UTF-8");
    qputenv("LC_ALL", "C.UTF-8");
    std::atexit([] {
        delete s_root;
        s_root = nullptr;
    });
}

QString root()
{
    return s_root ? s_root->path() : QString();
}

QString home()
{
    return root() + "/home";
}

QString plainTextFile()
{
    const QString path = root() + QStringLiteral("/plain.cpp");
    QFile f(path);
    if (!f.exists() && f.open(QIODevice::WriteOnly))
        f.write("int main() { return 0; }\n");
    return path;
}

int finish(int testResult)
{
    const int faults = wiringFaultCount();
    // The match is exact: with 2 expected, 1 fault fails the program just as 3 do.
    if (faults == s_expectedWiringFaults)
        return testResult;
    fprintf(stderr,
            "FAIL!  : %d table-driven connection(s) could not be made (\"wiring fault\" in the log), %d expected\n",
            faults, s_expectedWiringFaults);
    // A failing QtTest result is kept; a passing 0 becomes 1.
    return testResult != 0 ? testResult : 1;
}

void expectWiringFaults(int count)
{
    s_expectedWiringFaults += count;
}

bool oraclesRequired()
{
    const QByteArray v = qgetenv("FERRO_REQUIRE_ORACLES");
    return !v.isEmpty() && v != "0";
}

} // namespace TestEnv
