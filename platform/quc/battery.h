/*
 * Declares a widget whose state is a range, a value, an alarm threshold and three colours, exposed
 * as Qt properties. The setters for a single end go through setRange(), which pulls the value back
 * inside, so value() can differ from the number last passed to setValue().
 */
#ifndef BATTERY_H
#define BATTERY_H

#include <QColor>
#include <QWidget>

// A battery outline filled to its value: green above the alarm value, red
// at or below it, with the percentage written across it.
class Battery : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(double maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(double value READ value WRITE setValue)
    Q_PROPERTY(double alarmValue READ alarmValue WRITE setAlarmValue)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(QColor normalColor READ normalColor WRITE setNormalColor)
    Q_PROPERTY(QColor alarmColor READ alarmColor WRITE setAlarmColor)

public:
    explicit Battery(QWidget *parent = nullptr);

    double minValue() const { return m_min; }
    double maxValue() const { return m_max; }
    double value() const { return m_value; }
    double alarmValue() const { return m_alarm; }
    QColor borderColor() const { return m_border; }
    QColor normalColor() const { return m_normal; }
    QColor alarmColor() const { return m_alarmColor; }

    QSize sizeHint() const override { return QSize(150, 80); }
    QSize minimumSizeHint() const override { return QSize(40, 20); }

public slots:
    void setRange(double minValue, double maxValue);
    void setMinValue(double v) { setRange(v, m_max); }
    void setMaxValue(double v) { setRange(m_min, v); }
    void setValue(double v);
    // The cast selects the double overload; without it this call would recurse into itself.
    void setValue(int v) { setValue(double(v)); }
    void setAlarmValue(double v);
    void setBorderColor(const QColor &c);
    void setNormalColor(const QColor &c);
    void setAlarmColor(const QColor &c);

signals:
    // Carries the clamped value and is emitted when that differs from the old one, so a range
    // change can trigger it as well.
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    double m_min = 0;
    double m_max = 100;
    double m_value = 0;
    // In the value's own units, not a share of the range, and not clamped to it.
    double m_alarm = 20;
    QColor m_border = QColor(80, 80, 80);
    QColor m_normal = QColor(50, 205, 51);
    QColor m_alarmColor = QColor(250, 118, 113);
};

#endif // BATTERY_H
