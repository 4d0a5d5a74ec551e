#ifndef BATCHEDLOGVIEW_H
#define BATCHEDLOGVIEW_H

// A log pane for lines that come fast (every exchange, every poll): lines
// are kept aside and shown together once per display tick, in one edit of
// the document, and the pane holds at most maximumLines() lines (the oldest
// go first). Laying the document out again for every single line kept the
// GUI thread busy for as long as a run went on; an endless run grew it
// without bound.
//
// Use appendLine()/appendToLastLine() and clearLog() rather than the text
// edit's own append() and clear(); flush() shows what is waiting at once
// (before the text is read, saved or printed). GUI thread only.

#include <QBasicTimer>
#include <QColor>
#include <QString>
#include <QTextBrowser>
#include <QList>
#include <QVector>

class BatchedLogView : public QTextBrowser
{
    Q_OBJECT

public:
    struct Piece
    {
        QString text;
        QColor color; // invalid: the pane's text colour
    };
    using Line = QVector<Piece>;

    static constexpr int kDefaultMaxLines = 10000;
    static constexpr int kTickMs = 50;

    explicit BatchedLogView(QWidget *parent = nullptr);

    void setMaximumLines(int lines);

    void appendLine(const Line &line);
    void appendLine(const QString &text, const QColor &color = QColor());
    // Continues the newest line (a reply mark after its request line); a
    // line of its own when the pane is empty.
    void appendToLastLine(const Line &pieces);
    void clearLog();
    // Shows the waiting lines now.
    void flush();
    int pendingLines() const { return m_pending.size() + (m_continuation.isEmpty() ? 0 : 1); }
    // The whole text, waiting lines included.
    QString logText();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void schedule();

    int m_maxLines = kDefaultMaxLines;
    QList<Line> m_pending;
    // Pieces for the last shown line, when no new line waits.
    Line m_continuation;
    QBasicTimer m_tick;
};

#endif // BATCHEDLOGVIEW_H
