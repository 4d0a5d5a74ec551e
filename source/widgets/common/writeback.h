#ifndef WRITEBACK_H
#define WRITEBACK_H

// Files a window writes its edits back to: write back only what we read.
//
// A window that holds a file name the user gave it (chosen in an open
// dialog, typed, or kept from an earlier session) writes its content back
// under that name only when the file there reads as the window's own kind
// (a flow for a flow window, ...). Anything else (a trace chosen by
// mistake, a file of another tool's format) is never replaced without a
// word: the user is asked whether to replace it, to save under another name
// (a save dialog, which itself asks before it replaces a file) or to leave
// the file as it is. A name that names no file is the caller's to handle.
//
// Every window that writes over a path it was given goes through here.

#include <QCoreApplication>
#include <QString>

#include <functional>

class QWidget;

class WriteBack
{
    Q_DECLARE_TR_FUNCTIONS(WriteBack)

public:
    struct Kind
    {
        QString what;         // the kind in words, for the question ("流程文件")
        QString saveCaption;  // caption of the save dialog
        QString saveFilter;   // its filter
        // Whether the file at a path reads as the window's own kind.
        std::function<bool(const QString &)> readsAsOwn;
    };

    // Where the window may write what it holds for `path`: `path` itself
    // when the file there reads as the kind, or another name the user chose
    // in a save dialog, or "" when nothing is to be written (the user kept
    // the file, or `path` names no file). Asks through Prompter and
    // FileDialogEx; a refused file gets a log line.
    static QString target(QWidget *parent, const QString &path, const Kind &kind);
};

#endif // WRITEBACK_H
