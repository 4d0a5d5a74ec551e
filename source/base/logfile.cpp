#include "logfile.h"

#include "appsettings.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>
#include <cstdlib>

bool logToFile = false;
QFile *logFile = nullptr;

Q_LOGGING_CATEGORY(logAdapter, "ferro.adapter")
Q_LOGGING_CATEGORY(logSend, "ferro.send")
Q_LOGGING_CATEGORY(logReceive, "ferro.receive")
Q_LOGGING_CATEGORY(logData, "ferro.data")
Q_LOGGING_CATEGORY(logEngine, "ferro.engine")
Q_LOGGING_CATEGORY(logWindow, "ferro.window")

namespace {

// The one lock every thread of the process may take; created on first use.
QMutex &logMutex()
{
    static QMutex mutex;
    return mutex;
}

// Set while this thread runs the handler: a message raised by the handler's
// own work (a failed write, say) must not come back into it.
thread_local bool t_inHandler = false;

// The handler that was installed before ours; nested messages go there.
QtMessageHandler s_previousHandler = nullptr;

QLatin1String typeWord(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QLatin1String(": Debug:\t");
    case QtInfoMsg:
        return QLatin1String(": Info:\t");
    case QtWarningMsg:
        return QLatin1String(": Warning:\t");
    case QtCriticalMsg:
        return QLatin1String(": Critical:\t");
    case QtFatalMsg:
        return QLatin1String(": Fatal:\t");
    }
    return QLatin1String(": Debug:\t");
}

void forwardToDefaultOutput(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (s_previousHandler && s_previousHandler != logMessageHandler) {
        s_previousHandler(type, context, message);
        return;
    }
    const QByteArray text = qFormatLogMessage(type, context, message).toLocal8Bit();
    std::fprintf(stderr, "%s\n", text.constData());
    std::fflush(stderr);
}

} // namespace

QString logDirPath()
{
    return QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/logs");
}

QString formatLogLine(QtMsgType type, const QMessageLogContext &context, const QString &message,
                      const QDateTime &now)
{
    // Built in one pass: a message that itself holds "%3" or the like must
    // reach the file as written.
    const QString file = QString::fromUtf8(context.file);
    const QString function = QString::fromUtf8(context.function);
    QString line;
    line.reserve(message.size() + file.size() + function.size() + 80);
    line += now.toString(QStringLiteral("[ yyyy-MM-dd HH:mm:ss:zzz ]"));
    line += typeWord(type);
    line += message;
    line += QLatin1String(" (file:");
    line += file;
    line += QLatin1String(", line:");
    line += QString::number(context.line);
    line += QLatin1String(", func: ");
    line += function;
    line += QLatin1Char(')');
    return line;
}

void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (t_inHandler) {
        forwardToDefaultOutput(type, context, message);
        return;
    }
    if (!logToFile || !logFile)
        return;
    if (!logFile->isOpen()) {
        // The log folder or file could not be created: rather than lose the
        // message, hand it to the default output.
        forwardToDefaultOutput(type, context, message);
        return;
    }

    t_inHandler = true;
    {
        QMutexLocker lock(&logMutex());
        QByteArray bytes =
            formatLogLine(type, context, message, QDateTime::currentDateTime()).toLocal8Bit();
        bytes += "\r\n";
        logFile->write(bytes);
        logFile->flush();
    }
    t_inHandler = false;

    if (type == QtFatalMsg)
        std::abort();
}

void rotateLogFiles(const QString &dir, int keep)
{
    // Oldest first: QDir::Time sorts the newest first.
    QFileInfoList files = QDir(dir).entryInfoList({QStringLiteral("log_*.txt")},
                                                  QDir::Files | QDir::Hidden,
                                                  QDir::Time | QDir::Reversed);
    while (files.size() > keep && !files.isEmpty())
        QFile::remove(files.takeFirst().absoluteFilePath());
}

QFile *openNewLogFile(const QString &dir, const QDateTime &startTime)
{
    const QString base = dir + QStringLiteral("/log_") + startTime.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    auto *file = new QFile(base + QStringLiteral(".txt"));
    for (int n = 0; n < 1000; ++n) {
        const QString name = n == 0 ? base + QStringLiteral(".txt")
                                    : base + QStringLiteral("_%1.txt").arg(n);
        if (QFileInfo::exists(name))
            continue;
        file->setFileName(name);
        // NewOnly: another instance that creates the same name at the same
        // moment makes this open fail instead of sharing the file.
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file;
        if (!QFileInfo::exists(name))
            break; // The folder is missing or not writable: no name will do.
    }
    return file;
}

QString logStartBanner()
{
    return QStringLiteral("================ Ferrolyzer start, build: ") + QLatin1String(__DATE__)
        + QLatin1Char(' ') + QLatin1String(__TIME__) + QStringLiteral(" ================");
}

void startLogFile()
{
    const QString dir = logDirPath();
    if (!QFileInfo::exists(dir))
        makePath(dir);
    rotateLogFiles(dir);
    QFile *file = openNewLogFile(dir, QDateTime::currentDateTime());
    {
        QMutexLocker lock(&logMutex());
        delete logFile;
        logFile = file;
    }
    const QtMessageHandler previous = qInstallMessageHandler(logMessageHandler);
    if (previous != logMessageHandler)
        s_previousHandler = previous;
    qCDebug(logWindow).noquote() << logStartBanner();
}
