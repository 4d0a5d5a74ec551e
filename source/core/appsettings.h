#ifndef APPSETTINGS_H
#define APPSETTINGS_H

#include <QSettings>
#include <QString>

#include <memory>

// The configuration folder: home folder + "/quellan/ferrolyzer/configs/",
// always ending with "/". Set once at start-up (before any other thread
// exists) and only read afterwards.
extern QString configDir;

// Name of the main settings file inside configDir.
extern const char *const kMainSettingsFile; // "FerrolyzerSettings.ini"

// Creates the folder `path` with all its missing parents, from the top down,
// and returns the path. Failures are not reported; later file operations in
// the folder fail on their own terms.
QString makePath(const QString &path);

// Sets configDir from the current home folder and creates the folder. Used by
// start-up; tests call it after preparing a fresh HOME.
void initConfigDir();

// The one way to open a settings file of the program: configDir + fileName,
// INI format, UTF-8. Each user holds its own object and syncs it after
// writing and before reading.
std::unique_ptr<QSettings> openSettings(const QString &fileName = QString::fromLatin1(kMainSettingsFile));

// Same for a settings file outside the configuration folder (project files).
std::unique_ptr<QSettings> openSettingsAt(const QString &filePath);

#endif // APPSETTINGS_H
