#ifndef COLORTEXTDELEGATE_H
#define COLORTEXTDELEGATE_H

#include <QColor>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QVector>

// One display row of a trace table in its one-row-per-identifier mode, as the
// view's worker formats it: the grey level of the ordinary cells (0 black to
// 255 white), one colour per data byte and the text of every column.
//
// The delegate only ever sees rows by value. The worker fills its own rows
// and hands the view a copy of its row vector (QVector and the members share
// their data implicitly, so the copy is cheap); the worker's next change
// detaches its own vector and never touches the copy the delegate paints
// from.
struct ColorTextRow
{
    quint32 greyLevel = 0;
    QVector<QColor> byteColors; // colour of data byte i; black beyond the end
    QStringList cellTexts;      // one text per table column
};

using ColorTextRows = QVector<ColorTextRow>;

// Draws every cell of a trace table from a snapshot of display rows: plain
// cells in normal weight in the row's grey level, the data column in bold,
// one byte token at a time, each in the row's colour for that byte. The item
// texts of the table are never read.
class ColorTextDelegate : public QStyledItemDelegate
{
public:
    // Which table the delegate serves, by the bus-type code of the view.
    enum Kind : quint8 { KindCAN = 1, KindLIN = 2, KindSENT = 3, KindNCAN = 11 };

    // `kind` 1 (CAN), 2 (LIN), 3 (SENT: plain cells only, no data column)
    // or 11 (NCAN); any other kind draws nothing.
    explicit ColorTextDelegate(quint8 kind, QObject *parent = nullptr);
    ~ColorTextDelegate() override;

    quint8 kind() const { return m_kind; }

    // The column titles of the table in column order (the model's header
    // list). The data column is found by its title.
    void setHeaderList(const QStringList &headers);
    const QStringList &headerList() const { return m_headers; }
    // The data column by position (-1: found by its title). Views set it, so
    // the column is found in every interface language.
    void setDataColumn(int column) { m_dataColumn = column; }
    int dataColumn() const { return m_dataColumn; }

    // Replaces the rows to paint from; a snapshot that already shares its
    // data with the stored one changes nothing.
    void setShowMsgList(const ColorTextRows &rows);
    const ColorTextRows &showMsgList() const { return m_rows; }

    // Most data tokens a row of this kind draws: 64 for CAN and NCAN, 8 for
    // LIN, 0 for any other kind (SENT draws its data as a plain cell).
    int maxDataTokens() const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void paintPlainCell(QPainter *painter, const QRect &rect, const ColorTextRow &row, const QString &text) const;
    void paintDataCell(QPainter *painter, const QRect &rect, const ColorTextRow &row, const QString &text) const;
    bool isDataColumnTitle(const QString &title) const;

    quint8 m_kind;
    QStringList m_headers;
    ColorTextRows m_rows;
    QString m_dataTitleMark; // "数据(" as the user sees it
    int m_dataColumn = -1;
};

#endif // COLORTEXTDELEGATE_H
