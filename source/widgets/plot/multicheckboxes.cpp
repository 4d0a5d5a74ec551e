#include "multicheckboxes.h"

#include "fitcontents.h"
#include "logfile.h"

#include <QDebug>
#include <QHeaderView>
#include <QIcon>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

QStringList MultiCheckBoxes::valueForms()
{
    // Six significant digits: the longest fixed and exponent forms, in each
    // digit (a font's digits need not be of one width).
    QStringList forms{tr("超出帧数据")};
    for (int d = 0; d < 10; ++d) {
        const QChar digit = QChar(u'0' + d);
        forms << QStringLiteral("-0.000") + QString(6, digit)
              << QStringLiteral("-%1.%2e-308").arg(digit).arg(QString(5, digit));
    }
    return forms;
}

MultiCheckBoxes::MultiCheckBoxes(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MultiCheckBoxes"));
    resize(313, 456);
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("treeWidget"));
    // Every row is one line of text: a new value then changes no row's
    // height, so the tree does not measure its rows again on each update.
    m_tree->setUniformRowHeights(true);
    m_layout->addWidget(m_tree);
    setWindowTitle(tr("Form"));
    m_tree->setColumnCount(3);
    m_tree->setHeaderLabels({tr("消息/信号名称"), tr("最新值"), tr("单位")});
    // Names fit with their indentation, icons and check boxes, measured
    // again as signals come; the latest value fits every form a value
    // takes, the units every unit of the signals; the unit column (or the
    // value column, where units are hidden) takes the rest.
    m_tree->header()->setStretchLastSection(true);
    FitContents::fitColumnToItems(m_tree, 0);
    FitContents::fitColumnTexts(m_tree, 1, valueForms());
    // Beside a plot the panel keeps room for every column it shows, so
    // that the units (or the values) never go out of sight to the right.
    QHeaderView *header = m_tree->header();
    const auto later = [this] {
        if (m_roomPending)
            return;
        m_roomPending = true;
        QTimer::singleShot(0, this, [this] {
            m_roomPending = false;
            keepColumnsRoom();
        });
    };
    connect(header, &QHeaderView::sectionResized, this, later);
    connect(header, &QHeaderView::sectionCountChanged, this, later);
    QMetaObject::connectSlotsByName(this);
}

void MultiCheckBoxes::keepColumnsRoom()
{
    const QHeaderView *header = m_tree->header();
    int last = -1;
    for (int visual = header->count() - 1; visual >= 0 && last < 0; --visual) {
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            last = header->logicalIndex(visual);
    }
    if (last < 0)
        return;
    int width = 0;
    for (int c = 0; c < header->count(); ++c) {
        if (c != last && !header->isSectionHidden(c))
            width += header->sectionSize(c);
    }
    QStringList lastTexts = last == 2 ? m_units : last == 1 ? valueForms() : QStringList();
    lastTexts << m_tree->headerItem()->text(last);
    width += qMax(header->sectionSizeHint(last), FitContents::textsWidth(m_tree, m_tree->font(), lastTexts));
    width += 2 * m_tree->frameWidth() + m_tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_tree);
    // Very long names do not take more than half the screen from the plot.
    const int most = qMax(200, FitContents::screenRoom(this).width() / 2);
    m_tree->setMinimumWidth(qMin(width, most));
}

void MultiCheckBoxes::addSignal(const QString &name, const QString &unit)
{
    // Signal names never hold a "/"; user message names may.
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    const QString message = slash < 0 ? name : name.left(slash);
    const QString signal = slash < 0 ? QString() : name.mid(slash + 1);

    QTreeWidgetItem *parentRow = nullptr;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        if (m_tree->topLevelItem(i)->text(0) == message) {
            parentRow = m_tree->topLevelItem(i);
            break;
        }
    }
    bool created = false;
    if (!parentRow) {
        // The row is in the tree before its text and icon are set, so each
        // of them is reported as a change of a row that is not a signal.
        parentRow = new QTreeWidgetItem(m_tree);
        parentRow->setText(0, message);
        parentRow->setIcon(0, QIcon(QStringLiteral(":/image/Frame.png")));
        created = true;
    }
    if (!unit.isEmpty() && !m_units.contains(unit)) {
        m_units << unit;
        FitContents::fitColumnTexts(m_tree, 2, m_units);
    }
    auto *row = new QTreeWidgetItem(QStringList{signal, QString(), unit});
    row->setCheckState(0, Qt::Checked);
    row->setIcon(0, QIcon(QStringLiteral(":/image/Signals.png")));
    parentRow->addChild(row);
    if (created)
        parentRow->setExpanded(true);
    signalIndexMap.insert(message + QLatin1Char('/') + signal, signalRows.size());
    signalRows.append(row);
}

bool MultiCheckBoxes::containsSignal(const QString &name) const
{
    for (const QTreeWidgetItem *row : signalRows) {
        const QTreeWidgetItem *p = row->parent();
        const QString key = (p ? p->text(0) : QString()) + QLatin1Char('/') + row->text(0);
        if (key == name || row->text(0) == name)
            return true;
    }
    return false;
}

QString MultiCheckBoxes::signalName(int index) const
{
    if (index < 0 || index >= signalRows.size())
        return QString();
    const QTreeWidgetItem *row = signalRows.at(index);
    return (row->parent() ? row->parent()->text(0) : QString()) + QLatin1Char('/') + row->text(0);
}

bool MultiCheckBoxes::isSignalChecked(int index) const
{
    if (index < 0 || index >= signalRows.size())
        return false;
    return signalRows.at(index)->checkState(0) != Qt::Unchecked;
}

QString MultiCheckBoxes::signalText(int index, int column) const
{
    if (index < 0 || index >= signalRows.size())
        return QString();
    return signalRows.at(index)->text(column);
}

QStringList MultiCheckBoxes::messageNames() const
{
    QStringList names;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        names << m_tree->topLevelItem(i)->text(0);
    return names;
}

QStringList MultiCheckBoxes::signalNames(const QString &message) const
{
    QStringList names;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *top = m_tree->topLevelItem(i);
        if (top->text(0) != message)
            continue;
        for (int c = 0; c < top->childCount(); ++c)
            names << top->child(c)->text(0);
    }
    return names;
}

void MultiCheckBoxes::setColumnVisible(int column, bool visible)
{
    if (column < 0 || column >= m_tree->columnCount())
        return;
    m_tree->setColumnHidden(column, !visible);
}

void MultiCheckBoxes::clearAll()
{
    m_tree->clear();
    signalRows.clear();
    signalIndexMap.clear();
}

void MultiCheckBoxes::showNewValue(int idx, QString text)
{
    if (idx < 0 || idx >= signalRows.size())
        return;
    QTreeWidgetItem *row = signalRows.at(idx);
    if (row->text(1) != text)
        row->setText(1, text);
}

void MultiCheckBoxes::on_treeWidget_itemChanged(QTreeWidgetItem *item, int column)
{
    if (column != 0)
        return;
    const Qt::CheckState state = item->data(0, Qt::CheckStateRole).isValid() ? item->checkState(0) : Qt::Unchecked;
    const int index = signalRows.indexOf(item);
    emit stateChanged(index, state != Qt::Unchecked);
    qCDebug(logWindow) << "Signal" << index << (state != Qt::Unchecked ? "shown" : "hidden");
}
