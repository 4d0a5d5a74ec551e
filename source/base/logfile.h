#ifndef LOGFILE_H
#define LOGFILE_H

#include <QDateTime>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

class QFile;

// The log's categories. Product code writes its messages through them
// (qCDebug(logSend) << ..., qCWarning(logAdapter) << ...), never through a
// bare qDebug(), printf or std::cout (tests/debugoutput checks source/), and
// never once per frame or per repetition of a running send or reception:
// a start, a stop, a failure and its reason are logged, the steady work is
// not. Every category reaches the log file as any other message does;
// QT_LOGGING_RULES (e.g. "ferro.window.debug=false") silences one.
Q_DECLARE_LOGGING_CATEGORY(logAdapter) // "ferro.adapter": adapter-library calls, their results, reconnections
Q_DECLARE_LOGGING_CATEGORY(logSend)    // "ferro.send": send windows, send and playback threads
Q_DECLARE_LOGGING_CATEGORY(logReceive) // "ferro.receive": receive threads
Q_DECLARE_LOGGING_CATEGORY(logData)    // "ferro.data": files and views' data files read and written
Q_DECLARE_LOGGING_CATEGORY(logEngine)  // "ferro.engine": diagnostics, programming, chip loaders, bridges
Q_DECLARE_LOGGING_CATEGORY(logWindow)  // "ferro.window": windows, dialogs, settings and start-up

// True when "Ferrolyzer/LogToFileFlag" was on at start-up. Set once before
// any worker thread exists; only read afterwards.
extern bool logToFile;

// The log file of this run (also when opening it failed), or null when
// logging is off. Set once at start-up and never closed explicitly: every
// line is flushed as it is written.
extern QFile *logFile;

// Home folder + "/quellan/ferrolyzer/logs".
QString logDirPath();

// The message handler: writes every message as one line (CR LF) to logFile
// and flushes it, all under one mutex. A fatal message is written and then
// the process aborts. Drops messages while logToFile is false or logFile is
// null. A message raised by the handler's own work, and every message while
// the log file could not be opened, goes to the default output.
void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

// One log line without its CR LF, e.g.
// "[ 2025-03-03 14:05:09:031 ]: Debug:\tstarted (file:main.cpp, line:42, func: int qMain(int, char**))".
QString formatLogLine(QtMsgType type, const QMessageLogContext &context, const QString &message,
                      const QDateTime &now);

// Deletes the oldest "log_*.txt" files of `dir` (files only, by modification
// time) until at most `keep` remain. A file that cannot be deleted stays on
// disk and the rotation goes on with the next one.
void rotateLogFiles(const QString &dir, int keep = 19);

// Creates the log file of a run started at `startTime` in `dir`:
// "log_yyyyMMdd_HHmmss.txt", or with "_1", "_2", ... before ".txt" when that
// name is taken (a restart within the same second must not truncate the log
// of the instance that is still finishing). Never truncates an existing file.
// The returned file is not open when no file could be created.
QFile *openNewLogFile(const QString &dir, const QDateTime &startTime);

// Prepares the log folder, rotates the old logs, opens this run's file into
// logFile, installs logMessageHandler and writes the start banner.
void startLogFile();

// The start banner, "================ Ferrolyzer start, build: <date> <time> ================".
QString logStartBanner();

#endif // LOGFILE_H
