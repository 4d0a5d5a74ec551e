#include "nodetable.h"

#include "nodebootprotocol.h"

#include <QCheckBox>
#include <QHBoxLayout>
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
    static const int fixed[5] = {50, 110, 110, 110, 360};
    const int w = table->width();
    for (int c = 0; c < 5; ++c)
        table->setColumnWidth(c, w < 200 ? fixed[c] : w * fixed[c] / 760);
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
    auto *cell = new QWidget(table);
    auto *layout = new QHBoxLayout(cell);
    auto *box = new QCheckBox(cell);
    box->setChecked(true);
    layout->addWidget(box);
    layout->setAlignment(Qt::AlignCenter);
    layout->setContentsMargins(0, 0, 0, 0);
    table->setCellWidget(row, NodeBootEngine::ColumnCheck, cell);
    table->setItem(row, NodeBootEngine::ColumnAddress, new QTableWidgetItem(address));
    table->setItem(row, NodeBootEngine::ColumnMode, new QTableWidgetItem(NodeBoot::modeText(mode)));
    table->setItem(row, NodeBootEngine::ColumnVersion, new QTableWidgetItem(NodeBoot::versionText(version)));
    table->setItem(row, NodeBootEngine::ColumnState, new QTableWidgetItem(tr("等待更新")));
    return row;
}

bool NodeTable::isChecked(QTableWidget *table, int row)
{
    QWidget *cell = table->cellWidget(row, NodeBootEngine::ColumnCheck);
    auto *box = cell ? cell->findChild<QCheckBox *>() : nullptr;
    return box && box->isChecked();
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
