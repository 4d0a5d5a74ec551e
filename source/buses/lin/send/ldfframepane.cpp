#include "ldfframepane.h"

#include "fitcontents.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

using Frame = LDFDecoder::LIN_FRAME;
using LdfSendList::Category;

namespace {

const char *const kStyle = "selection-background-color: rgb(203, 207, 255);\nselection-color: rgb(0, 0, 0);";

QString frameItemText(const Frame &f)
{
    return QStringLiteral("%1 [%2]").arg(f.Name, QStringLiteral("%1").arg(f.ID & 0x3F, 2, 16, QLatin1Char('0')).toUpper());
}

} // namespace

LdfFramePane::LdfFramePane(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(tr("消息过滤："), this));
    lineEditFrameFilterStr = new QLineEdit(this);
    lineEditFrameFilterStr->setObjectName(QStringLiteral("lineEditFrameFilterStr"));
    filterRow->addWidget(lineEditFrameFilterStr);
    layout->addLayout(filterRow);
    treeViewFrames = new QTreeView(this);
    treeViewFrames->setObjectName(QStringLiteral("treeViewFrames"));
    FrameTreeModel = new QStandardItemModel(this);
    FrameTreeModel->setHorizontalHeaderLabels({tr("帧列表")});
    FrameFilterModel = new QSortFilterProxyModel(this);
    FrameFilterModel->setSourceModel(FrameTreeModel);
    FrameFilterModel->setFilterKeyColumn(0);
    FrameFilterModel->setRecursiveFilteringEnabled(true);
    FrameFilterModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    treeViewFrames->setModel(FrameFilterModel);
    treeViewFrames->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treeViewFrames->setContextMenuPolicy(Qt::CustomContextMenu);
    treeViewFrames->setMouseTracking(true);
    // A double click adds the item; it does not fold it.
    treeViewFrames->setExpandsOnDoubleClick(false);
    treeViewFrames->setStyleSheet(QString::fromLatin1(kStyle));
    // The frames' names and those of an opened frame's signals show whole:
    // the pane is never narrower.
    FitContents::keepColumnShown(treeViewFrames, 0);
    layout->addWidget(treeViewFrames);

    connect(lineEditFrameFilterStr, &QLineEdit::textChanged, this, [this](const QString &text) {
        FrameFilterModel->setFilterFixedString(text);
        treeViewFrames->expandAll();
    });
    connect(treeViewFrames, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = treeViewFrames->indexAt(pos);
        if (!index.isValid() || !index.parent().isValid())
            return;
        QMenu menu(this);
        QAction *add = menu.addAction(tr("添加到发送列表"));
        if (menu.exec(treeViewFrames->viewport()->mapToGlobal(pos)) == add)
            emit addRequested(FrameFilterModel->mapToSource(index));
    });
    connect(treeViewFrames, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && index.parent().isValid())
            emit addRequested(FrameFilterModel->mapToSource(index));
    });
}

void LdfFramePane::clear()
{
    FrameTreeModel->removeRows(0, FrameTreeModel->rowCount());
}

void LdfFramePane::load(const LDFDecoder &ldf)
{
    clear();
    const QIcon frameIcon(QStringLiteral(":/image/Frame.png"));
    const QIcon tableIcon(QStringLiteral(":/image/todo_list.png"));
    const QStringList titles = {tr("无条件帧"), tr("事件帧"), tr("零星帧"), tr("诊断帧"), tr("调度表"), tr("节点属性")};
    QList<QStandardItem *> tops;
    for (int i = 0; i < titles.size(); ++i) {
        tops << new QStandardItem(i < 4 ? frameIcon : tableIcon, titles.at(i));
        FrameTreeModel->appendRow(tops.last());
    }
    auto frameItem = [&](const Frame &f) { return new QStandardItem(frameIcon, frameItemText(f)); };
    auto named = [&](const QString &name) -> const Frame * {
        for (const Frame &f : ldf.AllFrames) {
            if (f.Name == name)
                return &f;
        }
        return nullptr;
    };
    for (const Frame &f : ldf.UnconditionalFrames)
        tops[0]->appendRow(frameItem(f));
    for (const Frame &f : ldf.DiagnosticFrames)
        tops[3]->appendRow(frameItem(f));
    for (const auto &table : ldf.ScheduleTables) {
        auto *item = new QStandardItem(tableIcon, table.Name);
        for (const auto &slot : table.Entries) {
            if (const Frame *f = slot.Params.isEmpty() ? named(slot.Name) : nullptr)
                item->appendRow(frameItem(*f));
        }
        tops[4]->appendRow(item);
    }
    for (const auto &node : ldf.NodeAttributes) {
        auto *item = new QStandardItem(tableIcon, node.Name);
        for (const QString &name : node.ConfigurableFrames) {
            if (const Frame *f = named(name))
                item->appendRow(frameItem(*f));
        }
        tops[5]->appendRow(item);
    }
    treeViewFrames->expandAll();
}

QList<LDFDecoder::LIN_FRAME> LdfFramePane::framesOf(const LdfSendList::Context &ctx, const QModelIndex &index,
                                                    int singleDelayMs)
{
    if (!ctx.ldf || !index.isValid() || !index.parent().isValid())
        return {};
    const bool depth2 = index.parent().parent().isValid();
    const QModelIndex top = depth2 ? index.parent().parent() : index.parent();
    const auto category = Category(top.row());
    const bool frameItem = depth2 || category < Category::Schedule;
    QString name = index.data().toString();
    if (frameItem) {
        const int bracket = name.lastIndexOf(QLatin1String(" ["));
        if (bracket >= 0)
            name.truncate(bracket);
    }
    QList<Frame> frames = LdfSendList::framesOfItem(ctx, category, !frameItem, name);
    if (singleDelayMs >= 0 && (frameItem || category == Category::Node)) {
        for (Frame &f : frames)
            f.Msg.Timestamp = uint32_t(singleDelayMs);
    }
    return frames;
}

QComboBox *addChannelRow(QWidget *page, QBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(LdfFramePane::tr("设备通道："), page));
    auto *box = new QComboBox(page);
    box->setObjectName(QStringLiteral("comboBoxDevAndChannel"));
    box->setMinimumWidth(200);
    row->addWidget(box);
    row->addStretch();
    layout->addLayout(row);
    return box;
}
