/*
 * Paints MDI sub-windows in the separate steps Qt asks for, frame, title bar and window mask, and
 * hands other requests to the wrapped style. No state is kept between calls: colours come from the
 * palette, geometry from the option and widget at each paint. Frame and title bar share one
 * boundary, the top of the widget's contentsRect(): the frame leaves the strip above it unpainted
 * and the title bar fills it, so the two must change together.
 */
#include "flatsubwindowstyle.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPalette>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace {

struct TitleColors
{
    QColor title;
    QColor text;
};

// Names the Active group, because a palette whose current group is Inactive could give another
// highlight and shift the derived colours.
QColor highlightOf(const QPalette &palette)
{
    return palette.color(QPalette::Active, QPalette::Highlight);
}

TitleColors titleColors(const QPalette &palette, bool active)
{
    if (active)
        return {highlightOf(palette), palette.color(QPalette::HighlightedText)};
    return {FlatSubWindowStyle::inactiveTitleColor(palette), palette.color(QPalette::WindowText)};
}

// Halves go up, also below zero: 3.5 gives 4 and -2.5 gives -2, where std::round would give -3.
int roundHalfUp(double v)
{
    return static_cast<int>(std::floor(v + 0.5));
}

enum class Glyph { Close, Minimize, Maximize, Normal };

// Centres a square of side s in the button. For a 17 by 16 button at the origin s is 10, so ix is
// 8.5 - 5 = 3.5, rounded to 4, and iy is 8 - 5 = 3.
void drawGlyph(QPainter *painter, Glyph glyph, const QRect &r, const QColor &color)
{
    const int s = FlatSubWindowStyle::glyphSize(r);
    if (s == 0)
        return;
    const int w = r.right() - r.left() + 1;
    const int h = r.bottom() - r.top() + 1;
    const double ix = roundHalfUp(r.left() + w / 2.0 - s / 2.0);
    const double iy = roundHalfUp(r.top() + h / 2.0 - s / 2.0);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(color, 1.1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter->setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::Close:
        painter->drawLine(QLineF(ix + 1, iy + 1, ix + s, iy + s));
        painter->drawLine(QLineF(ix + s, iy + 1, ix + 1, iy + s));
        break;
    case Glyph::Minimize:
        // s / 2 in whole pixels keeps the line on a pixel row.
        painter->drawLine(QLineF(ix + 0.5, iy + 0.5 + s / 2, ix + 0.5 + s, iy + 0.5 + s / 2));
        break;
    case Glyph::Maximize:
        painter->drawRect(QRectF(ix + 1, iy + 1, s - 1, s - 1));
        break;
    // Two outlines of side s - 3, two pixels apart: with s = 10 they span 1 to 8 and 3 to 10,
    // together the same box as the maximize square.
    case Glyph::Normal:
        painter->drawRect(QRectF(ix + 3, iy + 1, s - 3, s - 3));
        painter->drawRect(QRectF(ix + 1, iy + 3, s - 3, s - 3));
        break;
    }
    painter->restore();
}

} // namespace

FlatSubWindowStyle::FlatSubWindowStyle(QStyle *style)
    : QProxyStyle(style)
{
}

FlatSubWindowStyle::~FlatSubWindowStyle() = default;

QColor FlatSubWindowStyle::inactiveTitleColor(const QPalette &palette)
{
    const QColor highlight = highlightOf(palette);
    int hue = highlight.hsvHue();
    // hsvHue() is -1 for a grey highlight, so a fixed hue stands in.
    if (hue < 0)
        hue = 207;
    // A saturation of 100 gives 22; 255 gives 56, cut to 32; a grey highlight still gets 18.
    const int saturation = std::clamp(highlight.hsvSaturation() * 22 / 100, 18, 32);
    // Slightly darker than the window, within limits: 240 gives 232, white gives 242, and values
    // below 213 give 205.
    const int value = std::clamp(palette.color(QPalette::Active, QPalette::Window).value() - 8, 205, 242);
    return QColor::fromHsv(hue, saturation, value, 255);
}

// A 16 by 14 button gives 10, an 8 by 8 one 4, and a 7 by 7 or null one 0.
int FlatSubWindowStyle::glyphSize(const QRect &button)
{
    const int w = button.right() - button.left() + 1;
    const int h = button.bottom() - button.top() + 1;
    const int s = std::min(std::min(w, h) - 4, 10);
    return s < 4 ? 0 : s;
}

void FlatSubWindowStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                       QPainter *painter, const QWidget *widget) const
{
    if (element != PE_FrameWindow || !option || !painter) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }

    const bool active = option->state & State_Active;
    const QRect r = option->rect;
    int fw = proxy()->pixelMetric(PM_MdiSubWindowFrameWidth, nullptr, widget);
    if (fw < 1)
        fw = 4;
    // Fallback when the widget gives no usable contents rectangle: the frame width all round plus
    // 24 pixels for a title above.
    QRect inner = r.adjusted(fw, fw + 24, -fw, -fw);
    if (widget) {
        const QRect contents = widget->contentsRect();
        if (contents.isValid() && r.contains(contents))
            inner = contents;
    }

    painter->save();
    QRegion region(r);
    if (inner.isValid())
        region -= QRegion(inner);
    // With a widget the title strip is cut out of the fill, since the title bar paints it; without
    // one the fill covers it and the outline closes at the top.
    const bool openTop = widget && inner.top() > r.top();
    if (openTop)
        region -= QRegion(QRect(QPoint(r.left(), r.top()), QPoint(r.right(), inner.top() - 1)));
    painter->setClipRegion(region);
    painter->fillRect(r, option->palette.color(QPalette::Window));
    painter->setClipping(false);

    const QColor outline = active ? highlightOf(option->palette).darker(130)
                                  : inactiveTitleColor(option->palette).darker(118);
    painter->setPen(QPen(outline, 1.0, Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    if (openTop) {
        painter->drawLine(QPoint(r.left(), inner.top()), QPoint(r.left(), r.bottom()));
        painter->drawLine(QPoint(r.right(), inner.top()), QPoint(r.right(), r.bottom()));
        painter->drawLine(QPoint(r.left(), r.bottom()), QPoint(r.right(), r.bottom()));
    } else {
        // A one-pixel pen draws a rectangle one pixel larger than its size, so right and bottom
        // move in by one to land on the last pixels of r.
        painter->drawRect(QRect(QPoint(r.left(), r.top()), QPoint(r.right() - 1, r.bottom() - 1)));
    }
    painter->restore();
}

void FlatSubWindowStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                            QPainter *painter, const QWidget *widget) const
{
    const auto *tb = qstyleoption_cast<const QStyleOptionTitleBar *>(option);
    if (control != CC_TitleBar || !tb || !painter) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }

    bool active = tb->state & State_Active;
    if (const auto *sub = qobject_cast<const QMdiSubWindow *>(widget)) {
        // The area's current sub-window can only veto the active look, not grant it; while there
        // is none, the option's state decides.
        if (const QMdiArea *area = sub->mdiArea()) {
            if (const QMdiSubWindow *current = area->activeSubWindow())
                active = active && current == sub;
        }
    }
    const TitleColors colors = titleColors(tb->palette, active);

    QRect rect = tb->rect;
    // The fill grows to the widget's full width and down to the row above the contents: with
    // contents starting at 30 and a bar ending at 25, it goes on to 29. Otherwise the strip the
    // frame left out would show as a gap.
    if (widget) {
        rect.setLeft(0);
        rect.setTop(0);
        rect.setRight(widget->width() - 1);
        const QRect contents = widget->contentsRect();
        if (contents.isValid() && contents.top() > rect.bottom())
            rect.setBottom(contents.top() - 1);
    }

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(rect, colors.title);

    const bool hasClose = tb->titleBarFlags & Qt::WindowCloseButtonHint;
    const QRect closeRect =
        hasClose ? proxy()->subControlRect(CC_TitleBar, tb, SC_TitleBarCloseButton, widget) : QRect();
    const QRect minRect = proxy()->subControlRect(CC_TitleBar, tb, SC_TitleBarMinButton, widget);
    SubControl third;
    Glyph thirdGlyph;
    QRect thirdRect;
    // Fills the third slot with whichever of two controls the style has a rectangle for, the first
    // one preferred. If neither has one, thirdRect stays invalid and the slot is skipped below.
    auto pick = [&](SubControl first, Glyph firstGlyph, SubControl second, Glyph secondGlyph) {
        third = first;
        thirdGlyph = firstGlyph;
        thirdRect = proxy()->subControlRect(CC_TitleBar, tb, first, widget);
        if (!thirdRect.isValid()) {
            third = second;
            thirdGlyph = secondGlyph;
            thirdRect = proxy()->subControlRect(CC_TitleBar, tb, second, widget);
        }
    };
    if (tb->titleBarState & (Qt::WindowMinimized | Qt::WindowMaximized))
        pick(SC_TitleBarNormalButton, Glyph::Normal, SC_TitleBarMaxButton, Glyph::Maximize);
    else
        pick(SC_TitleBarMaxButton, Glyph::Maximize, SC_TitleBarNormalButton, Glyph::Normal);

    // The first column the title may not use. In a bar 200 wide with buttons at 140, 160 and 180
    // it is 140, so the text gets 140 - 8 = 132 pixels, columns 8 to 139.
    int textRight = rect.right() - 4;
    for (const QRect &b : {closeRect, minRect, thirdRect}) {
        if (b.isValid())
            textRight = std::min(textRight, b.left());
    }

    painter->setPen(colors.text);
    const int textWidth = textRight - rect.left() - 8;
    if (textWidth >= 1) {
        const QRect textRect(QPoint(rect.left() + 8, tb->rect.top()), QPoint(textRight - 1, tb->rect.bottom()));
        const QString text = tb->fontMetrics.elidedText(tb->text, Qt::ElideRight, textWidth);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    }

    struct Button
    {
        SubControl control;
        Glyph glyph;
        QRect rect;
    };
    const Button buttons[] = {
        {SC_TitleBarCloseButton, Glyph::Close, closeRect},
        {SC_TitleBarMinButton, Glyph::Minimize, minRect},
        {third, thirdGlyph, thirdRect},
    };
    const QColor hover = colors.title.darker(112);
    const QColor pressed = colors.title.darker(130);
    for (const Button &b : buttons) {
        if (!b.rect.isValid())
            continue;
        // The pressed shade wins over hover, and holds without the mouse-over flag. The glyph is
        // drawn after the fill, which would otherwise cover it.
        if (tb->activeSubControls & b.control) {
            const QRect fill = b.rect.adjusted(1, 1, -1, -1);
            if (tb->state & State_MouseOver)
                painter->fillRect(fill, (tb->state & State_Sunken) ? pressed : hover);
            else if (tb->state & State_Sunken)
                painter->fillRect(fill, pressed);
        }
        drawGlyph(painter, b.glyph, b.rect, colors.text);
    }
    painter->restore();
}

int FlatSubWindowStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                                  QStyleHintReturn *returnData) const
{
    if (hint != SH_WindowFrame_Mask)
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    auto *mask = qstyleoption_cast<QStyleHintReturnMask *>(returnData);
    if (!mask || !option)
        return 0;
    // The whole rectangle as mask keeps the corners square; returning 1 tells the caller that the
    // region is filled in.
    mask->region = QRegion(option->rect);
    return 1;
}
