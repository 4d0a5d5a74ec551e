#ifndef GAUGECAR_H
#define GAUGECAR_H

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

// A dashboard gauge: a scale of major and minor ticks with labels over a
// sweep from startAngle to endAngle (degrees clockwise from straight down on
// the left and the right), a ring of three coloured bands (the first half,
// the next third and the rest of the range), a needle, and the value with
// its unit in the middle below the hub, clear of the scale's labels.
//
// Everything is drawn as vectors on a square of the widget's shorter side,
// so the gauge is sharp at any size; the texts follow both that size and
// the widget's font (a larger application font gives larger labels).
//
// setValue() keeps the value it is given (value() returns it, not clamped);
// the needle stops at the ends of the scale, the text shows the value itself
// with `precision` decimals. Not-a-number values are ignored.
class GaugeCar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double minValue READ getMinValue WRITE setMinValue)
    Q_PROPERTY(double maxValue READ getMaxValue WRITE setMaxValue)
    Q_PROPERTY(double value READ getValue WRITE setValue)
    Q_PROPERTY(int precision READ getPrecision WRITE setPrecision)
    Q_PROPERTY(int scaleMajor READ getScaleMajor WRITE setScaleMajor)
    Q_PROPERTY(int scaleMinor READ getScaleMinor WRITE setScaleMinor)
    Q_PROPERTY(int startAngle READ getStartAngle WRITE setStartAngle)
    Q_PROPERTY(int endAngle READ getEndAngle WRITE setEndAngle)
    Q_PROPERTY(int circleWidth READ getCircleWidth WRITE setCircleWidth)
    Q_PROPERTY(QString unitStr READ getUnitStr WRITE setUnitStr)
    Q_PROPERTY(QColor outerCircleColor READ getOuterCircleColor WRITE setOuterCircleColor)
    Q_PROPERTY(QColor innerCircleColor READ getInnerCircleColor WRITE setInnerCircleColor)
    Q_PROPERTY(QColor pieColorStart READ getPieColorStart WRITE setPieColorStart)
    Q_PROPERTY(QColor pieColorMid READ getPieColorMid WRITE setPieColorMid)
    Q_PROPERTY(QColor pieColorEnd READ getPieColorEnd WRITE setPieColorEnd)
    Q_PROPERTY(QColor scaleColor READ getScaleColor WRITE setScaleColor)
    Q_PROPERTY(QColor pointerColor READ getPointerColor WRITE setPointerColor)
    Q_PROPERTY(QColor textColor READ getTextColor WRITE setTextColor)

public:
    explicit GaugeCar(QWidget *parent = nullptr);

    double getMinValue() const { return m_min; }
    double getMaxValue() const { return m_max; }
    double getValue() const { return m_value; }
    int getPrecision() const { return m_precision; }
    int getScaleMajor() const { return m_scaleMajor; }
    int getScaleMinor() const { return m_scaleMinor; }
    int getStartAngle() const { return m_startAngle; }
    int getEndAngle() const { return m_endAngle; }
    int getCircleWidth() const { return m_circleWidth; }
    QString getUnitStr() const { return m_unit; }
    QColor getOuterCircleColor() const { return m_outerCircle; }
    QColor getInnerCircleColor() const { return m_innerCircle; }
    QColor getPieColorStart() const { return m_pieStart; }
    QColor getPieColorMid() const { return m_pieMid; }
    QColor getPieColorEnd() const { return m_pieEnd; }
    QColor getScaleColor() const { return m_scaleColor; }
    QColor getPointerColor() const { return m_pointerColor; }
    QColor getTextColor() const { return m_textColor; }

    // The text the middle shows: the value with `precision` decimals, a
    // blank and the unit (no blank without a unit).
    QString valueText() const;
    // Where the needle points, in degrees along the sweep from the start
    // (0) to the end of the scale; the value clamped to the range first.
    double needleAngle() const;

    // Where the scale's labels and the value text are drawn, in gauge units
    // (the gauge is a square of 200 units around its centre, y downwards).
    QList<QRectF> labelRects() const;
    QRectF valueRect() const;

    QSize sizeHint() const override { return QSize(220, 220); }
    QSize minimumSizeHint() const override { return QSize(60, 60); }

public slots:
    // The scale from minValue to maxValue; a reversed pair is swapped, an
    // empty range (equal ends) is widened by one.
    void setRange(double minValue, double maxValue);
    void setMinValue(double value);
    void setMaxValue(double value);
    void setValue(double value);
    void setValue(int value) { setValue(double(value)); }
    // Decimals of the value text, 0 to 6 (scale labels have none unless the
    // range is narrower than the number of major steps).
    void setPrecision(int precision);
    void setScaleMajor(int scaleMajor); // major steps, at least 1
    void setScaleMinor(int scaleMinor); // minor steps per major step, at least 1
    void setStartAngle(int angle);
    void setEndAngle(int angle);
    // Width of the coloured band in gauge units (the gauge is 200 units
    // across); 1 to 60.
    void setCircleWidth(int width);
    void setUnitStr(const QString &unit);
    void setOuterCircleColor(const QColor &color);
    void setInnerCircleColor(const QColor &color);
    void setPieColorStart(const QColor &color);
    void setPieColorMid(const QColor &color);
    void setPieColorEnd(const QColor &color);
    void setScaleColor(const QColor &color);
    void setPointerColor(const QColor &color);
    void setTextColor(const QColor &color);

signals:
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double fontScale() const;
    QFont labelFont() const;
    // The value text's font and the rectangle it is drawn centred in: below
    // the hub, moved down past any label it would cover and made smaller
    // until it fits the dial at that height.
    void valueLayout(QFont *font, QRectF *rect) const;
    void drawBackground(QPainter &p);
    void drawBands(QPainter &p);
    void drawScale(QPainter &p);
    void drawLabels(QPainter &p);
    void drawNeedle(QPainter &p);
    void drawValue(QPainter &p);

    double m_min = 0.0;
    double m_max = 100.0;
    double m_value = 0.0;
    int m_precision = 0;
    int m_scaleMajor = 10;
    int m_scaleMinor = 5;
    int m_startAngle = 45;
    int m_endAngle = 45;
    int m_circleWidth = 15;
    QString m_unit;
    QColor m_outerCircle = QColor(80, 80, 80);
    QColor m_innerCircle = QColor(34, 38, 44);
    QColor m_pieStart = QColor(24, 189, 155);
    QColor m_pieMid = QColor(232, 190, 60);
    QColor m_pieEnd = QColor(226, 82, 82);
    QColor m_scaleColor = QColor(235, 235, 235);
    QColor m_pointerColor = QColor(255, 107, 53);
    QColor m_textColor = QColor(245, 245, 245);
};

#endif // GAUGECAR_H
