#ifndef TRACEROWDELEGATE_H
#define TRACEROWDELEGATE_H

#include <QFont>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QRawFont>
#include <QGlyphRun>
#include <QList>
#include <QStyledItemDelegate>

class QTreeView;
#include <QVector>

// Paints the cells of a trace table: the row's background colour (where it
// is transparent, every other record shaded in the palette's alternate
// base: the shading belongs to the record, not to the table row, so that a
// scrolled window's pixels stay right), the selection, and
// the cell text in the row's text colour, left-aligned in the model's cell
// font. A trace table repaints up to five times a second while it follows
// traffic, so the cell is painted directly, without the style's item
// painting; text beyond the cell's width is not laid out (the cell font has
// a fixed pitch) but ends in an ellipsis, and a cut-off cell shows its full
// text as a tooltip (the view's business).
//
// Text is drawn without the general text layout where it can be: plain
// ASCII as a run of the cell font's glyphs placed at its fixed pitch, and
// the few wide texts a trace repeats on every row (direction, frame kind)
// from a small cache of laid-out texts. Shaping every cell anew cost more
// than everything else a following view does.
//
// A text met a second time in the same colours is drawn once into a small
// image on its cell's (solid) background and copied from then on (IDs,
// channels, lengths, directions and frame kinds repeat on every screen of
// a trace): one copy of a few hundred pixels instead of a glyph-cache
// lookup and blend per character, and drawn on the same background as a
// direct drawing, so it looks the same. Texts seen only once (indexes,
// times) never enter the cache.
class TraceRowDelegate : public QStyledItemDelegate
{
public:
    explicit TraceRowDelegate(QObject *parent = nullptr);

    // The font of every cell (the model's cell font).
    void setCellFont(const QFont &font);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Paints the part `area` of a trace table in one pass, instead of the
    // view's painting cell by cell: `view` is a flat table on a
    // RecordTableModel with this delegate. Each row's background is one
    // fill, the view's background only shows beyond the rows and columns
    // (the viewport need not be filled first), and the texts drawn as glyph
    // runs are drawn last, one run per colour. Looks as the view's own
    // painting with this delegate does. False (nothing painted) when the
    // view is not such a table.
    bool paintTable(QTreeView *view, const QRect &area) const;

    // A narrow (fixed-pitch) text as a cell of `fit` characters shows it:
    // whole, or cut with an ellipsis as its last character.
    static QString fittedText(const QString &text, int fit);
    // What a cell giving its text `width` pixels (textRoom) shows of a
    // narrow text: whole, or cut with an ellipsis as its last character.
    QString shownText(const QString &text, int width) const;
    // The width a cell of `cellWidth` pixels gives its text.
    static int textRoom(int cellWidth);

    // Cells drawn from a stamp so far (for tests).
    qint64 stampedCells() const { return m_stamped; }

private:
    void paintText(QPainter *painter, const QRect &rect, const QString &text, const QColor &background) const;
    bool drawAscii(QPainter *painter, const QPointF &baseline, const QString &text) const;
    void drawWide(QPainter *painter, const QRect &rect, const QPointF &baseline, const QString &text, int width) const;
    bool drawStamp(QPainter *painter, const QRect &cell, const QPointF &baseline, const QString &text,
                   const QColor &color, const QColor &background, bool wide) const;

    QFont m_font;
    QRawFont m_raw;
    quint32 m_glyph[128] = {}; // glyph of each ASCII character, 0 where the font has none
    qreal m_advance = 0;       // the pitch of the ASCII glyphs
    quint32 m_ellipsis = 0;    // the ellipsis glyph at that pitch, or 0
    // Glyphs of one colour gathered while a table is painted in one pass.
    struct Pending {
        QVector<quint32> glyphs;
        QVector<QPointF> positions;
    };
    mutable QHash<QRgb, Pending> *m_pending = nullptr;
    mutable const QPainter *m_pendingPainter = nullptr; // the table's painter
    mutable const QPaintDevice *m_ratioDevice = nullptr;
    mutable qreal m_deviceRatio = 1;
    mutable quint32 m_ratioAge = 0;
    mutable QVector<quint32> m_glyphs;
    mutable QVector<QPointF> m_positions;
    struct Laid {
        QList<QGlyphRun> runs; // placed with the line's top left at the origin
        qreal ascent = 0;
        qreal descent = 0;
        qreal width = 0;
    };
    const Laid &laidOut(const QString &text) const;
    mutable QHash<QString, Laid> m_laid; // wide texts, bounded
    struct StampKey {
        QString text;
        QRgb color;
        QRgb background;
        bool operator==(const StampKey &o) const
        {
            return color == o.color && background == o.background && text == o.text;
        }
    };
    friend uint qHash(const StampKey &k, uint seed) { return qHash(k.text, seed) ^ k.color ^ (k.background << 7); }
    struct Stamp {
        QImage image;   // the text in its colour on its cell's background, at the device's pixel ratio
        int ascent = 0; // baseline below the image's top, in device-independent pixels
    };
    mutable QHash<StampKey, Stamp> m_stamps; // bounded
    mutable QSet<StampKey> m_seen;           // met once, bounded
    mutable qreal m_stampRatio = 0;
    mutable qint64 m_stamped = 0;          // device pixel ratio the stamps are made for
    int m_ascent = 0;
    int m_descent = 0;
};

#endif // TRACEROWDELEGATE_H
