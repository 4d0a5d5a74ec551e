#include "seedkeyprompt.h"
#include "logfile.h"

#include "filedialogex.h"
#include "prompter.h"
#include "seedkey.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

QStringList SeedKeyPrompt::unapprovedFlowLibraries(const QList<UDS_BOOT_PARA> &steps)
{
    QStringList unseen;
    for (const UDS_BOOT_PARA &step : steps) {
        if (UdsStep::kindOf(step) == UdsStep::Security && !step.GenerateKeyFile.isEmpty()
            && QFileInfo(step.GenerateKeyFile).isFile() && !SeedKey::isApproved(step.GenerateKeyFile)
            && !unseen.contains(step.GenerateKeyFile))
            unseen << step.GenerateKeyFile;
    }
    return unseen;
}

bool SeedKeyPrompt::confirmFlowLibraries(QWidget *parent, const QList<UDS_BOOT_PARA> &steps)
{
    const QStringList unseen = unapprovedFlowLibraries(steps);
    if (unseen.isEmpty())
        return true;
    const auto answer = Prompter::question(
        parent, tr("解锁库"),
        tr("流程将加载并运行以下解锁库中的程序代码：\n%1\n请确认其来源可信。是否继续？").arg(unseen.join(QLatin1Char('\n'))));
    if (answer != QMessageBox::Yes)
        return false;
    for (const QString &path : unseen)
        SeedKey::approve(path);
    return true;
}

bool SeedKeyPrompt::confirmLibrary(QWidget *parent, const QString &path)
{
    const QString canonical = SeedKey::canonicalPath(path);
    if (canonical.isEmpty()) {
        // Without a library no key can be made: nothing is sent rather than
        // a send-key request without its key.
        qCWarning(logWindow).noquote() << "security access refused, no key library:" << path;
        Prompter::warning(parent, tr("警告"),
                          path.isEmpty()
                              ? tr("安全访问需要解锁算法库来计算密钥，但还没有设置解锁算法库。请先在设置中选择解锁算法库，本次不发送。")
                              : tr("找不到解锁算法库：\n%1\n本次不发送。").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    if (SeedKey::isApproved(path))
        return true;
    const QMessageBox::StandardButton answer = Prompter::question(
        parent, tr("安全访问"),
        tr("安全访问将加载并运行解锁算法库：\n%1\n\n算法库是会被程序加载运行的代码，请只加载来源可信的文件。是否加载？")
            .arg(QDir::toNativeSeparators(canonical)),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return false;
    SeedKey::approve(path);
    return true;
}

QString SeedKeyPrompt::chooseLibrary(QWidget *parent)
{
    FileDialogEx dialog(parent, tr("打开文件"), QString(),
                        QStringLiteral("Shared library (*.so);;Dynamic Link Library (*.dll);;Any file (*)"));
    const QString path = dialog.getOpenFileName();
    if (path.isEmpty())
        return QString();
    // The user picked this file: its path is seen, it may be loaded.
    SeedKey::approve(path);
    if (SeedKey::hasKeyExport(path))
        return path;
    Prompter::warning(parent, tr("警告"),
                      tr("获取库加密函数失败！要求函数原型为：\nint GenerateKeyEx(const unsigned char* ipSeedArray,"
                         "unsigned int iSeedArraySize,const unsigned int iSecurityLevel,const char* ipVariant,"
                         "unsigned char* iopKeyArray, unsigned int iMaxKeyArraySize,unsigned int* "
                         "oActualKeyArraySize);"));
    return QString();
}
