#include "textmovewidget.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTimer>

TextMoveWidget::TextMoveWidget(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(30);
    connect(m_timer, &QTimer::timeout, this, &TextMoveWidget::advance);
}

int TextMoveWidget::interval() const
{
    return m_timer->interval();
}

void TextMoveWidget::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_x = fits() ? 0 : width();
    update();
}

void TextMoveWidget::setTextSize(int pixels)
{
    m_textSize = qBound(6, pixels, 200);
    updateGeometry();
    update();
}

void TextMoveWidget::setTextColor(const QColor &c) { m_textColor = c; update(); }
void TextMoveWidget::setBackground(const QColor &c) { m_background = c; update(); }
void TextMoveWidget::setMouseHoverStop(bool on) { m_hoverStop = on; }
void TextMoveWidget::setStep(int pixels) { m_step = qMax(1, pixels); }
void TextMoveWidget::setInterval(int ms) { m_timer->setInterval(qMax(5, ms)); }

int TextMoveWidget::textWidth() const
{
    QFont f = font();
    f.setPixelSize(m_textSize);
    return QFontMetrics(f).horizontalAdvance(m_text);
}

void TextMoveWidget::advance()
{
    if (fits()) {
        if (m_x != 0) {
            m_x = 0;
            update();
        }
        return;
    }
    if (m_hoverStop && m_hovered)
        return;
    m_x -= m_step;
    if (m_x + textWidth() < 0)
        m_x = width();
    update();
}

void TextMoveWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
    QFont f = font();
    f.setPixelSize(m_textSize);
    p.setFont(f);
    p.setPen(m_textColor);
    p.drawText(QRect(m_x, 0, textWidth() + 4, height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

void TextMoveWidget::enterEvent(QEvent *) { m_hovered = true; }
void TextMoveWidget::leaveEvent(QEvent *) { m_hovered = false; }
void TextMoveWidget::showEvent(QShowEvent *) { m_timer->start(); }
void TextMoveWidget::hideEvent(QHideEvent *) { m_timer->stop(); }

void TextMoveWidget::resizeEvent(QResizeEvent *)
{
    if (fits())
        m_x = 0;
}
