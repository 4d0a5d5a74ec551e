#include "listsendpage.h"

#include "filedialogex.h"
#include "listactions.h"
#include "prompter.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>

void ListSendPage::buildListMenu(QToolButton *button)
{
    m_listMenu = new QMenu(tr("列表操作"), this);
    auto add = [this](const QString &text, const QKeySequence &key, void (ListSendPage::*slot)()) {
        QAction *a = m_listMenu->addAction(text);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, slot);
    };
    add(tr("全选"), QKeySequence::SelectAll, &ListSendPage::ActSelectAll_triggered);
    add(tr("反选"), QKeySequence(QStringLiteral("Ctrl+U")), &ListSendPage::ActUnSelectAll_triggered);
    add(tr("上移"), QKeySequence::MoveToPreviousLine, &ListSendPage::ActMoveUp_triggered);
    add(tr("下移"), QKeySequence::MoveToNextLine, &ListSendPage::ActMoveDown_triggered);
    add(tr("删除"), QKeySequence::Delete, &ListSendPage::ActDelete_triggered);
    add(tr("清空"), QKeySequence(), &ListSendPage::ActClearAll_triggered);
    add(tr("导入"), QKeySequence::Open, &ListSendPage::ActImport_triggered);
    add(tr("导出"), QKeySequence(QStringLiteral("Ctrl+S")), &ListSendPage::ActExport_triggered);
    button->setMenu(m_listMenu);
    connect(button, &QToolButton::clicked, button, &QToolButton::showMenu);
}

bool ListSendPage::fillDevChannelBox(const QStringList &items)
{
    QComboBox *box = devChannelBox();
    const QString remembered = box->currentText();
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    if (items.contains(remembered))
        box->setCurrentText(remembered);
    return !box->currentText().isEmpty();
}

void ListSendPage::showChannelTitle()
{
    const QString text = devChannelBox()->currentText();
    if (text.size() > 8) {
        QString title = text;
        emit devChChanged(title.replace(QLatin1Char('&'), QLatin1String("&&")));
    }
}

void ListSendPage::setDevChannelIndex(int index)
{
    QComboBox *box = devChannelBox();
    if (index != box->currentIndex() && index < box->count())
        box->setCurrentIndex(index);
}

bool ListSendPage::rowChecked(int row) const
{
    QWidget *h = table()->cellWidget(row, 0);
    QCheckBox *b = h ? h->findChild<QCheckBox *>() : nullptr;
    return b && b->isChecked();
}

void ListSendPage::setRowChecked(int row, bool checked)
{
    QWidget *h = table()->cellWidget(row, 0);
    if (QCheckBox *b = h ? h->findChild<QCheckBox *>() : nullptr)
        b->setChecked(checked);
}

void ListSendPage::ActSelectAll_triggered()
{
    for (int r = 0; r < table()->rowCount(); ++r)
        setRowChecked(r, true);
}

void ListSendPage::ActUnSelectAll_triggered()
{
    for (int r = 0; r < table()->rowCount(); ++r)
        setRowChecked(r, !rowChecked(r));
}

void ListSendPage::ActMoveUp_triggered()
{
    setListRows(ListActions::moveCheckedUp(listRows()));
    saveTempListFile();
}

void ListSendPage::ActMoveDown_triggered()
{
    setListRows(ListActions::moveCheckedDown(listRows()));
    saveTempListFile();
}

void ListSendPage::ActDelete_triggered()
{
    if (Prompter::question(this, tr("提示"), tr("确定要删除选中行消息？")) != QMessageBox::Yes)
        return;
    setListRows(ListActions::removeChecked(listRows()));
    saveTempListFile();
}

void ListSendPage::ActClearAll_triggered()
{
    if (Prompter::question(this, tr("提示"), tr("确定要清空列表中的所有数据？")) != QMessageBox::Yes)
        return;
    table()->setRowCount(0);
    saveTempListFile();
}

void ListSendPage::ActImport_triggered()
{
    FileDialogEx dialog(this, tr("打开列表文件"), QString(), listFilter());
    const QString fileName = dialog.getOpenFileName();
    if (fileName.isEmpty())
        return;
    if (QLatin1Char('.') + QFileInfo(fileName).suffix().toLower() != listExtension().toLower()) {
        Prompter::warning(this, tr("警告"), wrongListExtensionText());
        return;
    }
    openListFile(fileName);
}

void ListSendPage::ActExport_triggered()
{
    FileDialogEx dialog(this, tr("保存列表文件"), QString(), listFilter());
    QString fileName = dialog.getSaveFileName();
    if (fileName.isEmpty())
        return;
    // A name chosen under "Any file (*)" gets the list extension rather
    // than being dropped without a word.
    if (!fileName.endsWith(listExtension(), Qt::CaseInsensitive))
        fileName += listExtension();
    saveListFile(fileName);
}

QString ListSendPage::wrongListExtensionText() const
{
    return tr("请选择列表文件（*%1）！").arg(listExtension());
}

void ListSendPage::listWriteFailed(const QString &fileName, const QString &error)
{
    qWarning() << metaObject()->className() << "list file not written:" << fileName << error;
    Prompter::warning(this, tr("警告"), tr("列表文件保存失败：\n%1\n%2").arg(fileName, error));
}

bool ListSendPage::listReadOk(const ListFile::Content &content, const QString &fileName)
{
    switch (content.status) {
    case ListFile::Status::Ok:
        return true;
    case ListFile::Status::WrongMagic:
        qWarning() << metaObject()->className() << "list file of another kind:" << fileName;
        Prompter::warning(this, tr("警告"), tr("文件格式错误！"));
        return false;
    default:
        qWarning() << metaObject()->className() << "list file not read:" << fileName;
        Prompter::warning(this, tr("警告"), tr("无法读取列表文件（文件不存在、不可读或过大）：\n%1").arg(fileName));
        return false;
    }
}
