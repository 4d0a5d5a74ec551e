/*
 * Clamps a level to its range and paints it as an outlined body with a small head and a
 * proportional fill. Setters store a field and schedule a repaint; paintEvent() derives all
 * geometry from those fields and the widget size.
 */
#include "battery.h"

#include <QPainter>
#include <QtMath>

Battery::Battery(QWidget *parent)
    : QWidget(parent)
{
}

void Battery::setRange(double minValue, double maxValue)
{
    m_min = minValue;
    m_max = maxValue;
    // Brings the stored value inside the new ends, emitting valueChanged if it moves: 80 becomes
    // 50 for a range of 0 to 50. The update() below is still needed, as setValue() returns early
    // when the value stays put.
    setValue(m_value);
    update();
}

void Battery::setValue(double v)
{
    if (qIsNaN(v))
        return;
    v = qBound(qMin(m_min, m_max), v, qMax(m_min, m_max));
    if (v == m_value)
        return;
    m_value = v;
    update();
    emit valueChanged(v);
}

void Battery::setAlarmValue(double v) { m_alarm = v; update(); }
void Battery::setBorderColor(const QColor &c) { m_border = c; update(); }
void Battery::setNormalColor(const QColor &c) { m_normal = c; update(); }
void Battery::setAlarmColor(const QColor &c) { m_alarmColor = c; update(); }

void Battery::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const double w = width(), h = height();
    const double headW = qMax(4.0, w * 0.05);
    const QRectF body(2, 2, w - headW - 6, h - 4);
    const QRectF head(body.right(), h * 0.3, headW, h * 0.4);
    p.setPen(QPen(m_border, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body, 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(m_border);
    p.drawRoundedRect(head, 2, 2);

    const double range = m_max - m_min;
    // Measured from m_min, so a reversed range works too: 100 to 0 with value 25 gives -75 / -100
    // = 0.75.
    const double frac = range != 0 ? (m_value - m_min) / range : 0.0;
    const QRectF inner = body.adjusted(5, 5, -5, -5);
    QRectF fill = inner;
    fill.setWidth(inner.width() * frac);
    p.setBrush(m_value <= m_alarm ? m_alarmColor : m_normal);
    p.drawRoundedRect(fill, 3, 3);

    QFont f = font();
    f.setPixelSize(int(qBound(10.0, h * 0.35, 40.0)));
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(30, 30, 30));
    p.drawText(body, Qt::AlignCenter, QString::number(m_value, 'f', 0) + QLatin1Char('%'));
}
