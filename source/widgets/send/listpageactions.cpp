#include "listpageactions.h"

#include "filedialogex.h"
#include "prompter.h"

#include <QCheckBox>
#include <QDebug>
#include <QFileInfo>
#include <QMessageBox>
#include <QTableWidget>

namespace {

QCheckBox *checkBoxAt(QTableWidget *table, int row, int column)
{
    QWidget *holder = table->cellWidget(row, column);
    return holder ? holder->findChild<QCheckBox *>() : nullptr;
}

} // namespace

void ListPageActions::checkAll(QTableWidget *table, int column)
{
    for (int r = 0; r < table->rowCount(); ++r)
        if (QCheckBox *b = checkBoxAt(table, r, column))
            b->setChecked(true);
}

void ListPageActions::invertChecks(QTableWidget *table, int column)
{
    for (int r = 0; r < table->rowCount(); ++r)
        if (QCheckBox *b = checkBoxAt(table, r, column))
            b->setChecked(!b->isChecked());
}

bool ListPageActions::confirmDelete(QWidget *parent)
{
    return Prompter::question(parent, tr("提示"), tr("确定要删除选中行消息？")) == QMessageBox::Yes;
}

bool ListPageActions::confirmClear(QWidget *parent)
{
    return Prompter::question(parent, tr("提示"), tr("确定要清空列表中的所有数据？")) == QMessageBox::Yes;
}

void ListPageActions::writeFailed(QWidget *parent, const char *kind, const QString &fileName, const QString &error)
{
    qWarning() << kind << "list file not written:" << fileName << error;
    Prompter::warning(parent, tr("警告"), tr("列表文件保存失败：\n%1\n%2").arg(fileName, error));
}

bool ListPageActions::readOk(QWidget *parent, const char *kind, const ListFile::Content &content,
                             const QString &fileName)
{
    switch (content.status) {
    case ListFile::Status::Ok:
        return true;
    case ListFile::Status::WrongMagic:
        qWarning() << kind << "list file of another kind:" << fileName;
        Prompter::warning(parent, tr("警告"), tr("文件格式错误！"));
        return false;
    default:
        qWarning() << kind << "list file not read:" << fileName;
        Prompter::warning(parent, tr("警告"), tr("无法读取列表文件（文件不存在、不可读或过大）：\n%1").arg(fileName));
        return false;
    }
}

QString ListPageActions::importName(QWidget *parent, const QString &filter, const QString &extension,
                                    const QString &wrongExtensionText)
{
    FileDialogEx dialog(parent, tr("打开列表文件"), QString(), filter);
    const QString fileName = dialog.getOpenFileName();
    if (fileName.isEmpty())
        return QString();
    if (QLatin1Char('.') + QFileInfo(fileName).suffix().toLower() != extension.toLower()) {
        Prompter::warning(parent, tr("警告"), wrongExtensionText);
        return QString();
    }
    return fileName;
}

QString ListPageActions::exportName(QWidget *parent, const QString &filter, const QString &extension)
{
    FileDialogEx dialog(parent, tr("保存列表文件"), QString(), filter);
    QString fileName = dialog.getSaveFileName();
    if (fileName.isEmpty())
        return QString();
    if (!fileName.endsWith(extension, Qt::CaseInsensitive))
        fileName += extension;
    return fileName;
}
