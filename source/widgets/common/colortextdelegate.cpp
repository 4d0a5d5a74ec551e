#include "colortextdelegate.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>

namespace {

const int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

ColorTextDelegate::ColorTextDelegate(quint8 kind, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_kind(kind)
    , m_dataTitleMark(QCoreApplication::translate("QStyledItemDelegate", "数据("))
{
}

ColorTextDelegate::~ColorTextDelegate() = default;

void ColorTextDelegate::setHeaderList(const QStringList &headers)
{
    m_headers = headers;
}

void ColorTextDelegate::setShowMsgList(const ColorTextRows &rows)
{
    if (m_rows.isSharedWith(rows))
        return;
    m_rows = rows;
}

int ColorTextDelegate::maxDataTokens() const
{
    switch (m_kind) {
    case KindCAN:
    case KindNCAN:
        return 64;
    case KindLIN:
        return 8;
    default:
        return 0;
    }
}

bool ColorTextDelegate::isDataColumnTitle(const QString &title) const
{
    // The models build the data-column title from "数据" and the number
    // format, e.g. "数据(Hex)"; the title is found whether or not the running
    // language translates it.
    if (title.contains(m_dataTitleMark, Qt::CaseSensitive))
        return true;
    return title.contains(QStringLiteral("数据("), Qt::CaseSensitive);
}

void ColorTextDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    if (maxDataTokens() == 0 && m_kind != KindSENT)
        return;
    const int r = index.row();
    const int c = index.column();
    if (r < 0 || r >= m_rows.size() || c < 0)
        return;
    const ColorTextRow &row = m_rows.at(r);
    if (c >= row.cellTexts.size())
        return;
    const QString &text = row.cellTexts.at(c);
    const bool dataColumn = m_dataColumn >= 0 ? c == m_dataColumn
                                              : c < m_headers.size() && isDataColumnTitle(m_headers.at(c));
    if (dataColumn && maxDataTokens() > 0)
        paintDataCell(painter, option.rect, row, text);
    else
        paintPlainCell(painter, option.rect, row, text);
}

void ColorTextDelegate::paintPlainCell(QPainter *painter, const QRect &rect, const ColorTextRow &row,
                                       const QString &text) const
{
    QFont font = painter->font();
    font.setWeight(QFont::Normal);
    painter->setFont(font);
    const int g = int(qMin<quint32>(row.greyLevel, 255));
    painter->setPen(QColor(g, g, g));
    // Within its cell: a longer text ends in an ellipsis instead of running
    // over the next cells.
    const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideRight, rect.width());
    painter->save();
    painter->setClipRect(rect);
    painter->drawText(rect, kTextFlags, shown);
    painter->restore();
}

void ColorTextDelegate::paintDataCell(QPainter *painter, const QRect &rect, const ColorTextRow &row,
                                      const QString &text) const
{
    QStringList tokens = text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    const int n = maxDataTokens();
    if (tokens.size() > n)
        tokens.erase(tokens.begin() + n, tokens.end());
    if (tokens.isEmpty())
        return;

    QFont font = painter->font();
    font.setWeight(QFont::Bold);
    painter->setFont(font);
    const QFontMetrics fm = painter->fontMetrics();

    int left = rect.left();
    int used = 0;
    QColor lastColor;
    for (int i = 0; i < tokens.size(); ++i) {
        const QString &token = tokens.at(i);
        const int w = fm.horizontalAdvance(token);
        // Only whole tokens are drawn: the first one that does not fit ends
        // the cell.
        if (used + w > rect.width())
            break;
        const QColor color = i < row.byteColors.size() ? row.byteColors.at(i) : QColor(Qt::black);
        if (i == 0 || color != lastColor) {
            painter->setPen(color);
            lastColor = color;
        }
        // Each token gets a rectangle of its own width, so a token wider
        // than the first (decimal or binary formats) is not clipped.
        painter->drawText(QRect(left, rect.top(), w, rect.height()), kTextFlags, token);
        const int step = fm.horizontalAdvance(token + QLatin1Char(' '));
        left += step;
        used += step;
    }
}
