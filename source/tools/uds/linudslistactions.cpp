#include "linudslistactions.h"

#include "filedialogex.h"
#include "filewords.h"
#include "linudslistfile.h"
#include "prompter.h"
#include "udslistmodel.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char *const kListFilter = "LIN UDS List File (*.lul);;Any file (*)";

} // namespace

void LinUdsListActions::selectAll() const
{
    m_form.model->checkAll();
}

void LinUdsListActions::invertTicks() const
{
    m_form.model->invertChecks();
}

void LinUdsListActions::moveUp() const
{
    UdsListTable::moveTickedUp(m_form.rows);
}

void LinUdsListActions::moveDown() const
{
    UdsListTable::moveTickedDown(m_form.rows);
}

void LinUdsListActions::deleteTicked() const
{
    UdsListTable::deleteTicked(m_form.widget, m_form.rows);
}

void LinUdsListActions::clearAll() const
{
    UdsListTable::clearAll(m_form.widget, m_form.rows);
}

void LinUdsListActions::importList() const
{
    QWidget *parent = m_form.widget;
    FileDialogEx dialog(parent, tr("打开列表文件"), QString(), QLatin1String(kListFilter));
    const QString path = dialog.getOpenFileName();
    if (path.isEmpty())
        return;
    if (m_form.listExtensionOnly
        && QFileInfo(path).suffix().compare(QLatin1String("lul"), Qt::CaseInsensitive) != 0) {
        Prompter::warning(parent, tr("警告"), tr("文件格式错误！\n文件名为：%1").arg(QDir::toNativeSeparators(path)));
        return;
    }
    const LinUdsListFile::Content c = LinUdsListFile::load(path);
    if (c.status == LinUdsListFile::Status::CannotOpen) {
        Prompter::warning(parent, tr("警告"), FileLineErrors::unreadable(path, c.reason));
        return;
    }
    m_form.open(path);
}

void LinUdsListActions::exportList() const
{
    FileDialogEx dialog(m_form.widget, tr("保存列表文件"), QString(), QLatin1String(kListFilter));
    const QString path = dialog.getSaveFileNameAs(nullptr);
    if (!path.isEmpty() && !m_form.save(path))
        Prompter::warning(m_form.widget, tr("警告"),
                          tr("列表文件保存失败：%1").arg(QDir::toNativeSeparators(path)));
}
