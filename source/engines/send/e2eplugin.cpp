#include "e2eplugin.h"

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
    if (!exists(fileName)) {
        if (problem)
            *problem = QStringLiteral("E2E library not found: %1").arg(fileName);
        return nullptr;
    }
    // The library object only resolves; unloading is never asked for, so the
    // library stays loaded while frames may still be protected by it.
    QLibrary library(fileName);
    if (!library.load()) {
        if (problem)
            *problem = QStringLiteral("E2E library not loaded: %1").arg(library.errorString());
        return nullptr;
    }
    auto fn = reinterpret_cast<CalculateFn>(library.resolve("E2E_Calculate"));
    if (!fn && problem)
        *problem = QStringLiteral("E2E library %1 has no E2E_Calculate").arg(fileName);
    return fn;
}

} // namespace E2EPlugin
