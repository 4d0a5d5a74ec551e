/*
 * Locates the configuration folder and opens INI settings files in it. initConfigDir() has to run
 * before openSettings(), which otherwise resolves the file name against an empty configDir.
 */
#include "appsettings.h"

#include <QDir>
#include <QFileInfo>

QString configDir;
const char *const kMainSettingsFile = "FerrolyzerSettings.ini";

// The recursion climbs to the deepest existing folder and creates one level per return: for a/b/c
// with only a present, b is made before c.
QString makePath(const QString &path)
{
    if (QFileInfo::exists(path))
        return path;
    const int slash = path.lastIndexOf('/');
    if (slash <= 0) {
        // No separator, or a folder directly below the file-system root.
        QDir().mkpath(path);
        return path;
    }
    const QString parent = makePath(path.left(slash));
    const QString name = path.mid(slash + 1);
    // A path ending in "/" has an empty last name; the parent call has already handled the folder.
    if (!name.isEmpty())
        QDir(parent).mkpath(name);
    return parent + "/" + name;
}

void initConfigDir()
{
    const QString dir = QDir::homePath() + "/quellan/ferrolyzer/configs";
    if (!QFileInfo::exists(dir))
        makePath(dir);
    configDir = dir + "/";
}

std::unique_ptr<QSettings> openSettingsAt(const QString &filePath)
{
    auto s = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
    s->setIniCodec("UTF-8");
    return s;
}

std::unique_ptr<QSettings> openSettings(const QString &fileName)
{
    return openSettingsAt(configDir + fileName);
}
