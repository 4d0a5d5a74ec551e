#ifndef GAUGEPANEL_H
#define GAUGEPANEL_H

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QVector>
#include <QString>
#include <QWidget>

class QTimer;

// A round gauge: a coloured ring over the scale's sweep, major and minor
// ticks with labels, a needle, the value as text with its unit, and a
// caption below. setValue() moves the needle there when animation is on,
// an eighth of the distance left per 10 ms tick and at least animationStep,
// so every move ends within about half a second; value() is always the
// value last set, clamped to the range.
class GaugePanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(double maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(double value READ value WRITE setValue)
    Q_PROPERTY(int precision READ precision WRITE setPrecision)
    Q_PROPERTY(int scaleMajor READ scaleMajor WRITE setScaleMajor)
    Q_PROPERTY(int scaleMinor READ scaleMinor WRITE setScaleMinor)
    Q_PROPERTY(int startAngle READ startAngle WRITE setStartAngle)
    Q_PROPERTY(int endAngle READ endAngle WRITE setEndAngle)
    Q_PROPERTY(bool animation READ animation WRITE setAnimation)
    Q_PROPERTY(double animationStep READ animationStep WRITE setAnimationStep)
    Q_PROPERTY(int ringWidth READ ringWidth WRITE setRingWidth)
    Q_PROPERTY(QColor ringColor READ ringColor WRITE setRingColor)
    Q_PROPERTY(QColor scaleColor READ scaleColor WRITE setScaleColor)
    Q_PROPERTY(QColor pointerColor READ pointerColor WRITE setPointerColor)
    Q_PROPERTY(QColor bgColor READ bgColor WRITE setBgColor)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(QString unit READ unit WRITE setUnit)
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit GaugePanel(QWidget *parent = nullptr);

    double minValue() const { return m_min; }
    double maxValue() const { return m_max; }
    double value() const { return m_value; }
    double shownValue() const { return m_shown; } // where the needle is now
    int precision() const { return m_precision; }
    int scaleMajor() const { return m_scaleMajor; }
    int scaleMinor() const { return m_scaleMinor; }
    int startAngle() const { return m_startAngle; }
    int endAngle() const { return m_endAngle; }
    bool animation() const { return m_animation; }
    double animationStep() const { return m_animationStep; }
    int ringWidth() const { return m_ringWidth; }
    QColor ringColor() const { return m_ringColor; }
    QColor scaleColor() const { return m_scaleColor; }
    QColor pointerColor() const { return m_pointerColor; }
    QColor bgColor() const { return m_bgColor; }
    QColor textColor() const { return m_textColor; }
    QString unit() const { return m_unit; }
    QString text() const { return m_text; }

    QSize sizeHint() const override { return QSize(200, 200); }

    // The values written along the scale and where, in the gauge's own
    // 200 x 200 units around its centre (the painter scales them with the
    // widget): so many that no two touch.
    struct ScaleLabel
    {
        QString text;
        QRectF rect;
    };
    QVector<ScaleLabel> scaleLabels() const;
    // The font of those values, 11 units high.
    QFont scaleFont() const;
    QSize minimumSizeHint() const override { return QSize(60, 60); }

public slots:
    void setRange(double minValue, double maxValue);
    void setMinValue(double v);
    void setMaxValue(double v);
    void setValue(double v);
    void setValue(int v) { setValue(double(v)); }
    void setPrecision(int v);
    void setScaleMajor(int v);
    void setScaleMinor(int v);
    void setStartAngle(int v);
    void setEndAngle(int v);
    void setAnimation(bool on);
    void setAnimationStep(double v);
    void setRingWidth(int v);
    void setRingColor(const QColor &c);
    void setScaleColor(const QColor &c);
    void setPointerColor(const QColor &c);
    void setBgColor(const QColor &c);
    void setTextColor(const QColor &c);
    void setUnit(const QString &u);
    void setText(const QString &t);

signals:
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void step();
    double clamp(double v) const;

    double m_min = 0;
    double m_max = 100;
    double m_value = 0;
    double m_shown = 0;
    int m_precision = 0;
    int m_scaleMajor = 10;
    int m_scaleMinor = 5;
    int m_startAngle = 45;
    int m_endAngle = 45;
    bool m_animation = true;
    double m_animationStep = 1.0;
    int m_ringWidth = 10;
    QColor m_ringColor = QColor(24, 189, 155);
    QColor m_scaleColor = QColor(60, 60, 60);
    QColor m_pointerColor = QColor(255, 107, 107);
    QColor m_bgColor = QColor(250, 250, 250);
    QColor m_textColor = QColor(30, 30, 30);
    QString m_unit = QStringLiteral("V");
    QString m_text;
    QTimer *m_timer;
};

#endif // GAUGEPANEL_H
