#include "batchedlogview.h"

#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimerEvent>

BatchedLogView::BatchedLogView(QWidget *parent) : QTextBrowser(parent)
{
    document()->setMaximumBlockCount(m_maxLines);
}

void BatchedLogView::setMaximumLines(int lines)
{
    m_maxLines = qMax(1, lines);
    document()->setMaximumBlockCount(m_maxLines);
    while (m_pending.size() > m_maxLines)
        m_pending.removeFirst();
}

void BatchedLogView::appendLine(const Line &line)
{
    // Lines that would scroll out before they are shown are not kept.
    if (m_pending.size() >= m_maxLines) {
        m_pending.removeFirst();
        m_continuation.clear();
    }
    m_pending.append(line);
    schedule();
}

void BatchedLogView::appendLine(const QString &text, const QColor &color)
{
    appendLine(Line{Piece{text, color}});
}

void BatchedLogView::appendToLastLine(const Line &pieces)
{
    if (!m_pending.isEmpty())
        m_pending.last() += pieces;
    else if (document()->isEmpty() && m_continuation.isEmpty())
        m_pending.append(pieces);
    else
        m_continuation += pieces;
    schedule();
}

void BatchedLogView::clearLog()
{
    m_pending.clear();
    m_continuation.clear();
    m_tick.stop();
    clear();
}

QString BatchedLogView::logText()
{
    flush();
    return toPlainText();
}

void BatchedLogView::schedule()
{
    if (!m_tick.isActive())
        m_tick.start(kTickMs, this);
}

void BatchedLogView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_tick.timerId()) {
        flush();
        return;
    }
    QTextBrowser::timerEvent(event);
}

void BatchedLogView::flush()
{
    m_tick.stop();
    if (m_pending.isEmpty() && m_continuation.isEmpty())
        return;
    QTextDocument *doc = document();
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    const QColor plain = palette().color(QPalette::Text);
    auto insert = [&](const Line &line) {
        for (const Piece &p : line) {
            QTextCharFormat format;
            format.setForeground(p.color.isValid() ? p.color : plain);
            cursor.insertText(p.text, format);
        }
    };
    insert(m_continuation);
    bool first = doc->isEmpty();
    for (const Line &line : qAsConst(m_pending)) {
        if (!first)
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        first = false;
        insert(line);
    }
    cursor.endEditBlock();
    m_pending.clear();
    m_continuation.clear();
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}
