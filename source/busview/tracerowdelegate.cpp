#include "tracerowdelegate.h"

#include "recordtablemodel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QTreeView>
#include <QVarLengthArray>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
const int kMargin = 3;
const int kMaxLaid = 512;    // wide texts kept laid out; a trace repeats a handful
const int kMaxStamps = 2048; // texts kept as images
const int kMaxSeen = 8192;   // texts remembered as met once
const int kMaxStampChars = 32;
} // namespace

TraceRowDelegate::TraceRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
    setCellFont(QFont());
}

void TraceRowDelegate::setCellFont(const QFont &font)
{
    m_font = font;
    const QFontMetrics fm(font);
    m_ascent = fm.ascent();
    m_descent = fm.descent();
    m_laid.clear();
    m_stamps.clear();
    m_seen.clear();
    // The ASCII glyphs of the cell font itself, when they all share one
    // pitch (else every text goes through the general layout).
    m_raw = QRawFont::fromFont(font);
    m_advance = 0;
    std::fill(std::begin(m_glyph), std::end(m_glyph), 0u);
    if (!m_raw.isValid())
        return;
    QString ascii;
    for (ushort c = 0x20; c < 0x7f; ++c)
        ascii.append(QChar(c));
    const QVector<quint32> glyphs = m_raw.glyphIndexesForString(ascii);
    if (glyphs.size() != ascii.size())
        return;
    const QVector<QPointF> advances = m_raw.advancesForGlyphIndexes(glyphs);
    qreal pitch = -1;
    for (int i = 0; i < glyphs.size(); ++i) {
        if (glyphs.at(i) == 0)
            continue; // drawn through the general layout (a fallback font)
        if (pitch < 0)
            pitch = advances.at(i).x();
        else if (!qFuzzyCompare(pitch, advances.at(i).x()))
            return; // not fixed pitch after all
        m_glyph[0x20 + i] = glyphs.at(i);
    }
    if (pitch <= 0) {
        std::fill(std::begin(m_glyph), std::end(m_glyph), 0u);
        return;
    }
    m_advance = pitch;
    // The ellipsis that ends a cut text, when the font has it at the same pitch.
    m_ellipsis = 0;
    const QVector<quint32> dots = m_raw.glyphIndexesForString(QString(QChar(0x2026)));
    if (dots.size() == 1 && dots.at(0) != 0
        && qFuzzyCompare(m_raw.advancesForGlyphIndexes(dots).value(0).x(), pitch))
        m_ellipsis = dots.at(0);
}

bool TraceRowDelegate::drawAscii(QPainter *painter, const QPointF &baseline, const QString &text) const
{
    if (m_advance <= 0)
        return false;
    const int n = text.size();
    const QChar *c = text.constData();
    m_glyphs.resize(n);
    for (int i = 0; i < n; ++i) {
        const ushort u = c[i].unicode();
        const quint32 g = u < 128 ? m_glyph[u] : (u == 0x2026 ? m_ellipsis : 0);
        if (g == 0)
            return false;
        m_glyphs[i] = g;
    }
    if (m_pending && painter == m_pendingPainter) {
        // A table painted in one pass: the glyphs join their colour's run,
        // placed where a run of their own would put them (a stamp being
        // made has a painter of its own).
        Pending &run = (*m_pending)[painter->pen().color().rgba()];
        run.glyphs += m_glyphs;
        for (int i = 0; i < n; ++i)
            run.positions.append(baseline + QPointF(i * m_advance, 0));
        return true;
    }
    m_positions.resize(n);
    for (int i = 0; i < n; ++i)
        m_positions[i] = QPointF(i * m_advance, 0);
    QGlyphRun run;
    run.setRawFont(m_raw);
    run.setGlyphIndexes(m_glyphs);
    run.setPositions(m_positions);
    painter->drawGlyphRun(baseline, run);
    return true;
}

const TraceRowDelegate::Laid &TraceRowDelegate::laidOut(const QString &text) const
{
    auto it = m_laid.find(text);
    if (it == m_laid.end()) {
        if (m_laid.size() >= kMaxLaid)
            m_laid.clear();
        Laid laid;
        QTextLayout layout(text, m_font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(1e6);
            laid.ascent = line.ascent();
            laid.descent = line.descent();
            laid.width = line.naturalTextWidth();
        }
        layout.endLayout();
        laid.runs = layout.glyphRuns();
        it = m_laid.insert(text, laid);
    }
    return *it;
}

bool TraceRowDelegate::drawStamp(QPainter *painter, const QRect &cell, const QPointF &baseline, const QString &text,
                                 const QColor &color, const QColor &background, bool wide) const
{
    if (text.size() > kMaxStampChars || (!wide && m_advance <= 0) || !painter->device() || !background.isValid()
        || background.alpha() != 255)
        return false;
    // The device's pixel ratio, asked again for another device and now and
    // then (a window moved to another screen), not for every cell.
    if (painter->device() != m_ratioDevice || (++m_ratioAge & 255) == 0) {
        m_ratioDevice = painter->device();
        m_deviceRatio = m_ratioDevice->devicePixelRatioF();
    }
    const qreal ratio = m_deviceRatio;
    if (ratio != m_stampRatio) {
        m_stamps.clear();
        m_stampRatio = ratio;
    }
    const StampKey key{text, color.rgba(), background.rgba()};
    auto it = m_stamps.find(key);
    if (it == m_stamps.end()) {
        if (!m_seen.contains(key)) {
            if (m_seen.size() >= kMaxSeen)
                m_seen.clear();
            m_seen.insert(key);
            return false; // drawn directly the first time
        }
        m_seen.remove(key);
        qreal ascent, descent, width;
        if (wide) {
            const Laid &laid = laidOut(text);
            ascent = laid.ascent;
            descent = laid.descent;
            width = laid.width;
        } else {
            ascent = m_raw.ascent();
            descent = m_raw.descent();
            width = m_advance * text.size();
        }
        Stamp stamp;
        stamp.ascent = int(std::ceil(ascent)) + 1;
        const int w = int(std::ceil(width)) + 2;
        const int h = stamp.ascent + int(std::ceil(descent)) + 1;
        stamp.image = QImage(int(std::ceil(w * ratio)), int(std::ceil(h * ratio)), QImage::Format_ARGB32_Premultiplied);
        if (stamp.image.isNull())
            return false;
        stamp.image.setDevicePixelRatio(ratio);
        stamp.image.fill(background);
        {
            QPainter p(&stamp.image);
            p.setPen(color);
            p.setFont(m_font);
            const QPointF base(0, stamp.ascent);
            if (wide) {
                const Laid &laid = laidOut(text);
                for (const QGlyphRun &run : laid.runs)
                    p.drawGlyphRun(QPointF(0, stamp.ascent - laid.ascent), run);
            } else if (!drawAscii(&p, base, text)) {
                p.drawText(base, text);
            }
        }
        if (m_stamps.size() >= kMaxStamps)
            m_stamps.clear();
        it = m_stamps.insert(key, stamp);
    }
    // Only inside its cell: the stamp's background must not cover a
    // neighbour (a font's line may be taller than the row).
    const QPoint at(qRound(baseline.x()), qRound(baseline.y()) - it->ascent);
    const QRect target(at, it->image.size() / ratio);
    const QRect shown = target & cell;
    ++m_stamped;
    if (shown == target) {
        painter->drawImage(at, it->image);
    } else if (!shown.isEmpty()) {
        const QRect from((shown.topLeft() - at) * ratio, shown.size() * ratio);
        painter->drawImage(shown, it->image, from);
    }
    return true;
}

void TraceRowDelegate::drawWide(QPainter *painter, const QRect &rect, const QPointF &baseline, const QString &text, int width) const
{
    const Laid *it = &laidOut(text);
    if (it->width <= width) {
        const QPointF origin(baseline.x(), baseline.y() - it->ascent);
        for (const QGlyphRun &run : qAsConst(it->runs))
            painter->drawGlyphRun(origin, run);
        return;
    }
    const QFontMetrics fm(m_font);
    painter->save();
    painter->setFont(m_font);
    painter->setClipRect(rect.adjusted(0, 0, -kMargin, 0));
    painter->drawText(baseline, fm.elidedText(text, Qt::ElideRight, width));
    painter->restore();
}

int TraceRowDelegate::textRoom(int cellWidth)
{
    return cellWidth - 2 * kMargin;
}

QString TraceRowDelegate::shownText(const QString &text, int width) const
{
    // The characters that fit at the glyphs' own pitch: a font's average
    // character width is no measure of its ASCII glyphs (a font that also
    // holds CJK characters counts those in), and the cell's tooltip, which
    // tells a cut text, measures the text in pixels as well.
    // (A text's width in pixels is its glyphs' advances rounded.)
    if (m_advance > 0)
        return fittedText(text, int((width + 0.5) / m_advance));
    const QFontMetrics fm(m_font);
    if (fm.horizontalAdvance(text) <= width)
        return text;
    int fit = text.size() - 1;
    while (fit > 0 && fm.horizontalAdvance(fittedText(text, fit)) > width)
        --fit;
    return fittedText(text, fit);
}

QString TraceRowDelegate::fittedText(const QString &text, int fit)
{
    if (text.size() <= fit)
        return text;
    if (fit >= 2)
        return text.left(fit - 1) + QChar(0x2026);
    return text.left(qMax(0, fit));
}

void TraceRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect rect = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    // The cell's background: the colour a stamp is made on (none when it
    // is not one solid colour).
    QBrush fill;
    if (selected) {
        fill = option.palette.brush(QPalette::Highlight);
        painter->fillRect(rect, fill);
    } else {
        const QVariant back = index.data(Qt::BackgroundRole);
        const QBrush brush = back.isValid() ? back.value<QBrush>() : QBrush();
        if (brush.style() != Qt::NoBrush && brush.color().alpha() != 0) {
            fill = brush;
            painter->fillRect(rect, brush);
        } else if (index.data(RecordTableModel::RecordParityRole).toInt() == 1) {
            fill = option.palette.brush(QPalette::AlternateBase);
            painter->fillRect(rect, fill);
        } else {
            fill = option.palette.brush(QPalette::Base); // the view's own background
        }
    }
    const QColor background = fill.style() == Qt::SolidPattern ? fill.color() : QColor();
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    const QVariant fore = index.data(Qt::ForegroundRole);
    painter->setPen(fore.isValid() ? fore.value<QBrush>().color() : option.palette.color(QPalette::Text));
    paintText(painter, rect, text, background);
}

void TraceRowDelegate::paintText(QPainter *painter, const QRect &rect, const QString &text,
                                 const QColor &background) const
{
    // Only what can show is drawn: the cell font has a fixed pitch, so the
    // characters that fit are counted rather than laid out; wide characters
    // (CJK) take two cells and are clipped instead.
    const int width = textRoom(rect.width());
    if (width <= 0)
        return;
    bool narrow = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x1100) {
            narrow = false;
            break;
        }
    }
    const QPointF baseline(rect.left() + kMargin, rect.top() + (rect.height() + m_ascent - m_descent) / 2.0);
    // A cut text ends in an ellipsis, so that a cell never looks complete
    // when it is not (its tooltip shows the whole text).
    // The cell font goes to the painter only for the general text path:
    // glyph runs and stamps carry their own.
    const QColor color = painter->pen().color();
    if (narrow) {
        const QString shown = shownText(text, width);
        if (!drawStamp(painter, rect, baseline, shown, color, background, false)
            && !drawAscii(painter, baseline, shown)) {
            painter->setFont(m_font);
            painter->drawText(baseline, shown);
        }
    } else if (laidOut(text).width > width || !drawStamp(painter, rect, baseline, text, color, background, true)) {
        drawWide(painter, rect, baseline, text, width);
    }
}

bool TraceRowDelegate::paintTable(QTreeView *view, const QRect &area) const
{
    auto *model = qobject_cast<RecordTableModel *>(view->model());
    if (!model || view->itemDelegate() != this || view->indentation() != 0 || view->rootIndex().isValid())
        return false;
    QWidget *viewport = view->viewport();
    QPalette palette = view->palette();
    palette.setCurrentColorGroup(!view->isEnabled() ? QPalette::Disabled
                                 : view->isActiveWindow() ? QPalette::Active
                                                          : QPalette::Inactive);
    const QHeaderView *header = view->header();
    struct Column {
        int logical;
        int x;
        int width;
    };
    QVarLengthArray<Column, 32> columns;
    int right = 0; // end of the last column, in viewport coordinates
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (logical < 0 || header->isSectionHidden(logical))
            continue;
        const int x = header->sectionViewportPosition(logical);
        const int w = header->sectionSize(logical);
        right = qMax(right, x + w);
        if (w > 0 && x + w > area.left() && x <= area.right())
            columns.append({logical, x, w});
    }
    const QItemSelectionModel *selection = view->selectionModel();
    const bool anySelected = selection && selection->hasSelection();
    QPainter painter(viewport); // clipped to what is repainted
    painter.setPen(palette.color(QPalette::Text));
    QHash<QRgb, Pending> pending;
    m_pending = &pending;
    m_pendingPainter = &painter;
    int bottom = 0; // below the last row painted
    const int rows = model->rowCount();
    for (int r = 0; r < rows; ++r) {
        const QRect rowRect = view->visualRect(model->index(r, 0));
        if (!rowRect.isValid() || rowRect.bottom() < area.top()) {
            bottom = qMax(bottom, rowRect.bottom() + 1);
            continue;
        }
        if (rowRect.top() > area.bottom())
            break;
        bottom = rowRect.bottom() + 1;
        const RecordTableModel::RowLook look = model->rowLook(r);
        QColor back = look.background;
        if (!back.isValid() || back.alpha() == 0)
            back = palette.color(look.parity == 1 ? QPalette::AlternateBase : QPalette::Base);
        const bool rowSelected = anySelected && selection->isRowSelected(r, QModelIndex());
        // The row's background in one fill (the selection's colour when it
        // is selected whole), from the left edge to the last column.
        painter.fillRect(QRect(0, rowRect.top(), right, rowRect.height()),
                         rowSelected ? palette.brush(QPalette::Highlight) : QBrush(back));
        const QColor text = look.text.isValid() ? look.text : palette.color(QPalette::Text);
        if (painter.pen().color() != text)
            painter.setPen(text);
        for (const Column &c : qAsConst(columns)) {
            const QRect cell(c.x, rowRect.top(), c.width, rowRect.height());
            QColor cellBack = back;
            if (rowSelected) {
                const QBrush h = palette.brush(QPalette::Highlight);
                cellBack = h.style() == Qt::SolidPattern ? h.color() : QColor();
            } else if (anySelected && selection->isSelected(model->index(r, c.logical))) {
                const QBrush h = palette.brush(QPalette::Highlight);
                painter.fillRect(cell, h);
                cellBack = h.style() == Qt::SolidPattern ? h.color() : QColor();
            }
            const QString t = model->rowText(r, c.logical);
            if (!t.isEmpty())
                paintText(&painter, cell, t, cellBack);
        }
    }
    m_pending = nullptr;
    m_pendingPainter = nullptr;
    // What no row or column covers shows the view's background.
    const QBrush base = palette.brush(QPalette::Base);
    painter.fillRect(QRect(right, 0, qMax(0, viewport->width() - right), bottom), base);
    painter.fillRect(QRect(0, bottom, viewport->width(), qMax(0, viewport->height() - bottom)), base);
    // Then the texts drawn as glyph runs: one run per colour.
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        if (it->glyphs.isEmpty())
            continue;
        painter.setPen(QColor::fromRgba(it.key()));
        QGlyphRun run;
        run.setRawFont(m_raw);
        run.setGlyphIndexes(it->glyphs);
        run.setPositions(it->positions);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    return true;
}
