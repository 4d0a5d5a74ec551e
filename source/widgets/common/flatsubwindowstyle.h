#ifndef FLATSUBWINDOWSTYLE_H
#define FLATSUBWINDOWSTYLE_H

#include <QColor>
#include <QProxyStyle>

class QPalette;

// Application style: draws the sub-windows of MDI areas flat (a frame in the
// window colour with a one-pixel outline, a title bar in the highlight colour
// with line-drawn buttons, square corners) and leaves everything else to the
// wrapped style.
class FlatSubWindowStyle : public QProxyStyle
{
public:
    // Takes ownership of `style`; null wraps the toolkit's default style.
    explicit FlatSubWindowStyle(QStyle *style = nullptr);
    ~FlatSubWindowStyle() override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;

    // Title colour of a sub-window that is not active, from the palette's
    // Active Highlight and Window colours.
    static QColor inactiveTitleColor(const QPalette &palette);

    // Edge length of the glyph drawn in a title-bar button with rectangle
    // `button`: the shorter side minus 4, at most 10; 0 when below 4 (no glyph).
    static int glyphSize(const QRect &button);
};

#endif // FLATSUBWINDOWSTYLE_H
