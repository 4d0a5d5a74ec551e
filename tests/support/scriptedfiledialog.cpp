/*
 * Scripts file dialogs through a hook that copies each request into a list and takes its answer
 * from a queue, which acceptNext() and cancelNext() fill.
 */
#include "scriptedfiledialog.h"

ScriptedFileDialog::ScriptedFileDialog()
{
    FileDialogEx::setTestHook([this](const FileDialogEx::HookRequest &r) {
        m_requests.append({r.operation, r.caption, r.directory, r.startDirectory, r.filter, r.dialog->acceptMode(),
                           r.dialog->fileMode(), r.dialog->options(), r.dialog->windowFlags(),
                           r.dialog->isModal(), r.shownFilter});
        return m_answers.isEmpty() ? FileDialogEx::HookAnswer{} : m_answers.dequeue();
    });
}

ScriptedFileDialog::~ScriptedFileDialog()
{
    // Clears the hook instead of restoring an earlier one, so instances must not overlap. The hook
    // captures this and must not outlive the object.
    FileDialogEx::setTestHook({});
}

void ScriptedFileDialog::acceptNext(const QStringList &files, const QString &selectedNameFilter)
{
    FileDialogEx::HookAnswer a;
    a.accepted = true;
    a.files = files;
    a.selectedNameFilter = selectedNameFilter;
    m_answers.enqueue(a);
}

void ScriptedFileDialog::cancelNext()
{
    m_answers.enqueue(FileDialogEx::HookAnswer{});
}
