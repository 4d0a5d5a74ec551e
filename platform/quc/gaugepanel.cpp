#include "gaugepanel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QtMath>

GaugePanel::GaugePanel(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(10);
    connect(m_timer, &QTimer::timeout, this, &GaugePanel::step);
}

double GaugePanel::clamp(double v) const
{
    return qBound(qMin(m_min, m_max), v, qMax(m_min, m_max));
}

void GaugePanel::setRange(double minValue, double maxValue)
{
    m_min = minValue;
    m_max = maxValue;
    m_value = clamp(m_value);
    m_shown = clamp(m_shown);
    update();
}

void GaugePanel::setMinValue(double v) { setRange(v, m_max); }
void GaugePanel::setMaxValue(double v) { setRange(m_min, v); }

void GaugePanel::setValue(double v)
{
    if (qIsNaN(v))
        return;
    v = clamp(v);
    const bool changed = v != m_value;
    m_value = v;
    if (!m_animation || m_animationStep <= 0) {
        m_shown = v;
        update();
    } else if (m_shown != v && !m_timer->isActive()) {
        m_timer->start();
    }
    if (changed)
        emit valueChanged(v);
}

void GaugePanel::step()
{
    // An eighth of the way left per tick, at least animationStep: a long
    // move (0 to 650 V) ends within about half a second as a short one
    // does, so the needle never lags seconds behind the value it reads.
    const double d = m_value - m_shown;
    const double stepSize = qMax(m_animationStep, qAbs(d) / 8.0);
    if (qAbs(d) <= stepSize) {
        m_shown = m_value;
        m_timer->stop();
    } else {
        m_shown += d > 0 ? stepSize : -stepSize;
    }
    update();
}

void GaugePanel::setPrecision(int v) { m_precision = qBound(0, v, 6); update(); }
void GaugePanel::setScaleMajor(int v) { m_scaleMajor = qMax(1, v); update(); }
void GaugePanel::setScaleMinor(int v) { m_scaleMinor = qMax(1, v); update(); }
void GaugePanel::setStartAngle(int v) { m_startAngle = v; update(); }
void GaugePanel::setEndAngle(int v) { m_endAngle = v; update(); }
void GaugePanel::setAnimation(bool on)
{
    m_animation = on;
    if (!on) {
        m_timer->stop();
        m_shown = m_value;
        update();
    }
}
void GaugePanel::setAnimationStep(double v) { m_animationStep = v; }
void GaugePanel::setRingWidth(int v) { m_ringWidth = qMax(1, v); update(); }
void GaugePanel::setRingColor(const QColor &c) { m_ringColor = c; update(); }
void GaugePanel::setScaleColor(const QColor &c) { m_scaleColor = c; update(); }
void GaugePanel::setPointerColor(const QColor &c) { m_pointerColor = c; update(); }
void GaugePanel::setBgColor(const QColor &c) { m_bgColor = c; update(); }
void GaugePanel::setTextColor(const QColor &c) { m_textColor = c; update(); }
void GaugePanel::setUnit(const QString &u) { m_unit = u; update(); }
void GaugePanel::setText(const QString &t) { m_text = t; update(); }

QFont GaugePanel::scaleFont() const
{
    QFont f = font();
    f.setPixelSize(11);
    return f;
}

QVector<GaugePanel::ScaleLabel> GaugePanel::scaleLabels() const
{
    // Every major tick may carry its value; where neighbouring values would
    // touch on the arc, only every k-th does (k dividing the major count,
    // so that both ends keep theirs).
    const double sweep = 360.0 - m_startAngle - m_endAngle;
    const double range = m_max - m_min;
    const QFontMetricsF metrics(scaleFont());
    const auto labelAt = [&](int i) {
        const double a = qDegreesToRadians(90.0 + m_startAngle + sweep * i / m_scaleMajor);
        const QPointF at(48 * qCos(a), 48 * qSin(a));
        const QString text = QString::number(m_min + range * i / m_scaleMajor, 'f', 0);
        const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
        return ScaleLabel{text, QRectF(at.x() - size.width() / 2, at.y() - size.height() / 2, size.width(),
                                       size.height())};
    };
    const auto apart = [](const QRectF &a, const QRectF &b) {
        return !a.adjusted(-2, -1, 2, 1).intersects(b);
    };
    int step = 1;
    for (; step < m_scaleMajor; ++step) {
        if (m_scaleMajor % step != 0)
            continue;
        bool clear = true;
        for (int i = 0; clear && i + step <= m_scaleMajor; i += step)
            clear = apart(labelAt(i).rect, labelAt(i + step).rect);
        // The two ends meet across the gap at the bottom.
        if (clear && step < m_scaleMajor && sweep > 300)
            clear = apart(labelAt(0).rect, labelAt(m_scaleMajor).rect);
        if (clear)
            break;
    }
    QVector<ScaleLabel> labels;
    for (int i = 0; i <= m_scaleMajor; i += step)
        labels << labelAt(i);
    return labels;
}

void GaugePanel::paintEvent(QPaintEvent *)
{
    const int side = qMin(width(), height());
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(side / 200.0, side / 200.0);

    // Background disc.
    p.setPen(Qt::NoPen);
    p.setBrush(m_bgColor);
    p.drawEllipse(QPointF(0, 0), 98, 98);

    // Ring: the sweep runs clockwise from the lower left (startAngle from
    // the bottom) to the lower right (endAngle from the bottom).
    const double sweep = 360.0 - m_startAngle - m_endAngle;
    const double range = m_max - m_min;
    const double frac = range != 0 ? (m_shown - m_min) / range : 0.0;
    const QRectF ringRect(-85, -85, 170, 170);
    QPen ring(m_ringColor.lighter(170), m_ringWidth, Qt::SolidLine, Qt::FlatCap);
    p.setPen(ring);
    p.setBrush(Qt::NoBrush);
    const double qtStart = 270.0 - m_startAngle; // Qt angles: counter-clockwise from 3 o'clock
    p.drawArc(ringRect, int(qtStart * 16), int(-sweep * 16));
    ring.setColor(m_ringColor);
    p.setPen(ring);
    p.drawArc(ringRect, int(qtStart * 16), int(-sweep * frac * 16));

    // Ticks and labels.
    p.save();
    p.rotate(m_startAngle);
    const int minors = m_scaleMajor * m_scaleMinor;
    const double stepAngle = sweep / minors;
    QFont f = font();
    f.setPixelSize(11);
    p.setFont(f);
    for (int i = 0; i <= minors; ++i) {
        const bool major = i % m_scaleMinor == 0;
        p.setPen(QPen(m_scaleColor, major ? 1.5 : 0.8));
        p.drawLine(QPointF(0, 72), QPointF(0, major ? 62 : 67));
        p.rotate(stepAngle);
    }
    p.restore();
    p.setPen(m_scaleColor);
    // Hinted glyphs of a small dial come out wider than the font's logical
    // advance: a label may pass its box by a pixel, it is never cut.
    for (const ScaleLabel &l : scaleLabels())
        p.drawText(l.rect, Qt::AlignCenter | Qt::TextDontClip, l.text);

    // Needle.
    p.save();
    p.rotate(m_startAngle + sweep * frac);
    QPainterPath needle;
    needle.moveTo(-3, 0);
    needle.lineTo(0, 70);
    needle.lineTo(3, 0);
    needle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(m_pointerColor);
    p.drawPath(needle);
    p.restore();
    p.setBrush(m_pointerColor);
    p.drawEllipse(QPointF(0, 0), 6, 6);

    // Value and caption.
    p.setPen(m_textColor);
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    // Below the scale's ends, in the gap the ring leaves at the bottom.
    p.drawText(QRectF(-60, 50, 120, 24), Qt::AlignCenter | Qt::TextDontClip, QString::number(m_shown, 'f', m_precision) + m_unit);
    f.setPixelSize(13);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRectF(-60, 74, 120, 18), Qt::AlignCenter | Qt::TextDontClip, m_text);
}
