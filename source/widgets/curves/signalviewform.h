#ifndef SIGNALVIEWFORM_H
#define SIGNALVIEWFORM_H

#include <QString>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMenu;
class QPushButton;
class QSplitter;
class QTreeView;
class QWidget;

// The form both signal view managers (CAN and LIN) show: an MDI area for
// the display windows beside a device-and-channel list over the database
// tree, and the user-signal tree with its import, export and new buttons.
struct SignalViewForm
{
    QSplitter *splitter_2 = nullptr;
    QMdiArea *mdiArea = nullptr;
    QSplitter *splitter = nullptr;
    QLabel *label = nullptr;
    QComboBox *comboBoxDevAndChannel = nullptr;
    QTreeView *databaseTree = nullptr;
    QTreeView *userTree = nullptr;
    QPushButton *pushButtonOpenUserSigFile = nullptr;
    QPushButton *pushButtonSaveUserSigFile = nullptr;
    QPushButton *pushButtonAddNewSig = nullptr;

    // Texts in the owner's language.
    struct Texts
    {
        QString deviceLabel;  // "设备通道："
        QString importTip;    // "导入信号文件"
        QString exportTip;    // "保存信号到文件"
        QString newTip;       // "新增信号"
    };

    // Builds the form into `owner`; the database tree gets the object name
    // `databaseTreeName` ("treeViewMsgSigDBC", "treeViewMsgSigLDF").
    static SignalViewForm build(QWidget *owner, const char *databaseTreeName, const Texts &texts);
};

// The menus of the signal view managers run through this hook instead of
// exec() when it is set (tests); runMenu() triggers the chosen action.
namespace SignalViewMenu {
using Hook = std::function<QAction *(QMenu *)>;
void setHook(Hook hook);
QAction *run(QMenu &menu);
} // namespace SignalViewMenu

#endif // SIGNALVIEWFORM_H
