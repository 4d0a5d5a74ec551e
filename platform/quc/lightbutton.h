#ifndef LIGHTBUTTON_H
#define LIGHTBUTTON_H

#include <QColor>
#include <QString>
#include <QWidget>

// A round indicator lamp with an optional text in its middle. It shows
// one of three looks:
//  - grey (setGray, or any of the fixed colours) until a state is set;
//  - its activated colour while setActivatedState(true) is in force;
//  - its normal (off) colour, a dim shade, after setActivatedState(false).
// A click with the left button inside the lamp emits clicked().
//
// The lamp is drawn as vectors on a square of the widget's shorter side, so
// it is sharp at any size; the text follows the widget's font and the lamp
// size.
class LightButton : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ getText WRITE setText)
    Q_PROPERTY(QColor textColor READ getTextColor WRITE setTextColor)
    Q_PROPERTY(QColor activatedColor READ getActivatedColor WRITE setActivatedColor)
    Q_PROPERTY(QColor normalColor READ getNormalColor WRITE setNormalColor)
    Q_PROPERTY(bool activatedState READ getActivatedState WRITE setActivatedState)

public:
    explicit LightButton(QWidget *parent = nullptr);

    QString getText() const { return m_text; }
    QColor getTextColor() const { return m_textColor; }
    QColor getActivatedColor() const { return m_activatedColor; }
    QColor getNormalColor() const { return m_normalColor; }
    bool getActivatedState() const { return m_activated; }
    // The colour the lamp shows now.
    QColor currentColor() const;

    QSize sizeHint() const override { return QSize(120, 120); }
    QSize minimumSizeHint() const override { return QSize(16, 16); }

public slots:
    void setText(const QString &text);
    void setTextColor(const QColor &color);
    void setActivatedColor(const QColor &color);
    void setNormalColor(const QColor &color);
    // Lit in the activated colour (true) or dim in the normal colour (false).
    void setActivatedState(bool on);

    // Fixed looks until the next setActivatedState().
    void setGray();
    void setGreen();
    void setRed();
    void setYellow();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setFixed(const QColor &color);
    bool insideLamp(const QPointF &pos) const;

    QString m_text;
    QColor m_textColor = QColor(255, 255, 255);
    QColor m_activatedColor = QColor(0, 200, 60);
    QColor m_normalColor = QColor(70, 78, 74);
    bool m_activated = false;
    bool m_fixed = true;           // a fixed colour is shown, not the state
    QColor m_fixedColor = QColor(150, 150, 150);
    bool m_pressed = false;
};

#endif // LIGHTBUTTON_H
