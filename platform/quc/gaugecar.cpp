/*
 * Paints a round gauge in fixed units around its centre, with the painter scaled to the widget's
 * shorter side. Setters bound their input and request a repaint, so the drawing code can divide by
 * the range and the step counts without checking them. labelRects() and valueLayout() compute the
 * text positions, and the same results serve both painting and the public geometry queries. The
 * value text depends on the label boxes, so a change to the scale, its angles or the band width
 * can also move or shrink that text.
 */
#include "gaugecar.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace {

// The gauge is drawn in a square of this many units.
constexpr double kUnits = 200.0;
constexpr double kRadius = 99.0;

// The number with `decimals` decimals, without a negative zero.
QString number(double v, int decimals)
{
    // The sign is judged after rounding, since rounding is what creates the bare zero: -0.4 with
    // no decimals becomes "-0" and is returned as "0", while -0.6 stays "-1".
    QString s = QString::number(v, 'f', decimals);
    if (s.startsWith(QLatin1Char('-'))) {
        bool zero = true;
        for (int i = 1; i < s.size() && zero; ++i)
            zero = s.at(i) == QLatin1Char('0') || s.at(i) == QLatin1Char('.');
        if (zero)
            s.remove(0, 1);
    }
    return s;
}

} // namespace

GaugeCar::GaugeCar(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void GaugeCar::setRange(double minValue, double maxValue)
{
    // An infinite end would make the range infinite and the needle and label arithmetic
    // meaningless, so the old range is kept.
    if (!std::isfinite(minValue) || !std::isfinite(maxValue))
        return;
    if (minValue > maxValue)
        std::swap(minValue, maxValue);
    // needleAngle() divides by the difference of the ends, so they must not be equal.
    if (minValue == maxValue)
        maxValue = minValue + 1.0;
    m_min = minValue;
    m_max = maxValue;
    update();
}

void GaugeCar::setMinValue(double value) { setRange(value, m_max); }
void GaugeCar::setMaxValue(double value) { setRange(m_min, value); }

void GaugeCar::setValue(double value)
{
    if (std::isnan(value))
        return;
    if (value == m_value)
        return;
    // Stored as given; needleAngle() clamps its own copy, so widening the range later lets the
    // needle reach a value that was beyond the old end.
    m_value = value;
    update();
    emit valueChanged(value);
}

void GaugeCar::setPrecision(int precision)
{
    m_precision = qBound(0, precision, 6);
    update();
}

void GaugeCar::setScaleMajor(int scaleMajor)
{
    // At least 1, because label positions and tick spacing are divided by this count.
    m_scaleMajor = qBound(1, scaleMajor, 100);
    update();
}

void GaugeCar::setScaleMinor(int scaleMinor)
{
    // At least 1, because drawScale() takes the tick index modulo this count.
    m_scaleMinor = qBound(1, scaleMinor, 100);
    update();
}

void GaugeCar::setStartAngle(int angle)
{
    // With both angles limited to 170 the sweep stays positive: 360 - 170 - 170 leaves 20 degrees.
    m_startAngle = qBound(0, angle, 170);
    update();
}

void GaugeCar::setEndAngle(int angle)
{
    m_endAngle = qBound(0, angle, 170);
    update();
}

void GaugeCar::setCircleWidth(int width)
{
    // At the upper limit the labels still have a positive radius: 99 - 10 - 60 - 16 = 13 units.
    m_circleWidth = qBound(1, width, 60);
    update();
}

void GaugeCar::setUnitStr(const QString &unit)
{
    if (unit == m_unit)
        return;
    m_unit = unit;
    update();
}

void GaugeCar::setOuterCircleColor(const QColor &color) { m_outerCircle = color; update(); }
void GaugeCar::setInnerCircleColor(const QColor &color) { m_innerCircle = color; update(); }
void GaugeCar::setPieColorStart(const QColor &color) { m_pieStart = color; update(); }
void GaugeCar::setPieColorMid(const QColor &color) { m_pieMid = color; update(); }
void GaugeCar::setPieColorEnd(const QColor &color) { m_pieEnd = color; update(); }
void GaugeCar::setScaleColor(const QColor &color) { m_scaleColor = color; update(); }
void GaugeCar::setPointerColor(const QColor &color) { m_pointerColor = color; update(); }
void GaugeCar::setTextColor(const QColor &color) { m_textColor = color; update(); }

QString GaugeCar::valueText() const
{
    const QString v = number(m_value, m_precision);
    return m_unit.isEmpty() ? v : v + QLatin1Char(' ') + m_unit;
}

double GaugeCar::needleAngle() const
{
    const double sweep = 360.0 - m_startAngle - m_endAngle;
    const double clamped = qBound(m_min, m_value, m_max);
    // With both angles at 45 and a range of 0 to 100, a value of 25 gives 270 * 25 / 100 = 67.5
    // degrees.
    return sweep * (clamped - m_min) / (m_max - m_min);
}

double GaugeCar::fontScale() const
{
    // 12 px is the usual pixel size of the default 9 pt font at 96 dpi.
    const int px = QFontInfo(font()).pixelSize();
    // An 18 px widget font gives 1.5; the bounds keep extreme fonts from making the dial's texts
    // vanish or swamp it.
    return qBound(0.6, px / 12.0, 3.0);
}

void GaugeCar::paintEvent(QPaintEvent *)
{
    const int side = qMin(width(), height());
    if (side <= 0)
        return;
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(side / kUnits, side / kUnits);
    // Later steps paint over earlier ones: the disc must come first, ticks lie on the bands, and
    // the needle with its hub covers whatever text it crosses.
    drawBackground(p);
    drawBands(p);
    drawScale(p);
    drawLabels(p);
    drawValue(p);
    drawNeedle(p);
}

void GaugeCar::drawBackground(QPainter &p)
{
    p.save();
    QRadialGradient outer(0, 0, kRadius);
    outer.setColorAt(0.85, m_outerCircle.lighter(130));
    outer.setColorAt(1.0, m_outerCircle.darker(140));
    p.setPen(Qt::NoPen);
    p.setBrush(outer);
    p.drawEllipse(QPointF(0, 0), kRadius, kRadius);
    QRadialGradient inner(0, -20, kRadius);
    inner.setColorAt(0.0, m_innerCircle.lighter(140));
    inner.setColorAt(1.0, m_innerCircle);
    p.setBrush(inner);
    p.drawEllipse(QPointF(0, 0), kRadius - 6, kRadius - 6);
    p.restore();
}

void GaugeCar::drawBands(QPainter &p)
{
    // QPainter arcs count counter-clockwise from three o'clock; the scale
    // runs clockwise from (270 - startAngle) degrees.
    const double sweep = 360.0 - m_startAngle - m_endAngle;
    // The pen straddles this radius, so half the width is taken off: for width 15 it is 81.5, and
    // the band's outer edge falls at 89, where the ticks start.
    const double r = kRadius - 10 - m_circleWidth / 2.0;
    const QRectF rect(-r, -r, 2 * r, 2 * r);
    const double start = 270.0 - m_startAngle;
    // A sweep of 270 degrees splits into 135, 90 and 45.
    const double parts[3] = {sweep * 0.5, sweep / 3.0, sweep - sweep * 0.5 - sweep / 3.0};
    const QColor colors[3] = {m_pieStart, m_pieMid, m_pieEnd};
    double at = start;
    p.save();
    for (int i = 0; i < 3; ++i) {
        QPen pen(colors[i], m_circleWidth, Qt::SolidLine, Qt::FlatCap);
        p.setPen(pen);
        // drawArc() takes sixteenths of a degree, and the negative span makes it run clockwise.
        p.drawArc(rect, int(at * 16), int(-parts[i] * 16));
        at -= parts[i];
    }
    p.restore();
}

void GaugeCar::drawScale(QPainter &p)
{
    const double sweep = 360.0 - m_startAngle - m_endAngle;
    const int steps = m_scaleMajor * m_scaleMinor;
    const double rOuter = kRadius - 10;
    p.save();
    // Ticks are drawn along positive y, which points down, so this clockwise turn brings the first
    // one to the lower left.
    p.rotate(m_startAngle);
    for (int i = 0; i <= steps; ++i) {
        const bool major = i % m_scaleMinor == 0;
        p.setPen(QPen(m_scaleColor, major ? 1.8 : 1.0, Qt::SolidLine, Qt::RoundCap));
        const double len = major ? m_circleWidth + 6.0 : m_circleWidth * 0.6 + 2.0;
        p.drawLine(QPointF(0, rOuter), QPointF(0, rOuter - len));
        p.rotate(sweep / steps);
    }
    p.restore();
}

QFont GaugeCar::labelFont() const
{
    QFont f = font();
    f.setPixelSize(qMax(5, int(std::lround(9.0 * fontScale()))));
    return f;
}

QList<QRectF> GaugeCar::labelRects() const
{
    const double sweep = 360.0 - m_startAngle - m_endAngle;
    // A range of 5 in 10 steps has a step of 0.5: -log10(0.5) is about 0.3, rounded up to 1, plus
    // 1 gives two decimals.
    const double range = m_max - m_min;
    // Whole numbers unless a major step is smaller than one.
    const int decimals = range / m_scaleMajor >= 1.0 ? 0 : qMin(3, int(std::ceil(-std::log10(range / m_scaleMajor))) + 1);
    const double r = kRadius - 10 - m_circleWidth - 16;
    const QFontMetricsF fm(labelFont());
    QList<QRectF> rects;
    for (int i = 0; i <= m_scaleMajor; ++i) {
        // With y pointing down these angles grow clockwise from three o'clock, so 90 is straight
        // down, matching the rotation used for ticks and needle.
        const double angle = qDegreesToRadians(90.0 + m_startAngle + sweep * i / m_scaleMajor);
        const QPointF at(r * std::cos(angle), r * std::sin(angle));
        const QString text = number(m_min + range * i / m_scaleMajor, decimals);
        const double w = fm.horizontalAdvance(text);
        rects << QRectF(at.x() - w / 2 - 2, at.y() - fm.height() / 2, w + 4, fm.height());
    }
    return rects;
}

void GaugeCar::drawLabels(QPainter &p)
{
    const double range = m_max - m_min;
    // Must stay the same formula as in labelRects(), whose boxes are sized for the text with this
    // many decimals.
    const int decimals = range / m_scaleMajor >= 1.0 ? 0 : qMin(3, int(std::ceil(-std::log10(range / m_scaleMajor))) + 1);
    const QList<QRectF> rects = labelRects();
    p.save();
    p.setFont(labelFont());
    p.setPen(m_scaleColor);
    for (int i = 0; i < rects.size(); ++i)
        p.drawText(rects.at(i), Qt::AlignCenter | Qt::TextDontClip, number(m_min + range * i / m_scaleMajor, decimals));
    p.restore();
}

void GaugeCar::drawNeedle(QPainter &p)
{
    p.save();
    // The needle path below points along positive y, so the start angle is added just as for the
    // ticks.
    p.rotate(m_startAngle + needleAngle());
    const double len = kRadius - 14 - m_circleWidth / 2.0;
    QPainterPath needle;
    needle.moveTo(-3.5, 0);
    needle.lineTo(-1.0, len);
    needle.lineTo(1.0, len);
    needle.lineTo(3.5, 0);
    needle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(m_pointerColor);
    p.drawPath(needle);
    QRadialGradient hub(0, 0, 10);
    hub.setColorAt(0, m_pointerColor.lighter(130));
    hub.setColorAt(1, m_pointerColor.darker(160));
    p.setBrush(hub);
    p.drawEllipse(QPointF(0, 0), 9, 9);
    p.restore();
}

void GaugeCar::valueLayout(QFont *font, QRectF *rect) const
{
    QFont f = this->font();
    f.setPixelSize(qMax(6, int(std::lround(14.0 * fontScale()))));
    f.setBold(true);
    const QString text = valueText();
    const QList<QRectF> labels = labelRects();
    // The dial's face inside the outer ring, less a margin.
    const double face = kRadius - 10;
    double top = 38.0;
    QRectF box;
    // Each pass fits the font at the current height, then looks for labels in the way. Moving down
    // narrows the face, so the fit is repeated; the font only shrinks from pass to pass, and the
    // pass limit ends the search.
    for (int pass = 0; pass < 8; ++pass) {
        QFontMetricsF fm(f);
        double h = fm.height() + 4;
        // As wide as the face is at the text's lower edge.
        const double bottom = qMin(top + h, face - 4);
        // Twice the half chord of the face circle, less 8 units of margin. With the lower edge at
        // 60 and a face of 89 the half chord is about 65.7, leaving about 123 units.
        const double room = qMax(24.0, 2.0 * std::sqrt(qMax(0.0, face * face - bottom * bottom)) - 8.0);
        double width = fm.horizontalAdvance(text);
        if (width > room && f.pixelSize() > 5) {
            // Shrinks in proportion to the excess, but not below 5 pixels, and measures again
            // because the box needs the new height and width.
            f.setPixelSize(qMax(5, int(f.pixelSize() * room / width)));
            fm = QFontMetricsF(f);
            h = fm.height() + 4;
            width = fm.horizontalAdvance(text);
        }
        box = QRectF(-width / 2 - 2, top, width + 4, h);
        double below = top;
        for (const QRectF &label : labels) {
            if (label.intersects(box))
                below = qMax(below, label.bottom() + 1);
        }
        // No label was hit, so this box is final.
        if (below == top)
            break;
        top = below;
    }
    *font = f;
    *rect = box;
}

QRectF GaugeCar::valueRect() const
{
    QFont f;
    QRectF rect;
    valueLayout(&f, &rect);
    return rect;
}

void GaugeCar::drawValue(QPainter &p)
{
    QFont f;
    QRectF rect;
    // The same layout that valueRect() reports, so the reported rectangle matches what is painted.
    valueLayout(&f, &rect);
    p.save();
    p.setFont(f);
    p.setPen(m_textColor);
    p.drawText(rect, Qt::AlignCenter | Qt::TextDontClip, valueText());
    p.restore();
}
