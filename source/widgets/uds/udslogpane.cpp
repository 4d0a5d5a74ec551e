#include "udslogpane.h"

#include "filedialogex.h"
#include "prompter.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const char *const kLogFilter = "Text File (*.txt);;Any file (*)";

} // namespace

UdsLogPane::UdsLogPane(QWidget *owner, QTextBrowser *log, QPushButton *saveButton)
    : m_owner(owner), m_log(log), m_saveButton(saveButton)
{
    m_log->document()->setMaximumBlockCount(MaxLines);
}

UdsLogPane::~UdsLogPane() = default;

void UdsLogPane::appendLine(const UdsResultLog::Line &line)
{
    QTextDocument *doc = m_log->document();
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    if (!doc->isEmpty())
        cursor.insertBlock();
    for (const UdsResultLog::Piece &p : line) {
        QTextCharFormat format;
        format.setForeground(p.color);
        cursor.insertText(p.text, format);
    }
    if (m_realTime && m_realTime->isOpen()) {
        m_realTime->write((doc->lastBlock().text() + QLatin1Char('\n')).toUtf8());
        m_realTime->flush();
    }
    QScrollBar *bar = m_log->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void UdsLogPane::clear()
{
    m_log->clear();
}

void UdsLogPane::exportLog()
{
    FileDialogEx dialog(m_owner, tr("保存数据"), QString(), QLatin1String(kLogFilter));
    const QString file = dialog.getSaveFileName();
    if (file.isEmpty())
        return;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)
        || f.write(m_log->toPlainText().toUtf8()) < 0) {
        Prompter::warning(m_owner, tr("警告"),
                          tr("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(file), f.errorString()));
    }
}

void UdsLogPane::toggleRealTimeSave()
{
    if (m_realTime) {
        m_realTime.reset();
        if (m_saveButton)
            m_saveButton->setText(tr("实时保存"));
        return;
    }
    FileDialogEx dialog(m_owner, tr("保存数据"), QString(), QLatin1String(kLogFilter));
    const QString file = dialog.getSaveFileName();
    if (file.isEmpty())
        return;
    std::unique_ptr<QFile> f(new QFile(file));
    if (!f->open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
        // Not saving: the button stays as it was and the user learns why.
        Prompter::warning(m_owner, tr("警告"),
                          tr("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(file), f->errorString()));
        return;
    }
    const QString text = m_log->toPlainText();
    f->write(text.toUtf8());
    if (!text.isEmpty())
        f->write("\n");
    f->flush();
    m_realTime = std::move(f);
    if (m_saveButton)
        m_saveButton->setText(tr("停止保存"));
}
