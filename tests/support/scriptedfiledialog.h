#ifndef SCRIPTEDFILEDIALOG_H
#define SCRIPTEDFILEDIALOG_H

#include "filedialogex.h"

#include <QList>
#include <QQueue>

// Answers every FileDialogEx question while it lives, without showing the
// dialog: the queued answers in order, then "cancel". Records every request.
//
//     ScriptedFileDialog dialogs;
//     dialogs.acceptNext({"/tmp/a.csv"}, "Comma separated value(*.csv)");
class ScriptedFileDialog
{
public:
    ScriptedFileDialog();
    ~ScriptedFileDialog();
    ScriptedFileDialog(const ScriptedFileDialog &) = delete;
    ScriptedFileDialog &operator=(const ScriptedFileDialog &) = delete;

    void acceptNext(const QStringList &files, const QString &selectedNameFilter = QString());
    void cancelNext();

    struct Request
    {
        FileDialogEx::Operation operation;
        QString caption;
        QString directory;      // as the caller passed it
        QString startDirectory; // where the dialog starts
        QString filter;         // as the caller passed it
        QFileDialog::AcceptMode acceptMode;
        QFileDialog::FileMode fileMode;
        QFileDialog::Options options;
        Qt::WindowFlags windowFlags;
        bool modal;
        QString shownFilter; // as the dialog shows it, in the running language
    };
    const QList<Request> &requests() const { return m_requests; }

private:
    QQueue<FileDialogEx::HookAnswer> m_answers;
    QList<Request> m_requests;
};

#endif // SCRIPTEDFILEDIALOG_H
