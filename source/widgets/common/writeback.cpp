/*
 * Decides where a window's content may be written: to the given path when the file there reads as
 * the window's kind, otherwise wherever the user's answer points. target() only hands back a path
 * and writes nothing itself; an empty result tells the caller to write nothing.
 */
#include "writeback.h"

#include "logfile.h"

#include "filedialogex.h"
#include "prompter.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

QString WriteBack::target(QWidget *parent, const QString &path, const Kind &kind)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QString();
    // Without a readsAsOwn callback no file counts as the window's own, so the user is asked.
    if (kind.readsAsOwn && kind.readsAsOwn(path))
        return path;
    qCWarning(logData).noquote() << "Not written back without asking:" << path << "does not read as" << kind.what;
    const QMessageBox::StandardButton answer = Prompter::withTexts(
        Prompter::Kind::Question, parent, tr("保存"),
        tr("文件%1不是%2，是否用当前内容替换它？\n选择“另存为”可保存为新文件，“不保存”则保留原文件不变。")
            .arg(QDir::toNativeSeparators(path), kind.what),
        {{QMessageBox::Save, tr("另存为...")}, {QMessageBox::Yes, tr("替换")}, {QMessageBox::Cancel, tr("不保存")}},
        QMessageBox::Save);
    switch (answer) {
    case QMessageBox::Yes:
        qCInfo(logData).noquote() << "Replacing" << path << "as the user asked";
        return path;
    case QMessageBox::Save: {
        FileDialogEx dialog(parent, kind.saveCaption, QFileInfo(path).absolutePath(), kind.saveFilter);
        return dialog.getSaveFileName();
    }
    default:
        return QString();
    }
}
