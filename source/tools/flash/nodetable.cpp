#include "nodetable.h"

#include "fitcontents.h"
#include "nodebootprotocol.h"

#include <QHeaderView>
#include <QTableWidget>

void NodeTable::setup(QTableWidget *table)
{
    table->setColumnCount(5);
    table->setHorizontalHeaderLabels({tr("选择"), tr("节点地址(NAD)"), tr("固件类型"), tr("固件版本"), tr("升级状态")});
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setDefaultSectionSize(20);
    applyWidths(table);
}

void NodeTable::applyWidths(QTableWidget *table)
{
    // As wide as the titles and the nodes' texts (once per table); the
    // upgrade state takes the rest.
    const char *const fitted = "nodeColumnsFitted";
    if (table->property(fitted).toBool())
        return;
    table->setProperty(fitted, true);
    for (int c = 1; c + 1 < table->columnCount(); ++c)
        FitContents::fitColumnToItems(table, c);
    FitContents::fitHeaderTitles(table->horizontalHeader());
}

void NodeTable::prepareForScan(QTableWidget *table)
{
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setRowCount(0);
}

int NodeTable::addRow(QTableWidget *table, const QString &address, uint8_t mode, uint32_t version)
{
    const int row = table->rowCount();
    table->insertRow(row);
    table->setRowHeight(row, 20);
    // A tick of the item, no widget: a scan may find many nodes.
    auto *check = new QTableWidgetItem;
    check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    check->setCheckState(Qt::Checked);
    table->setItem(row, NodeBootEngine::ColumnCheck, check);
    table->setItem(row, NodeBootEngine::ColumnAddress, new QTableWidgetItem(address));
    table->setItem(row, NodeBootEngine::ColumnMode, new QTableWidgetItem(NodeBoot::modeText(mode)));
    table->setItem(row, NodeBootEngine::ColumnVersion, new QTableWidgetItem(NodeBoot::versionText(version)));
    table->setItem(row, NodeBootEngine::ColumnState, new QTableWidgetItem(tr("等待更新")));
    return row;
}

bool NodeTable::isChecked(QTableWidget *table, int row)
{
    const QTableWidgetItem *check = table->item(row, NodeBootEngine::ColumnCheck);
    return check && check->checkState() == Qt::Checked;
}

QVector<NodeBootEngine::Node> NodeTable::checkedNodes(QTableWidget *table, int base)
{
    QVector<NodeBootEngine::Node> nodes;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (!isChecked(table, row))
            continue;
        const QTableWidgetItem *item = table->item(row, NodeBootEngine::ColumnAddress);
        NodeBootEngine::Node n;
        n.row = row;
        n.nad = uint8_t(item ? item->text().trimmed().toUInt(nullptr, base) : 0);
        nodes.append(n);
    }
    return nodes;
}

void NodeTable::setCell(QTableWidget *table, int row, int column, const QString &text)
{
    if (row < 0 || row >= table->rowCount())
        return;
    if (QTableWidgetItem *item = table->item(row, column))
        item->setText(text);
    else
        table->setItem(row, column, new QTableWidgetItem(text));
}
