#include "lightbutton.h"

#include <QFontInfo>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

LightButton::LightButton(QWidget *parent)
    : QWidget(parent)
{
}

QColor LightButton::currentColor() const
{
    if (m_fixed)
        return m_fixedColor;
    return m_activated ? m_activatedColor : m_normalColor;
}

void LightButton::setText(const QString &text)
{
    m_text = text;
    update();
}

void LightButton::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void LightButton::setActivatedColor(const QColor &color)
{
    if (!color.isValid())
        return;
    m_activatedColor = color;
    update();
}

void LightButton::setNormalColor(const QColor &color)
{
    if (!color.isValid())
        return;
    m_normalColor = color;
    update();
}

void LightButton::setActivatedState(bool on)
{
    if (!m_fixed && on == m_activated)
        return;
    m_fixed = false;
    m_activated = on;
    update();
}

void LightButton::setFixed(const QColor &color)
{
    m_fixed = true;
    m_fixedColor = color;
    update();
}

void LightButton::setGray() { setFixed(QColor(150, 150, 150)); }
void LightButton::setGreen() { setFixed(QColor(0, 200, 60)); }
void LightButton::setRed() { setFixed(QColor(230, 40, 40)); }
void LightButton::setYellow() { setFixed(QColor(240, 200, 0)); }

bool LightButton::insideLamp(const QPointF &pos) const
{
    const double r = qMin(width(), height()) / 2.0;
    const QPointF d = pos - QPointF(width() / 2.0, height() / 2.0);
    return d.x() * d.x() + d.y() * d.y() <= r * r;
}

void LightButton::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton && insideLamp(event->localPos());
    QWidget::mousePressEvent(event);
}

void LightButton::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && insideLamp(event->localPos());
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

void LightButton::paintEvent(QPaintEvent *)
{
    const int side = qMin(width(), height());
    if (side <= 0)
        return;
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(side / 200.0, side / 200.0);
    p.setPen(Qt::NoPen);

    // Bezel: a ring lit from above.
    QLinearGradient bezel(0, -100, 0, 100);
    bezel.setColorAt(0, QColor(235, 235, 235));
    bezel.setColorAt(1, QColor(90, 90, 90));
    p.setBrush(bezel);
    p.drawEllipse(QPointF(0, 0), 99, 99);
    QLinearGradient groove(0, -90, 0, 90);
    groove.setColorAt(0, QColor(80, 80, 80));
    groove.setColorAt(1, QColor(220, 220, 220));
    p.setBrush(groove);
    p.drawEllipse(QPointF(0, 0), 90, 90);

    // The lamp body and its highlight.
    const QColor color = currentColor();
    QRadialGradient body(0, 0, 84);
    body.setColorAt(0, color.lighter(125));
    body.setColorAt(0.8, color);
    body.setColorAt(1, color.darker(150));
    p.setBrush(body);
    p.drawEllipse(QPointF(0, 0), 84, 84);
    QLinearGradient shine(0, -80, 0, 0);
    shine.setColorAt(0, QColor(255, 255, 255, 150));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(shine);
    p.drawEllipse(QRectF(-56, -78, 112, 76));

    if (!m_text.isEmpty()) {
        QFont f = font();
        const double scale = qBound(0.6, QFontInfo(font()).pixelSize() / 12.0, 3.0);
        f.setPixelSize(qMax(6, int(std::lround(26.0 * scale))));
        p.setFont(f);
        p.setPen(m_textColor);
        p.drawText(QRectF(-80, -40, 160, 80), Qt::AlignCenter | Qt::TextWordWrap, m_text);
    }
}
