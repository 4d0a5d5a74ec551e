/*
 * Creates the configuration folder, opens INI files as UTF-8 and reads values from them
 * tolerantly. initConfigDir has to run before openSettings, which prefixes the global folder path.
 * The three value readers share one pattern: a missing key silently gives the default, an unusable
 * value gives it with a line in the caller's list or the log. The two file checks at the end read
 * the raw file and bypass QSettings.
 */
#include "appsettings.h"
#include "logfile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cmath>

QString configDir;
const char *const kMainSettingsFile = "FerrolyzerSettings.ini";

// Recurses up to the nearest existing folder and creates downwards from there: with only "/a"
// present, "/a/b/c" first makes "b", then "c". A trailing slash gives an empty last name, which is
// skipped.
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
    if (!name.isEmpty())
        QDir(parent).mkpath(name);
    return parent + "/" + name;
}

void initConfigDir()
{
    const QString dir = QDir::homePath() + "/quellan/ferrolyzer/configs";
    if (!QFileInfo::exists(dir))
        makePath(dir);
    // The closing slash matters: openSettings appends the file name by plain concatenation.
    configDir = dir + "/";
}

std::unique_ptr<QSettings> openSettingsAt(const QString &filePath)
{
    auto s = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
    // Must precede the first access to a value; without a codec Qt writes non-ASCII characters as
    // escape sequences.
    s->setIniCodec("UTF-8");
    return s;
}

std::unique_ptr<QSettings> openSettings(const QString &fileName)
{
    return openSettingsAt(configDir + fileName);
}

namespace {

void reportUnusable(const QString &key, const QVariant &value, const QString &fallback, QStringList *problems)
{
    // QSettings reads an unquoted value with commas as a list, whose toString() is empty; joining
    // the list shows what the file holds.
    const QString line = QStringLiteral("setting %1 has the unusable value \"%2\", using %3")
                             .arg(key, value.toStringList().join(QLatin1Char(',')), fallback);
    if (problems)
        problems->append(line);
    else
        qCWarning(logData).noquote() << line;
}

} // namespace

quint64 readSettingUnsigned(const QSettings &settings, const QString &key, quint64 defaultValue,
                            QStringList *problems)
{
    const QVariant v = settings.value(key);
    if (!v.isValid())
        return defaultValue;
    const QString text = v.toString().trimmed();
    bool ok = false;
    const qulonglong u = text.toULongLong(&ok, 10);
    if (ok)
        return u;
    // "-1" fails the unsigned parse and is read as signed; the cast gives all 64 bits set, which a
    // caller cutting to 32 bits sees as 0xFFFFFFFF.
    const qlonglong s = text.toLongLong(&ok, 10);
    if (ok)
        return static_cast<quint64>(s);
    reportUnusable(key, v, QString::number(defaultValue), problems);
    return defaultValue;
}

double readSettingReal(const QSettings &settings, const QString &key, double defaultValue, QStringList *problems)
{
    const QVariant v = settings.value(key);
    if (!v.isValid())
        return defaultValue;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (ok && std::isfinite(d) && std::fabs(d) < 9.0e18)
        return d;
    reportUnusable(key, v, QString::number(defaultValue), problems);
    return defaultValue;
}

bool readSettingBool(const QSettings &settings, const QString &key, bool defaultValue, QStringList *problems)
{
    const QVariant v = settings.value(key);
    if (!v.isValid())
        return defaultValue;
    if (v.type() == QVariant::Bool)
        return v.toBool();
    const QString text = v.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    reportUnusable(key, v, defaultValue ? QStringLiteral("true") : QStringLiteral("false"), problems);
    return defaultValue;
}

bool isReadableIniFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // One buffer for every line (of at most 1 MiB; a longer one is checked
    // piece by piece), not one of that size per line.
    QByteArray buffer(1024 * 1024 + 1, Qt::Uninitialized);
    while (!file.atEnd()) {
        // readLine stores at most size - 1 bytes plus a closing zero, hence the extra byte in the
        // buffer.
        const qint64 n = file.readLine(buffer.data(), buffer.size());
        if (n < 0)
            return false;
        // Wraps the buffer without copying, so the line must not be used after the next readLine.
        const QByteArray line = QByteArray::fromRawData(buffer.constData(), int(n)).trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[') ? !line.endsWith(']') : !line.contains('='))
            return false;
    }
    return true;
}

QList<FileLineError> iniTextFaults(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The bytes go over undecoded, as decoding would already replace the invalid ones.
    return FileLineErrors::textFaults(file.readAll(), true);
}
