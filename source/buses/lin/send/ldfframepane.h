#ifndef LDFFRAMEPANE_H
#define LDFFRAMEPANE_H

// The left pane of the two LDF send pages: the filter field "消息过滤：" and
// the LDF's frame tree with six top-level items ("无条件帧", "事件帧",
// "零星帧", "诊断帧", "调度表", "节点属性"); frame items show the name and
// the ID ("BCM_Command [10]"), schedule tables and nodes list the frames of
// their slots and configurable frames. The context menu entry
// "添加到发送列表" and a double click on an item below the top level ask the
// page to add what the item stands for (addRequested, with the item's index
// in the tree's source model); framesOf() turns such an index into entries.
//
// Also the row of the device-and-channel box both pages share
// (addChannelRow); they refill it through ChannelBoxRefill.
//
// GUI thread only.

#include "ldfdecoder.h"
#include "ldfsendlist.h"

#include <QModelIndex>
#include <QWidget>

class QBoxLayout;
class QComboBox;
class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTreeView;

class LdfFramePane : public QWidget
{
    Q_OBJECT

public:
    explicit LdfFramePane(QWidget *parent = nullptr);

    // Rebuilds the tree from the LDF.
    void load(const LDFDecoder &ldf);
    void clear();
    QTreeView *tree() const { return treeViewFrames; }
    QStandardItemModel *model() const { return FrameTreeModel; }

    // The entries the item at `index` (of model()) stands for: one frame, a
    // schedule table's frame slots or a node's configurable frames. A single
    // frame or a node's frame gets `singleDelayMs` when it is not negative,
    // else the delay ldfsendlist gives it; *tableOrNode tells whether the
    // item was a table or a node.
    static QList<LDFDecoder::LIN_FRAME> framesOf(const LdfSendList::Context &ctx, const QModelIndex &index,
                                                 int singleDelayMs = -1);

signals:
    void addRequested(const QModelIndex &sourceIndex);

private:
    QLineEdit *lineEditFrameFilterStr = nullptr;
    QTreeView *treeViewFrames = nullptr;
    QStandardItemModel *FrameTreeModel = nullptr;
    QSortFilterProxyModel *FrameFilterModel = nullptr;
};

// The page's top row: "设备通道：" and the device-and-channel box
// (comboBoxDevAndChannel), added to `layout`.
QComboBox *addChannelRow(QWidget *page, QBoxLayout *layout);

#endif // LDFFRAMEPANE_H
