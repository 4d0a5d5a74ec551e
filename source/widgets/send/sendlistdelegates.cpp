#include "sendlistdelegates.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QStyle>

ChoiceDelegate::ChoiceDelegate(Entries entries, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_entries(std::move(entries))
{
}

QWidget *ChoiceDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *box = new QComboBox(parent);
    box->addItems(m_entries(index.row()));
    // A choice is taken at once, as with a combo box in the cell.
    connect(box, qOverload<int>(&QComboBox::activated), this, [this, box] {
        emit const_cast<ChoiceDelegate *>(this)->commitData(box);
        emit const_cast<ChoiceDelegate *>(this)->closeEditor(box);
    });
    return box;
}

void ChoiceDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString()));
}

void ChoiceDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    if (box->currentIndex() >= 0)
        model->setData(index, box->currentText(), Qt::EditRole);
}

HexDelegate::HexDelegate(Maximum maximum, QObject *parent, int base)
    : QStyledItemDelegate(parent)
    , m_maximum(std::move(maximum))
    , m_base(base)
{
}

QWidget *HexDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *box = new QSpinBox(parent);
    box->setDisplayIntegerBase(m_base);
    box->setRange(0, m_maximum(index.row()));
    box->setFrame(false);
    return box;
}

void HexDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    static_cast<QSpinBox *>(editor)->setValue(index.data(Qt::EditRole).toInt());
}

void HexDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *box = static_cast<QSpinBox *>(editor);
    box->interpretText();
    model->setData(index, box->value(), Qt::EditRole);
}

RealDelegate::RealDelegate(double maximum, int decimals, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_maximum(maximum)
    , m_decimals(decimals)
{
}

QWidget *RealDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new QDoubleSpinBox(parent);
    box->setDecimals(m_decimals);
    box->setRange(0, m_maximum);
    box->setFrame(false);
    return box;
}

void RealDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    static_cast<QDoubleSpinBox *>(editor)->setValue(index.data(Qt::EditRole).toDouble());
}

void RealDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *box = static_cast<QDoubleSpinBox *>(editor);
    box->interpretText();
    model->setData(index, box->value(), Qt::EditRole);
}

QStyle *PaintedCellDelegate::paintCellBackground(QPainter *painter, const QStyleOptionViewItem &option,
                                                 const QModelIndex &index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    return style;
}

ButtonDelegate::ButtonDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void ButtonDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionButton button;
    button.rect = option.rect.adjusted(1, 1, -1, -1);
    button.text = index.data(Qt::DisplayRole).toString();
    button.state = QStyle::State_Enabled | (m_pressedRow == index.row() ? QStyle::State_Sunken : QStyle::State_Raised);
    const QWidget *w = option.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, w);
}

bool ButtonDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            m_pressedRow = index.row();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const bool hit = m_pressedRow == index.row() && option.rect.contains(static_cast<QMouseEvent *>(event)->pos());
        m_pressedRow = -1;
        if (hit)
            emit clicked(index.row());
        return true;
    }
    return false;
}
