#include "firmwarecatalog.h"

#include "logfile.h"
#include "podlink.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace FirmwareCatalog {

namespace {

const char *const kBackup = "/备用固件";
const char *const kH7 = "/GD32H7";

bool sharesFamilyImage(const QString &model)
{
    return model == QLatin1String("KQV0401") || model == QLatin1String("KQV0402")
        || model == QLatin1String("KQV0403") || model == QLatin1String("KQV0405");
}

QString fromUtf8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

uint32_t versionNumber(quint32 major, quint32 minor, quint32 patch)
{
    return (major * 256u + minor) * 65536u + patch;
}

bool versionFromFileName(const QString &fileName, uint32_t *version)
{
    const int at = fileName.indexOf(QLatin1String("_v"));
    QString text = at >= 0 ? fileName.mid(at + 2) : fileName.mid(1);
    text.remove(QLatin1String(".bin"));
    const QStringList fields = text.split(QLatin1Char('.'));
    if (fields.size() < 3)
        return false;
    // A field that is no number counts as 0.
    *version = versionNumber(fields.at(0).toUInt(), fields.at(1).toUInt(), fields.at(2).toUInt());
    return true;
}

bool nameFitsModel(const QString &fileName, const QString &model)
{
    if (sharesFamilyImage(model) && fileName.startsWith(QLatin1String("KQV04XX")))
        return true;
    return fileName.startsWith(model);
}

Choice chooseFolder(const QString &base, const QString &model, int32_t handle,
                    const std::function<bool(DEV_INFO *)> &readInfo)
{
    Choice c;
    const bool sentModules = (static_cast<uint32_t>(handle) & 0x800000u) != 0;
    const QString backup = base + fromUtf8(kBackup);
    const QString h7 = backup + QLatin1String(kH7);
    const auto withSentModules = [&] {
        c.folder = h7;
        c.sentModuleFile = h7 + QLatin1String("/sent_module_firmware_v1.0.0.bin");
    };
    if (model == QLatin1String("KQV0101") || model == QLatin1String("KQV0201")) {
        c.folder = base + QLatin1String("/firmware/KQV0101_KQV0201");
    } else if (model == QLatin1String("KQV0301") || model == QLatin1String("KQV0302")) {
        c.folder = base + QLatin1String("/firmware/") + model;
    } else if (model.startsWith(QLatin1String("KQV040")) && model.size() == 7 && model.at(6) >= QLatin1Char('1')
               && model.at(6) <= QLatin1Char('6')) {
        c.folder = backup;
    } else if (model == QLatin1String("KQV0503")) {
        if (sentModules)
            withSentModules();
        else
            c.folder = backup;
    } else if (model == QLatin1String("KQV0504") && !sentModules) {
        DEV_INFO info{};
        if (!readInfo || !readInfo(&info)) {
            c.folder = base;
        } else {
            const QString name = QString::fromLatin1(info.FirmwareName, int(qstrnlen(info.FirmwareName, sizeof info.FirmwareName)));
            if (name.contains(QLatin1String("H7")))
                c.fixedFile = base + QLatin1String("/firmware/KQV0504/KQV0504_firmware_v1.8.0.bin");
            else
                c.folder = backup;
        }
    } else if (model == QLatin1String("KQV0504") || model == QLatin1String("KQV0505")
               || model == QLatin1String("KQV0506")) {
        withSentModules();
    } else {
        c.folder = base;
    }
    return c;
}

uint32_t scanFolder(const QString &folder, const QString &model, QString *selected,
                    const std::function<void(const QString &)> &log)
{
    QDir dir(folder);
    if (!dir.exists())
        return 0;
    // An image selected before counts when it is one of this model.
    uint32_t floor = 0;
    if (selected && !selected->isEmpty()) {
        const QFileInfo current(*selected);
        uint32_t v = 0;
        if (current.isFile() && nameFitsModel(current.fileName(), model) && versionFromFileName(current.fileName(), &v))
            floor = v;
    }
    uint32_t best = 0;
    const QFileInfoList entries = dir.entryInfoList(QStringList{QStringLiteral("*.bin")},
                                                   QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName() == QLatin1String(".") || entry.fileName() == QLatin1String("..") || entry.isDir())
            continue;
        if (log)
            log(entry.absoluteFilePath());
        QFile f(entry.absoluteFilePath());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        f.close();
        if (log)
            log(entry.fileName());
        uint32_t v = 0;
        if (!versionFromFileName(entry.fileName(), &v) || !nameFitsModel(entry.fileName(), model))
            continue;
        if (v > best) {
            best = v;
            if (selected && v > floor)
                *selected = entry.absoluteFilePath();
        }
    }
    return best;
}

QString backupName()
{
    return QString::fromUtf8(kBackup + 1);
}

QString backupFolder(const QString &base, int32_t handle, const QString &backupName)
{
    const uint32_t h = static_cast<uint32_t>(handle);
    QString folder = base + QLatin1Char('/') + backupName;
    if ((h >> 20) == 0x538 || (h >> 20) == 0x548 || (h >> 24) == 0x55 || (h >> 24) == 0x56)
        folder += QLatin1String(kH7);
    return folder;
}

QString modelOfHandle(int32_t handle)
{
    const uint32_t h = static_cast<uint32_t>(handle);
    return QString::asprintf("KQV0%u0%u", h >> 28, (h >> 24) & 0xFu);
}

ModelScan scanModelFolder(const QString &base, const DEV_STATE &dev, QString *selected)
{
    ModelScan scan;
    const QString model = dev.ModelName.isEmpty() ? modelOfHandle(dev.DevHandle) : dev.ModelName;
    const int handle = dev.DevHandle;
    const Choice choice = chooseFolder(base, model, handle, [handle](DEV_INFO *info) {
        return (DEV_GetDeviceInfo(handle, info, nullptr) & 0xFF) != 0;
    });
    scan.sentModuleFile = choice.sentModuleFile;
    if (!choice.fixedFile.isEmpty()) {
        *selected = choice.fixedFile;
        scan.selected = true;
        return scan;
    }
    qCDebug(logEngine) << "Looking for firmware in" << choice.folder;
    if (!QDir(choice.folder).exists())
        return scan;
    scan.newest = scanFolder(choice.folder, model, selected, [](const QString &line) { qCDebug(logEngine) << line; });
    scan.selected = true;
    return scan;
}

QString newestInFolder(const QString &folder, const DEV_STATE &dev, QString *selected)
{
    if (!QDir(folder).exists())
        return QString();
    const QString model = dev.ModelName.isEmpty() ? modelOfHandle(dev.DevHandle) : dev.ModelName;
    scanFolder(folder, model, selected, [](const QString &line) { qCDebug(logEngine) << line; });
    return *selected;
}

bool firmwareOlder(const DEV_STATE &dev, uint32_t newest, const QString &selected)
{
    const auto field = [](const char *text, size_t size) {
        return QString::fromLatin1(text, int(qstrnlen(text, uint(size))));
    };
    const QDateTime fileTime = QFileInfo(selected).lastModified();
    qCDebug(logEngine) << "Firmware file date:" << fileTime.toString(QStringLiteral("yyyy/MM/dd hh:mm"));
    const QDateTime buildTime =
        QDateTime::fromString(field(dev.DeviceInfo.BuildDate, sizeof dev.DeviceInfo.BuildDate),
                              QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    qCDebug(logEngine) << "Adapter firmware build date:" << buildTime.toString(QStringLiteral("yyyy/MM/dd hh:mm"));
    const QString name = field(dev.DeviceInfo.FirmwareName, sizeof dev.DeviceInfo.FirmwareName);
    return !name.contains(QLatin1String("H7"))
        && static_cast<int32_t>(dev.DeviceInfo.FirmwareVersion) < static_cast<int32_t>(newest);
}

} // namespace FirmwareCatalog
