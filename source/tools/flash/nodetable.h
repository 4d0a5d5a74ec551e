#ifndef NODETABLE_H
#define NODETABLE_H

// The node table of the node boot loader windows: five columns ("选择", a
// centred check box; "节点地址(NAD)"; "固件类型"; "固件版本"; "升级状态"),
// rows 20 pixels high, the last column stretching. GUI thread only.

#include "nodebootengine.h"

#include <QCoreApplication>
#include <QString>
#include <QVector>

class QTableWidget;

class NodeTable
{
    Q_DECLARE_TR_FUNCTIONS(NodeTable)

public:
    static void setup(QTableWidget *table);
    // Column widths for the table's width: 50, 110, 110, 110 and 360 pixels
    // below 200 pixels, otherwise those shares of 760 of the width.
    static void applyWidths(QTableWidget *table);
    // Before a scan: no vertical header, whole rows selected, no editing,
    // no rows.
    static void prepareForScan(QTableWidget *table);
    // A checked row "等待更新" with the address text, mode and version.
    static int addRow(QTableWidget *table, const QString &address, uint8_t mode, uint32_t version);
    // The checked rows, their addresses read from column 1 with the base
    // (0: automatic, "0x" hexadecimal, leading 0 octal, else decimal).
    static QVector<NodeBootEngine::Node> checkedNodes(QTableWidget *table, int base);
    static void setCell(QTableWidget *table, int row, int column, const QString &text);
    static bool isChecked(QTableWidget *table, int row);
};

#endif // NODETABLE_H
