#ifndef ROWSCROLLAREA_H
#define ROWSCROLLAREA_H

#include <QScrollArea>

// A list of rows (one per adapter or channel) that scrolls up and down
// only: the area is as wide as its widest row, so that no row's end is
// behind a sideways scroll bar, and the window around it is at least that
// wide.
class RowScrollArea : public QScrollArea
{
public:
    explicit RowScrollArea(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

#endif // ROWSCROLLAREA_H
