#ifndef APPSETTINGS_H
#define APPSETTINGS_H

#include "filewords.h"

#include <QList>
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

// Whether a settings file reads as the settings store writes it: every
// line (of at most 1 MiB) a section header "[...]", a comment (";" or "#"),
// a key with "=", or blank. A missing file counts as readable (it is
// created when written); one that cannot be opened does not. The store's
// own status is kept with its cache of the file and reports a damage only
// once, so readers that must not overwrite a damaged file (layout files
// users copy between machines) ask this first.
bool isReadableIniFile(const QString &path);

// The lines of the settings file at `path` that are no text as the store
// writes it (FileLineErrors::textFaults: a zero byte, bytes that are no
// UTF-8, a last line cut short, the store ending every line), each with its
// line and reason: what the readers of settings files a user brings
// (projects, window layouts) refuse before the store reads them. None for a
// missing file or one that cannot be opened (those are refused on their
// own terms).
QList<FileLineError> iniTextFaults(const QString &path);

// Tolerant readers shared by every component that reads numbers and flags
// from a settings file. A missing key gives the default. A value that is not
// usable gives the default too, with a warning in the log, or, when
// `problems` is given (start-up, before the log exists), with a line
// appended there instead.

// An unsigned decimal number; a negative decimal (a value once written as a
// signed int) keeps its two's-complement bits. Callers cut it to their width.
quint64 readSettingUnsigned(const QSettings &settings, const QString &key, quint64 defaultValue,
                            QStringList *problems = nullptr);
// A finite real number whose integer part fits a 64-bit integer.
double readSettingReal(const QSettings &settings, const QString &key, double defaultValue,
                       QStringList *problems = nullptr);
// "true"/"false" or "1"/"0" (any case), as the settings store writes them.
bool readSettingBool(const QSettings &settings, const QString &key, bool defaultValue,
                     QStringList *problems = nullptr);

#endif // APPSETTINGS_H
