#include "e2eplugin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace E2EPlugin {

bool exists(const QString &fileName)
{
    return !fileName.isEmpty() && QFileInfo(fileName).isFile();
}

CalculateFn resolve(const QString &fileName, QString *problem)
{
    if (problem)
        problem->clear();
    if (fileName.isEmpty())
        return nullptr;
    const QString shown = QDir::toNativeSeparators(fileName);
    if (!exists(fileName)) {
        if (problem)
            *problem = QCoreApplication::translate("E2EPlugin", "找不到E2E库“%1”").arg(shown);
        return nullptr;
    }
    // The library object only resolves; unloading is never asked for, so the
    // library stays loaded while frames may still be protected by it.
    QLibrary library(fileName);
    if (!library.load()) {
        if (problem)
            *problem = QCoreApplication::translate("E2EPlugin", "无法加载E2E库“%1”：%2").arg(shown, library.errorString());
        return nullptr;
    }
    auto fn = reinterpret_cast<CalculateFn>(library.resolve("E2E_Calculate"));
    if (!fn && problem)
        *problem = QCoreApplication::translate("E2EPlugin", "E2E库“%1”中没有E2E_Calculate函数").arg(shown);
    return fn;
}

} // namespace E2EPlugin
