#ifndef SENDLISTDELEGATES_H
#define SENDLISTDELEGATES_H

// Item delegates of the send-list tables: a send list holds thousands of
// rows, so its choice cells and buttons are painted from the items and get a
// widget only while the user works with them (a widget per cell would cost
// seconds for a thousand rows).
//
// ChoiceDelegate: the cell shows its item's text; editing opens a combo box
// with the entries the column offers for that row.
// ButtonDelegate: the cell is drawn as a push button labelled with the
// item's text; a click emits clicked(row).
// PaintedCellDelegate: the base of delegates that paint a control of their
// own (a progress bar, a slider) into the cell over its usual background.
//
// GUI thread only.

#include <QStyledItemDelegate>

#include <functional>

class ChoiceDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using Entries = std::function<QStringList(int row)>;
    ChoiceDelegate(Entries entries, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    Entries m_entries;
};

// HexDelegate: the cell shows its item's text; editing opens a spin box of
// 0 .. the maximum the column allows for that row, hexadecimal unless
// another base is given.
class HexDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using Maximum = std::function<int(int row)>;
    HexDelegate(Maximum maximum, QObject *parent, int base = 16);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    Maximum m_maximum;
    int m_base;
};

// RealDelegate: editing opens a spin box of decimal fractions of 0 .. the
// column's maximum with a fixed number of places.
class RealDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    RealDelegate(double maximum, int decimals, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    double m_maximum;
    int m_decimals;
};

class PaintedCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The cell as the view paints it (selection, hover, its brush) without
    // its text; returns the style to paint the rest with (the view's, or
    // the application's without a widget).
    QStyle *paintCellBackground(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const;
};

class ButtonDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ButtonDelegate(QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    void clicked(int row);

private:
    int m_pressedRow = -1;
};

#endif // SENDLISTDELEGATES_H
