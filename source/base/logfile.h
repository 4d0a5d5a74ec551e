#ifndef LOGFILE_H
#define LOGFILE_H

#include <QDateTime>
#include <QString>
#include <QtGlobal>

class QFile;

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
