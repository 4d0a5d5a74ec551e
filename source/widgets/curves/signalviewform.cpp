/*
 * Creates the widgets of a signal view inside an owner widget and hands back plain pointers to
 * them. Each widget has the owner as its direct or indirect parent, so the returned struct owns
 * nothing, may be copied, and is valid only as long as the owner lives. Menus go through a
 * separate run function, which either pops the menu up at the cursor or asks a stored hook to
 * choose, with the same result for the caller.
 */
#include "signalviewform.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QCoreApplication>
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const char kTreeStyle[] = "selection-background-color: rgb(203, 207, 255);\nselection-color: rgb(0, 0, 0);";

// A button that says what it does, with the longer tip.
QPushButton *toolButton(QWidget *parent, const char *objectName, const char *icon, const QString &text,
                        const QString &tip)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(objectName));
    b->setIcon(QIcon(QLatin1String(icon)));
    b->setToolTip(tip);
    return b;
}

// Both trees are read-only, and a right click emits customContextMenuRequested instead of opening
// a menu of the view's own. Mouse tracking makes the view report the item under the pointer
// without a button held down.
QTreeView *signalTree(QWidget *parent, const char *objectName)
{
    auto *tree = new QTreeView(parent);
    tree->setObjectName(QLatin1String(objectName));
    tree->setStyleSheet(QLatin1String(kTreeStyle));
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    tree->setMouseTracking(true);
    return tree;
}

// The static is constructed on first use and starts empty, so run() shows real menus until
// setHook() stores something.
SignalViewMenu::Hook &hookRef()
{
    static SignalViewMenu::Hook hook;
    return hook;
}

} // namespace

SignalViewForm SignalViewForm::build(QWidget *owner, const char *databaseTreeName, const Texts &texts)
{
    SignalViewForm f;
    owner->setWindowTitle(QStringLiteral("Form"));
    auto *grid = new QGridLayout(owner);
    grid->setObjectName(QStringLiteral("gridLayout"));
    f.splitter_2 = new QSplitter(Qt::Horizontal, owner);
    f.splitter_2->setObjectName(QStringLiteral("splitter_2"));
    f.mdiArea = new QMdiArea(f.splitter_2);
    f.mdiArea->setObjectName(QStringLiteral("mdiArea"));
    f.splitter = new QSplitter(Qt::Vertical, f.splitter_2);
    f.splitter->setObjectName(QStringLiteral("splitter"));

    // The two panels reach the vertical splitter just by being created as its children, so their
    // order of creation puts the database tree above the user tree.
    auto *upper = new QWidget(f.splitter);
    upper->setObjectName(QStringLiteral("layoutWidget"));
    auto *upperLayout = new QVBoxLayout(upper);
    upperLayout->setObjectName(QStringLiteral("verticalLayout"));
    upperLayout->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    f.label = new QLabel(texts.deviceLabel, upper);
    f.label->setObjectName(QStringLiteral("label"));
    f.comboBoxDevAndChannel = new QComboBox(upper);
    f.comboBoxDevAndChannel->setObjectName(QStringLiteral("comboBoxDevAndChannel"));
    f.comboBoxDevAndChannel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    f.comboBoxDevAndChannel->setMinimumWidth(200);
    row->addWidget(f.label);
    row->addWidget(f.comboBoxDevAndChannel);
    upperLayout->addLayout(row);
    f.databaseTree = signalTree(upper, databaseTreeName);
    upperLayout->addWidget(f.databaseTree);

    auto *lower = new QWidget(f.splitter);
    lower->setObjectName(QStringLiteral("layoutWidget1"));
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    f.userTree = signalTree(lower, "treeViewMsgSigUser");
    lowerLayout->addWidget(f.userTree);
    auto *buttons = new QHBoxLayout;
    // The button captions are translated here in the context "SignalViewForm", while the tips come
    // ready-made from the caller.
    f.pushButtonOpenUserSigFile = toolButton(lower, "pushButtonOpenUserSigFile", ":/image/open_file2.png",
                                             QCoreApplication::translate("SignalViewForm", "打开文件"), texts.importTip);
    f.pushButtonSaveUserSigFile = toolButton(lower, "pushButtonSaveUserSigFile", ":/image/save_file2.png",
                                             QCoreApplication::translate("SignalViewForm", "保存文件"), texts.exportTip);
    f.pushButtonAddNewSig = toolButton(lower, "pushButtonAddNewSig", ":/image/new.png",
                                       QCoreApplication::translate("SignalViewForm", "新增信号"), texts.newTip);
    buttons->addWidget(f.pushButtonOpenUserSigFile);
    buttons->addWidget(f.pushButtonSaveUserSigFile);
    buttons->addWidget(f.pushButtonAddNewSig);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    lowerLayout->addLayout(buttons);

    // Both widgets are already in the splitter as its children; adding them again moves each to
    // the end, which fixes the order as MDI area 0, trees 1.
    f.splitter_2->addWidget(f.mdiArea);
    f.splitter_2->addWidget(f.splitter);
    // Index 0 is the MDI area, the only one with a stretch factor, so it takes the extra width
    // when the form grows.
    f.splitter_2->setStretchFactor(0, 1);
    grid->addWidget(f.splitter_2, 0, 0);
    return f;
}

namespace SignalViewMenu {

// An empty hook brings the normal popup back.
void setHook(Hook hook)
{
    hookRef() = std::move(hook);
}

// In both branches the chosen action has been triggered by the time it is returned, so its
// connected slots have already run and a caller must not trigger it again. Null means that nothing
// was chosen.
QAction *run(QMenu &menu)
{
    if (hookRef()) {
        // The hook only picks an action; exec() would trigger it on a click, so that is done here
        // in its place.
        QAction *chosen = hookRef()(&menu);
        if (chosen)
            chosen->trigger();
        return chosen;
    }
    return menu.exec(QCursor::pos());
}

} // namespace SignalViewMenu
