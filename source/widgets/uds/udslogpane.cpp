/*
 * Each result line goes two ways: as coloured pieces into the log view and, while a real-time file
 * is held, as UTF-8 text into that file. Holding the file is itself the saving state, so the
 * toggle starts or stops by it. A failed write ends saving through the same routine as the button.
 */
#include "udslogpane.h"
#include "logfile.h"

#include "batchedlogview.h"
#include "filedialogex.h"
#include "prompter.h"
#include "safefile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QPushButton>

namespace {

const char *const kLogFilter = "Text File (*.txt);;Any file (*)";

} // namespace

UdsLogPane::UdsLogPane(QWidget *owner, BatchedLogView *log, QPushButton *saveButton)
    : m_owner(owner), m_log(log), m_saveButton(saveButton)
{
    m_log->setMaximumLines(MaxLines);
}

UdsLogPane::~UdsLogPane()
{
    // A pane destroyed while saving still finishes its file; a failure here is only logged, with
    // no message box.
    if (m_realTime) {
        m_realTime->close();
        if (!m_realTime->committed())
            qCWarning(logData) << "UDS log not saved:" << m_realTime->targetName() << m_realTime->failureText();
    }
}

void UdsLogPane::appendLine(const UdsResultLog::Line &line)
{
    BatchedLogView::Line shown;
    shown.reserve(line.size());
    QString text;
    for (const UdsResultLog::Piece &p : line) {
        shown.append({p.text, p.color});
        text += p.text;
    }
    m_log->appendLine(shown);
    if (m_realTime && m_realTime->isOpen()) {
        const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
        // Flushed per line; a short write or failed flush drops the file, so later lines reach
        // only the view.
        if (m_realTime->write(bytes) != bytes.size() || !m_realTime->flush())
            stopRealTimeSave();
    }
}

void UdsLogPane::clear()
{
    m_log->clearLog();
}

void UdsLogPane::exportLog()
{
    FileDialogEx dialog(m_owner, tr("保存数据"), QString(), QLatin1String(kLogFilter));
    const QString file = dialog.getSaveFileName();
    if (file.isEmpty())
        return;
    QSaveFile f(file);
    const QByteArray bytes = m_log->logText().toUtf8();
    // QSaveFile replaces the target only in commit(), so a failure before that leaves an existing
    // file as it was.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text) || f.write(bytes) != bytes.size() || !f.commit()) {
        Prompter::warning(m_owner, tr("警告"),
                          tr("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(file), f.errorString()));
    }
}

void UdsLogPane::toggleRealTimeSave()
{
    if (m_realTime) {
        stopRealTimeSave();
        return;
    }
    FileDialogEx dialog(m_owner, tr("保存数据"), QString(), QLatin1String(kLogFilter));
    const QString file = dialog.getSaveFileName();
    if (file.isEmpty())
        return;
    std::unique_ptr<ReplacingFile> f(new ReplacingFile(file));
    if (!f->open(QIODevice::WriteOnly | QIODevice::Text)) {
        // Not saving: the button stays as it was and the user learns why.
        Prompter::warning(m_owner, tr("警告"),
                          tr("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(file), f->errorString()));
        return;
    }
    // Read after the dialog has closed, so the text includes lines appended meanwhile; it reaches
    // back at most MaxLines lines.
    const QString text = m_log->logText();
    f->write(text.toUtf8());
    // Ends the last line so that the next one starts on its own; an empty log gets no blank first
    // line.
    if (!text.isEmpty())
        f->write("\n");
    f->flush();
    m_realTime = std::move(f);
    if (m_saveButton)
        m_saveButton->setText(tr("停止保存"));
}

void UdsLogPane::stopRealTimeSave()
{
    if (!m_realTime)
        return;
    // Emptied before the warning, so a line arriving meanwhile is not written to the closed file
    // and a second stop returns at once.
    const std::unique_ptr<ReplacingFile> f = std::move(m_realTime);
    f->close();
    if (m_saveButton)
        m_saveButton->setText(tr("实时保存"));
    if (!f->committed()) {
        qCWarning(logData) << "UDS log not saved:" << f->targetName() << f->failureText();
        Prompter::warning(m_owner, tr("警告"),
                          tr("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(f->targetName()), f->failureText()));
    }
}
