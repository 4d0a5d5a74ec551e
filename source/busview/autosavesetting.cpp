/*
 * Loads and stores the auto-save options in QSettings under one key prefix, and turns the stored
 * folder text into the folder to write to. The two combo indexes have no field in
 * AUTO_SAVE_SETTING, so they are passed and read separately. readAutoSaveSetting syncs before
 * reading and writeAutoSaveSetting after writing, so changes pass between separate QSettings
 * objects.
 */
#include "autosavesetting.h"

#include "appsettings.h"

#include <QDir>
#include <QSettings>

#include <limits>

namespace AutoSaveKeys {
const char kGroup[] = "CANSetting/AutoSaveFileSetting/";
}

namespace {

QString key(const char *name)
{
    return QLatin1String(AutoSaveKeys::kGroup) + QLatin1String(name);
}

int32_t readInt(QSettings &s, const char *name, int32_t def)
{
    // A default of -1 is passed as 64 one-bits; keeping the low 32 of them below gives -1 again.
    const qint64 v = qint64(readSettingUnsigned(s, key(name), quint64(qint64(def))));
    // A negative number comes back as its two's-complement bits.
    return int32_t(quint32(quint64(v)));
}

} // namespace

AUTO_SAVE_SETTING readAutoSaveSetting(QSettings &s)
{
    s.sync();
    AUTO_SAVE_SETTING a;
    a.FileSn = readInt(s, "FileSn", 0);
    a.FileName = s.value(key("FileName"), QString()).toString();
    a.FileTypeStr = s.value(key("FileTypeStr"), QStringLiteral(".csv")).toString();
    a.SaveTime = readInt(s, "SaveTime", 10);
    // The cast keeps the low eight bits only, so a stored 257 would read as 1.
    a.SaveType = uint8_t(readInt(s, "SaveType", 1));
    a.FileSuffix = uint8_t(readInt(s, "FileSuffix", 0));
    a.AutoSaveFlag = readSettingBool(s, key("AutoSaveFlag"), false);
    a.FileDir = s.value(key("FileDir"), QString()).toString();
    a.SaveMsgMaxNum = readInt(s, "SaveMsgMaxNum", 1000);
    a.SavedMsgNum = 0;
    return a;
}

void writeAutoSaveSetting(QSettings &s, const AUTO_SAVE_SETTING &a, int fileTypeIndex, int timeUnitsIndex)
{
    s.setValue(key("FileSn"), a.FileSn);
    s.setValue(key("FileName"), a.FileName);
    s.setValue(key("FileTypeStr"), a.FileTypeStr);
    s.setValue(key("FileTypeIndex"), fileTypeIndex);
    s.setValue(key("SaveTime"), a.SaveTime);
    s.setValue(key("SaveTimeUnitsIndex"), timeUnitsIndex);
    s.setValue(key("SaveType"), int(a.SaveType));
    s.setValue(key("FileSuffix"), int(a.FileSuffix));
    s.setValue(key("FileDir"), a.FileDir);
    s.setValue(key("SaveMsgMaxNum"), a.SaveMsgMaxNum);
    s.sync();
}

int readAutoSaveFileTypeIndex(QSettings &s)
{
    return readInt(s, "FileTypeIndex", 1);
}

int readAutoSaveTimeUnitsIndex(QSettings &s)
{
    return readInt(s, "SaveTimeUnitsIndex", 0);
}

QString defaultAutoSaveDir()
{
    return QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/AutoSave");
}

QString autoSaveFolder(const QString &fileDir)
{
    // Trimming comes first, so a blank text counts as empty and " /data" as absolute.
    const QString dir = fileDir.trimmed();
    if (dir.isEmpty())
        return defaultAutoSaveDir();
    if (QDir::isAbsolutePath(dir))
        return QDir::cleanPath(dir);
    // With "logs/" this gives the default folder followed by "/logs", without the trailing slash.
    return QDir::cleanPath(defaultAutoSaveDir() + QLatin1Char('/') + dir);
}
