/*
 * The question goes through Prompter, so an installed hook answers it too. Any answer but Yes
 * keeps the window open, and Cancel is the default button.
 */
#include "runningclose.h"

#include "logfile.h"
#include "prompter.h"

#include <QCoreApplication>
#include <QDebug>

namespace RunningClose {

bool askStop(QWidget *window, const QString &what)
{
    // A free function has no tr() of its own; the context is named here.
    const auto tr = [](const char *text) { return QCoreApplication::translate("RunningClose", text); };
    const QMessageBox::StandardButton answer = Prompter::withTexts(
        Prompter::Kind::Question, window, tr("提示"),
        tr("%1正在运行。关闭窗口会停止它。").arg(what),
        {{QMessageBox::Yes, tr("停止并关闭")}, {QMessageBox::Cancel, tr("取消")}}, QMessageBox::Cancel);
    qCDebug(logWindow) << "close while running:" << what << (answer == QMessageBox::Yes ? "stop" : "keep open");
    return answer == QMessageBox::Yes;
}

} // namespace RunningClose
