#ifndef PTYPAIR_H
#define PTYPAIR_H

// A pseudo-terminal pair made by socat, with a program serving one end; the
// test uses the other end as its serial port. Both processes are stopped by
// their process ids when the pair goes.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

class PtyPair
{
public:
    ~PtyPair() { stop(); }

    static bool haveSocat() { return !QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty(); }

    // Starts socat and then `program` with `args`, in which "{device}"
    // stands for the device end (put first when no argument names it);
    // waits until the program prints `ready`. What it printed stays in
    // `output`.
    bool start(const QString &program, const QStringList &args, const QByteArray &ready = "ready")
    {
        port = dir.filePath(QStringLiteral("port"));
        device = dir.filePath(QStringLiteral("device"));
        socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        socat.start(QStringLiteral("socat"), {QStringLiteral("-d"), QStringLiteral("-d"),
                                              QStringLiteral("pty,raw,echo=0,link=") + port,
                                              QStringLiteral("pty,raw,echo=0,link=") + device});
        socat.setStandardErrorFile(QProcess::nullDevice());
        if (!socat.waitForStarted(5000))
            return false;
        if (!QTest::qWaitFor([&] { return QFile::exists(port) && QFile::exists(device); }, 5000))
            return false;
        QStringList a = args;
        if (!a.contains(QStringLiteral("{device}")))
            a.prepend(QStringLiteral("{device}"));
        a.replaceInStrings(QStringLiteral("{device}"), device);
        server.start(program, a);
        if (!server.waitForStarted(5000))
            return false;
        QElapsedTimer t;
        t.start();
        output.clear();
        while (!output.contains(ready) && server.state() == QProcess::Running && t.elapsed() < 20000) {
            server.waitForReadyRead(100);
            output += server.readAllStandardOutput();
        }
        output += server.readAllStandardOutput();
        return output.contains(ready);
    }

    void stop()
    {
        for (QProcess *p : {&server, &socat}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            ::kill(pid_t(p->processId()), SIGTERM);
            if (!p->waitForFinished(3000)) {
                ::kill(pid_t(p->processId()), SIGKILL);
                p->waitForFinished(3000);
            }
        }
    }

    // Waits until the serving program holds the device end open (a program
    // may print `ready` before it opens its port).
    bool awaitDeviceOpened(int timeoutMs = 10000)
    {
        const QString target = QFileInfo(device).canonicalFilePath();
        const QString fds = QStringLiteral("/proc/%1/fd").arg(server.processId());
        return !target.isEmpty() && QTest::qWaitFor([&] {
            const QStringList entries = QDir(fds).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
            for (const QString &fd : entries) {
                if (QFileInfo(fds + QLatin1Char('/') + fd).symLinkTarget() == target)
                    return true;
            }
            return false;
        }, timeoutMs);
    }

    QTemporaryDir dir;
    QString port, device;
    QByteArray output;
    QProcess socat, server;
};

#endif // PTYPAIR_H
