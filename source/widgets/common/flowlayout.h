#ifndef FLOWLAYOUT_H
#define FLOWLAYOUT_H

#include <QLayout>
#include <QList>

class QBoxLayout;

// A row of fields and buttons that wraps onto further lines when the window
// is narrower than the row: a form keeps every control in view in any
// language instead of growing wider than the screen. Its items keep their
// size hints; a line is as high as its highest item.
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

    // Puts the items of the horizontal `row` into a flow layout in the
    // row's place in its parent layout (spacers are left out: the lines
    // start at the left). Returns the flow layout, or nullptr when the row
    // has no parent layout it knows how to take it from.
    static FlowLayout *wrap(QBoxLayout *row);

private:
    int arrange(const QRect &rect, bool place) const;

    QList<QLayoutItem *> m_items;
};

#endif // FLOWLAYOUT_H
