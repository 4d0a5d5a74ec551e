#ifndef TEXTMOVEWIDGET_H
#define TEXTMOVEWIDGET_H

#include <QColor>
#include <QString>
#include <QWidget>

class QTimer;

// A line of text on its background. A text wider than the widget moves
// from right to left across it and comes in again from the right (a
// marquee); with mouseHoverStop it halts while the mouse is over it. A text
// that fits stands still, whole, at the left.
class TextMoveWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(int textSize READ textSize WRITE setTextSize)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(QColor background READ background WRITE setBackground)
    Q_PROPERTY(bool mouseHoverStop READ mouseHoverStop WRITE setMouseHoverStop)
    Q_PROPERTY(int step READ step WRITE setStep)
    Q_PROPERTY(int interval READ interval WRITE setInterval)
    Q_PROPERTY(int offset READ offset)

public:
    explicit TextMoveWidget(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    int textSize() const { return m_textSize; }
    QColor textColor() const { return m_textColor; }
    QColor background() const { return m_background; }
    bool mouseHoverStop() const { return m_hoverStop; }
    int step() const { return m_step; }
    int interval() const;
    int offset() const { return m_x; } // left edge of the text, pixels

    QSize sizeHint() const override { return QSize(200, m_textSize + 16); }

public slots:
    void setText(const QString &text);
    void setTextSize(int pixels);
    void setTextColor(const QColor &c);
    void setBackground(const QColor &c);
    void setMouseHoverStop(bool on);
    void setStep(int pixels);
    void setInterval(int ms);
    // One step of the movement (what the timer runs).
    void advance();

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEvent *) override;
    void leaveEvent(QEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    int textWidth() const;
    bool fits() const { return textWidth() <= width(); }

    QString m_text;
    int m_textSize = 20;
    QColor m_textColor = QColor(255, 255, 255);
    QColor m_background = QColor(60, 60, 60);
    bool m_hoverStop = true;
    bool m_hovered = false;
    int m_step = 2;
    int m_x = 0;
    QTimer *m_timer;
};

#endif // TEXTMOVEWIDGET_H
