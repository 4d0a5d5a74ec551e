// A scratch folder for the targets that must hand their input to a reader
// as a file: in memory-backed storage where there is one (/dev/shm), made
// on first use and removed with everything in it however the target ends,
// so that neither a fuzzing run nor a replay leaves files behind.
//
// Every target's folder is named by one rule, "ferro-fuzz-<program>-<pid>"
// (fuzzScratchPrefix()), and no target names a folder of its own: the
// replay (fuzzreplay.cmake) looks for leftovers by that name.
//
// How each end removes it:
// - a normal exit: at exit;
// - every other end (a crash or sanitizer report, libFuzzer's timeout or
//   memory stop, which end the process without running exit handlers,
//   Ctrl-C, a kill): a small watcher process, started with the folder, holds
//   the other end of a pipe and removes the folder when the pipe closes,
//   which happens whenever the target's process ends. It leaves the
//   terminal's process group, so Ctrl-C does not end it first;
// - should even the watcher be killed: the next target that makes its
//   folder removes the folders of processes that no longer run.
#pragma once

#include <QDir>
#include <QString>

// The folder, made on the first call (the same one for the whole run).
const QDir &fuzzScratchFolder();

inline QString fuzzScratchFile(const QString &name)
{
    return fuzzScratchFolder().filePath(name);
}

// "ferro-fuzz-": every scratch folder's name starts so, followed by the
// program's name, a '-' and its process id.
const char *fuzzScratchPrefix();
