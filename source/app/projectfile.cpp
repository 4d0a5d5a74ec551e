#include "projectfile.h"

#include "appsettings.h"
#include "filedialogex.h"
#include "prompter.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

#include <zlib.h>

#include <limits>
#include <memory>

namespace {

// The version text written into "Project/AppVersion" and compared on load.
const char *const kAppVersion = "v3.3";

const char *const kProjectExtension = ".frzprj";
const char *const kRestoreFolder = "ProjectFiles";

// The settings files whose file keys are followed: the main settings file for
// the channel, UDS and plug-in files, the curve-window files for the
// databases their windows decode with.
const QStringList &fileKeyedSettings()
{
    static const QStringList files = {QString::fromLatin1(kMainSettingsFile),
                                      QStringLiteral("CANShowWaveWindow.ini"),
                                      QStringLiteral("LINShowWaveWindow.ini")};
    return files;
}

// Suffixes of keys that name a native library loaded and run by the program.
const QSet<QString> &plugInSuffixes()
{
    static const QSet<QString> suffixes = {QStringLiteral("CANE2EFileName"), QStringLiteral("LINE2EFileName"),
                                           QStringLiteral("SeedKeyDll"), QStringLiteral("DllFileSetting")};
    return suffixes;
}

// The first file-key suffix `key` ends with, or an empty text.
QString fileKeySuffixOf(const QString &key)
{
    for (const QString &suffix : ProjectFile::fileKeySuffixes()) {
        if (key.endsWith(suffix, Qt::CaseSensitive))
            return suffix;
    }
    return QString();
}

// Replaces the file at `path` with `bytes` in one step: readers see the old
// file or the new one, never a part of it. The new file always gets a
// modification time other than the old one's, so that settings objects that
// cached the old file notice the change even when both have the same size.
bool writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    const QFileInfo before(path);
    const QDateTime oldTime = before.exists() ? before.lastModified() : QDateTime();

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "Project: cannot write" << path << ":" << file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        qWarning().noquote() << "Project: cannot write" << path << ":" << file.errorString();
        return false;
    }

    if (oldTime.isValid() && QFileInfo(path).lastModified() == oldTime) {
        QFile touched(path);
        if (touched.open(QIODevice::ReadWrite))
            touched.setFileTime(oldTime.addMSecs(1), QFileDevice::FileModificationTime);
    }
    return true;
}

bool readWholeFile(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

// Standard Base64 with padding, as the save writes it; anything else is
// rejected instead of being decoded leniently into different bytes.
bool isStrictBase64(const QByteArray &text)
{
    if (text.size() % 4 != 0)
        return false;
    int padding = 0;
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '=') {
            ++padding;
            continue;
        }
        if (padding > 0)
            return false; // Data after the padding.
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (!ok)
            return false;
    }
    return padding <= 2;
}

// A 4-byte big-endian size followed by the header of a zlib stream
// (deflate method, window size in range, header check bits right).
bool looksCompressed(const QByteArray &b)
{
    if (b.size() < 6)
        return false;
    const uint cmf = static_cast<uchar>(b.at(4));
    const uint flg = static_cast<uchar>(b.at(5));
    return (cmf & 0x0f) == 8 && (cmf >> 4) <= 7 && ((cmf << 8) | flg) % 31 == 0;
}

// Inflates a stream in qCompress form. It must end where the data ends and
// give exactly the size in its header; output beyond that size stops the
// decoding at once, so a forged stream cannot make us allocate more than it
// claims.
bool inflateStream(const QByteArray &b, QByteArray *out, QString *error)
{
    const quint32 expected = (quint32(uchar(b.at(0))) << 24) | (quint32(uchar(b.at(1))) << 16)
                             | (quint32(uchar(b.at(2))) << 8) | quint32(uchar(b.at(3)));
    if (expected > quint32(std::numeric_limits<int>::max() - 64)) {
        *error = QStringLiteral("compressed data claims %1 bytes").arg(expected);
        return false;
    }

    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        *error = QStringLiteral("zlib cannot start");
        return false;
    }
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(b.constData() + 4));
    zs.avail_in = static_cast<uInt>(b.size() - 4);

    QByteArray result;
    result.reserve(static_cast<int>(qMin<quint32>(expected, 16u << 20)));
    char chunk[64 * 1024];
    int ret = Z_OK;
    bool ok = true;
    while (ret != Z_STREAM_END) {
        zs.next_out = reinterpret_cast<Bytef *>(chunk);
        zs.avail_out = sizeof chunk;
        ret = inflate(&zs, Z_NO_FLUSH);
        if (ret != Z_OK && ret != Z_STREAM_END) {
            // Z_BUF_ERROR here means the input ended before the stream did.
            *error = QStringLiteral("compressed data is broken (zlib %1)").arg(ret);
            ok = false;
            break;
        }
        const int have = int(sizeof chunk - zs.avail_out);
        if (quint64(result.size()) + quint64(have) > expected) {
            *error = QStringLiteral("compressed data is longer than its header says");
            ok = false;
            break;
        }
        result.append(chunk, have);
    }
    const uInt trailing = zs.avail_in;
    inflateEnd(&zs);
    if (!ok)
        return false;
    if (trailing != 0) {
        *error = QStringLiteral("%1 bytes follow the compressed data").arg(trailing);
        return false;
    }
    if (quint32(result.size()) != expected) {
        *error = QStringLiteral("compressed data gives %1 bytes instead of %2").arg(result.size()).arg(expected);
        return false;
    }
    *out = result;
    return true;
}

// The shape of an array of the project file: its "size" and entries "1" to
// "size", nothing missing and nothing beyond. A file cut short loses the
// "size" keys of the arrays it cut into, since the settings store writes
// them after the entries, and the array "Views" is written last of all.
bool readArraySize(QSettings &s, const QString &array, int *count, QString *error)
{
    s.beginGroup(array);
    const bool hasSize = s.contains(QStringLiteral("size"));
    bool numeric = false;
    const int size = s.value(QStringLiteral("size")).toInt(&numeric);
    const QStringList entries = s.childGroups();
    s.endGroup();

    if (!hasSize) {
        *error = QStringLiteral("array %1 has no size").arg(array);
        return false;
    }
    if (!numeric || size < 0) {
        *error = QStringLiteral("array %1 has the size \"%2\"").arg(array, s.value(array + "/size").toString());
        return false;
    }
    if (entries.size() != size) {
        *error = QStringLiteral("array %1 has %2 entries but the size %3").arg(array).arg(entries.size()).arg(size);
        return false;
    }
    for (int i = 1; i <= size; ++i) {
        if (!entries.contains(QString::number(i))) {
            *error = QStringLiteral("array %1 lacks entry %2").arg(array).arg(i);
            return false;
        }
    }
    *count = size;
    return true;
}

// Reads the array entry key `key` that must be present.
bool readEntryText(QSettings &s, const QString &array, int index, const QString &key, QString *text,
                   QString *error)
{
    if (!s.contains(key)) {
        *error = QStringLiteral("entry %1 of array %2 has no %3").arg(index + 1).arg(array, key);
        return false;
    }
    *text = s.value(key).toString();
    return true;
}

} // namespace

ProjectFile::ProjectFile(ProjectHost *host)
    : m_host(host)
{
}

const QStringList &ProjectFile::fileKeySuffixes()
{
    static const QStringList suffixes = {
        QStringLiteral("DBCFileName"),    QStringLiteral("LDFFileName"), QStringLiteral("DecodeFile"),
        QStringLiteral("CANE2EFileName"), QStringLiteral("LINE2EFileName"), QStringLiteral("SeedKeyDll"),
        QStringLiteral("DllFileSetting"), QStringLiteral("DBCFile"),     QStringLiteral("LDFFile")};
    return suffixes;
}

bool ProjectFile::isFileKey(const QString &key)
{
    return !fileKeySuffixOf(key).isEmpty();
}

bool ProjectFile::isPlugInKey(const QString &key)
{
    return plugInSuffixes().contains(fileKeySuffixOf(key));
}

bool ProjectFile::isPlainFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QChar(0)) && name != QLatin1String(".") && name != QLatin1String("..");
}

QString ProjectFile::encodeData(const QByteArray &bytes)
{
    return QString::fromLatin1(qCompress(bytes, 9).toBase64());
}

bool ProjectFile::decodeData(const QString &text, QByteArray *bytes, QString *error)
{
    QString why;
    const QByteArray latin = text.toLatin1();
    if (!isStrictBase64(latin)) {
        why = QStringLiteral("data is not Base64");
        if (error)
            *error = why;
        return false;
    }
    const QByteArray raw = QByteArray::fromBase64(latin);

    // qCompress of no bytes is a bare size of 0.
    if (raw.size() == 4 && raw == QByteArray(4, '\0')) {
        bytes->clear();
        return true;
    }
    if (!looksCompressed(raw)) {
        // Not compressed at all: the bytes are the file.
        *bytes = raw;
        return true;
    }
    if (!inflateStream(raw, bytes, &why)) {
        if (error)
            *error = why;
        return false;
    }
    return true;
}

bool ProjectFile::readProject(const QString &path, Contents *c, QString *error)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        *error = QStringLiteral("the file is missing or unreadable");
        return false;
    }
    // The settings store reads a file that vanishes or cannot be opened as
    // empty; make sure it can be opened at all.
    {
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly)) {
            *error = probe.errorString();
            return false;
        }
    }

    std::unique_ptr<QSettings> s = openSettingsAt(path);
    if (s->status() != QSettings::NoError) {
        *error = QStringLiteral("the file is not in INI form");
        return false;
    }

    c->appVersion = s->value(QStringLiteral("Project/AppVersion")).toString();
    const QString state = s->value(QStringLiteral("Layout/State")).toString();
    if (!state.isEmpty()) {
        const QByteArray latin = state.toLatin1();
        if (!isStrictBase64(latin)) {
            *error = QStringLiteral("Layout/State is not Base64");
            return false;
        }
        c->layoutState = QByteArray::fromBase64(latin);
    }

    int count = 0;
    if (!readArraySize(*s, QStringLiteral("ConfigFiles"), &count, error))
        return false;
    if (count < 1) {
        *error = QStringLiteral("no settings files");
        return false;
    }
    s->beginReadArray(QStringLiteral("ConfigFiles"));
    for (int i = 0; i < count; ++i) {
        s->setArrayIndex(i);
        ConfigEntry e;
        if (!readEntryText(*s, QStringLiteral("ConfigFiles"), i, QStringLiteral("Name"), &e.name, error)) {
            s->endArray();
            return false;
        }
        // An entry without "Data" stood for an empty or unreadable file.
        if (s->contains(QStringLiteral("Data"))) {
            QString why;
            if (!decodeData(s->value(QStringLiteral("Data")).toString(), &e.bytes, &why)) {
                *error = QStringLiteral("settings file %1 (entry %2): %3").arg(e.name).arg(i + 1).arg(why);
                s->endArray();
                return false;
            }
        }
        c->configFiles.append(e);
    }
    s->endArray();

    if (!readArraySize(*s, QStringLiteral("ExtraFiles"), &count, error))
        return false;
    s->beginReadArray(QStringLiteral("ExtraFiles"));
    for (int i = 0; i < count; ++i) {
        s->setArrayIndex(i);
        ExtraEntry e;
        if (!readEntryText(*s, QStringLiteral("ExtraFiles"), i, QStringLiteral("Name"), &e.name, error)) {
            s->endArray();
            return false;
        }
        e.path = s->value(QStringLiteral("Path")).toString();
        // No "Data": the file was empty when the project was saved.
        if (s->contains(QStringLiteral("Data"))) {
            QString why;
            if (!decodeData(s->value(QStringLiteral("Data")).toString(), &e.bytes, &why)) {
                *error = QStringLiteral("extra file %1 (entry %2): %3").arg(e.name).arg(i + 1).arg(why);
                s->endArray();
                return false;
            }
        }
        c->extraFiles.append(e);
    }
    s->endArray();

    if (!readArraySize(*s, QStringLiteral("Views"), &count, error))
        return false;
    s->beginReadArray(QStringLiteral("Views"));
    for (int i = 0; i < count; ++i) {
        s->setArrayIndex(i);
        QString name;
        if (!readEntryText(*s, QStringLiteral("Views"), i, QStringLiteral("ObjectName"), &name, error)) {
            s->endArray();
            return false;
        }
        if (!name.isEmpty())
            c->views.append(name);
    }
    s->endArray();
    return true;
}

bool ProjectFile::saveProjectWithDialog()
{
    const QString defaultPath = !m_projectFilePath.isEmpty()
                                    ? m_projectFilePath
                                    : QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/")
                                          + QStringLiteral("Project_%1.frzprj")
                                                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")));
    FileDialogEx dialog(m_host->projectDialogParent(), tr("保存工程"), defaultPath, tr("Ferrolyzer工程文件 (*.frzprj)"));
    QString name = dialog.getSaveFileName();
    if (name.isEmpty())
        return false;

    const QString ext = QString::fromLatin1(kProjectExtension);
    // The dialog appends the filter's extension unless the name ends in it in
    // the same letters; a name that already ends in it in other letters
    // (".FRZPRJ") is kept as the user typed it.
    if (name.endsWith(ext, Qt::CaseSensitive) && name.chopped(ext.size()).endsWith(ext, Qt::CaseInsensitive))
        name.chop(ext.size());
    if (!name.endsWith(ext, Qt::CaseInsensitive))
        name += ext;
    return saveProjectToFile(name);
}

bool ProjectFile::openProjectWithDialog()
{
    FileDialogEx dialog(m_host->projectDialogParent(), tr("打开工程"),
                        QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/"),
                        tr("Ferrolyzer工程文件 (*.frzprj)"));
    const QString path = dialog.getOpenFileName();
    if (path.isEmpty())
        return false;
    return loadProjectFromFile(path, true);
}

QStringList ProjectFile::collectProjectFiles() const
{
    QStringList result;
    for (const QString &fileName : fileKeyedSettings()) {
        if (!QFileInfo::exists(configDir + fileName))
            continue;
        std::unique_ptr<QSettings> s = openSettings(fileName);
        s->sync();
        const QStringList keys = s->allKeys();
        for (const QString &key : keys) {
            if (!isFileKey(key))
                continue;
            const QString value = s->value(key).toString();
            if (!value.isEmpty() && !result.contains(value) && QFileInfo(value).isFile())
                result.append(value);
        }
    }
    return result;
}

bool ProjectFile::saveProjectToFile(const QString &path)
{
    QWidget *parent = m_host->projectDialogParent();

    m_host->saveCurveWindows();
    m_host->mirrorDevSettings();

    // Everything is read before the project file is touched.
    const QStringList iniNames =
        QDir(configDir).entryList(QStringList{QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    QList<QPair<QString, QByteArray>> configFiles;
    for (const QString &name : iniNames) {
        QByteArray bytes;
        if (!readWholeFile(configDir + name, &bytes)) {
            qWarning().noquote() << "Project: settings file" << configDir + name << "unreadable, saved without data";
            bytes.clear();
        }
        configFiles.append(qMakePair(name, bytes));
    }

    struct Extra
    {
        QString path;
        QByteArray bytes;
    };
    QList<Extra> extras;
    const QStringList extraPaths = collectProjectFiles();
    for (const QString &extraPath : extraPaths) {
        Extra e{extraPath, QByteArray()};
        if (!readWholeFile(extraPath, &e.bytes)) {
            // Storing nothing for it would restore a wrong (empty) file.
            qWarning().noquote() << "Project: file" << extraPath << "unreadable, left out of the project";
            continue;
        }
        extras.append(e);
    }

    const QStringList views = m_host->viewDockNames();

    QSettings::Status status;
    {
        std::unique_ptr<QSettings> s = openSettingsAt(path);
        s->clear();

        s->setValue(QStringLiteral("Project/Name"), QFileInfo(path).completeBaseName());
        s->setValue(QStringLiteral("Project/Version"), 1);
        s->setValue(QStringLiteral("Project/AppVersion"), QString::fromLatin1(kAppVersion));
        s->setValue(QStringLiteral("Project/SaveTime"),
                    QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));

        s->beginWriteArray(QStringLiteral("ConfigFiles"), configFiles.size());
        for (int i = 0; i < configFiles.size(); ++i) {
            s->setArrayIndex(i);
            s->setValue(QStringLiteral("Name"), configFiles.at(i).first);
            if (!configFiles.at(i).second.isEmpty())
                s->setValue(QStringLiteral("Data"), encodeData(configFiles.at(i).second));
        }
        s->endArray();

        s->beginWriteArray(QStringLiteral("Views"), views.size());
        for (int i = 0; i < views.size(); ++i) {
            s->setArrayIndex(i);
            s->setValue(QStringLiteral("ObjectName"), views.at(i));
        }
        s->endArray();

        s->beginWriteArray(QStringLiteral("ExtraFiles"), extras.size());
        for (int i = 0; i < extras.size(); ++i) {
            s->setArrayIndex(i);
            s->setValue(QStringLiteral("Path"), extras.at(i).path);
            s->setValue(QStringLiteral("Name"), QFileInfo(extras.at(i).path).fileName());
            // An empty file has no "Data"; the load restores it as an empty file.
            if (!extras.at(i).bytes.isEmpty())
                s->setValue(QStringLiteral("Data"), encodeData(extras.at(i).bytes));
        }
        s->endArray();

        s->setValue(QStringLiteral("Layout/Geometry"), QString::fromLatin1(m_host->projectGeometry().toBase64()));
        s->setValue(QStringLiteral("Layout/State"), QString::fromLatin1(m_host->projectLayoutState().toBase64()));

        s->sync();
        status = s->status();
    }

    if (status != QSettings::NoError) {
        qWarning().noquote() << "Project: saving" << path << "failed, settings status" << status;
        Prompter::warning(parent, tr("保存工程"), tr("工程文件保存失败：\n%1").arg(path));
        return false;
    }
    m_projectFilePath = path;
    qInfo().noquote() << "Project saved to" << path;
    Prompter::information(parent, tr("保存工程"), tr("工程已保存到：\n%1").arg(path));
    return true;
}

QStringList ProjectFile::plugInFilesToRestore(const Contents &contents,
                                              const QList<QPair<QString, QByteArray>> &files) const
{
    if (files.isEmpty())
        return QStringList();

    // The settings as they will be after the load: the project's copy of a
    // file where it carries one, else the file on this machine. They are
    // looked at in a scratch folder, nothing in the configuration changes.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        // Cannot tell which files are libraries: treat every one as one.
        qWarning() << "Project: no scratch folder to inspect the settings";
        QStringList all;
        for (const auto &f : files) {
            if (!all.contains(f.first))
                all.append(f.first);
        }
        return all;
    }

    QSet<QString> plugInNames;
    for (const QString &fileName : fileKeyedSettings()) {
        QByteArray bytes;
        bool found = false;
        for (const ConfigEntry &e : contents.configFiles) {
            if (e.name == fileName && !e.bytes.isEmpty()) {
                bytes = e.bytes; // The last entry of a name is the one written.
                found = true;
            }
        }
        if (!found && !readWholeFile(configDir + fileName, &bytes))
            continue;
        const QString staged = scratch.filePath(fileName);
        {
            QFile out(staged);
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
                continue;
        }
        std::unique_ptr<QSettings> s = openSettingsAt(staged);
        const QStringList keys = s->allKeys();
        for (const QString &key : keys) {
            if (!isPlugInKey(key))
                continue;
            const QString value = s->value(key).toString();
            if (!value.isEmpty())
                plugInNames.insert(QFileInfo(value).fileName());
        }
    }

    QStringList result;
    for (const auto &f : files) {
        if (plugInNames.contains(f.first) && !result.contains(f.first))
            result.append(f.first);
    }
    return result;
}

bool ProjectFile::askRestorePlugIns(const QStringList &names) const
{
    const QMessageBox::StandardButton answer = Prompter::question(
        m_host->projectDialogParent(), tr("打开工程"),
        tr("工程中包含以下插件库文件，本机上没有这些文件：\n%1\n\n"
           "插件库是会被程序加载运行的代码，请只恢复来源可信的文件。是否恢复这些插件库？")
            .arg(names.join(QLatin1Char('\n'))),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

bool ProjectFile::loadProjectFromFile(const QString &path, bool confirm)
{
    QWidget *parent = m_host->projectDialogParent();

    // The whole file is read and checked before anything is stopped, closed
    // or written, so that a damaged file changes nothing.
    Contents contents;
    QString why;
    if (!readProject(path, &contents, &why)) {
        qWarning().noquote() << "Project: cannot load" << path << ":" << why;
        Prompter::warning(parent, tr("打开工程"), tr("工程文件格式不正确或者没有可恢复的配置：\n%1").arg(path));
        return false;
    }

    if (confirm
        && Prompter::question(parent, tr("打开工程"), tr("打开工程会停止当前所有通道并恢复工程中的设置，是否继续？"),
                              QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return false;

    // Extra files to restore: those whose recorded path does not exist here.
    QList<QPair<QString, QByteArray>> files;
    for (const ExtraEntry &e : contents.extraFiles) {
        if (!isPlainFileName(e.name)) {
            qWarning().noquote() << "Project: extra file name" << e.name << "is not a plain file name, skipped";
            continue;
        }
        if (!e.path.isEmpty() && QFileInfo::exists(e.path))
            continue; // The file already present is used.
        files.append(qMakePair(e.name, e.bytes));
    }

    // Native libraries are run by the program once the settings point at
    // them: the user decides whether a project may bring its own, also for
    // a project opened from the command line.
    const QStringList plugIns = plugInFilesToRestore(contents, files);
    if (!plugIns.isEmpty() && !askRestorePlugIns(plugIns)) {
        qInfo().noquote() << "Project: plug-in libraries not restored:" << plugIns.join(QStringLiteral(", "));
        for (int i = files.size() - 1; i >= 0; --i) {
            if (plugIns.contains(files.at(i).first))
                files.removeAt(i);
        }
    }

    if (contents.appVersion != QLatin1String(kAppVersion))
        qDebug().noquote() << "Project AppVersion = " << contents.appVersion;

    m_host->stopAllChannels();
    m_host->closeAllViews();

    for (const ConfigEntry &e : contents.configFiles) {
        if (!isPlainFileName(e.name)) {
            qWarning().noquote() << "Project: settings file name" << e.name << "is not a plain file name, skipped";
            continue;
        }
        if (e.bytes.isEmpty())
            continue; // Saved empty: the file here stays as it is.
        writeFileAtomically(configDir + e.name, e.bytes);
    }

    if (!files.isEmpty())
        restoreProjectFiles(files);

    m_host->syncMainSettings();

    QStringList pending;
    QStringList now;
    for (const QString &name : contents.views) {
        if (name.startsWith(QLatin1String("CANWaveView_dock")) || name.startsWith(QLatin1String("LINWaveView_dock")))
            pending.append(name);
        else
            now.append(name);
    }
    m_host->setPendingViews(pending, contents.layoutState);
    m_host->restoreViews(now);
    if (!contents.layoutState.isEmpty() && !m_host->restoreProjectLayout(contents.layoutState))
        qWarning() << "Project: the window did not accept the saved layout";

    m_host->rescanDevices();
    m_projectFilePath = path;
    qInfo().noquote() << "Project loaded from" << path;
    return true;
}

void ProjectFile::restoreProjectFiles(const QList<QPair<QString, QByteArray>> &files)
{
    const QString folder = configDir + QLatin1String(kRestoreFolder);
    if (!QFileInfo::exists(folder))
        makePath(folder);

    QMap<QString, QString> restored; // file name -> new path
    for (const auto &f : files) {
        if (!isPlainFileName(f.first))
            continue;
        const QString target = folder + QLatin1Char('/') + f.first;
        if (writeFileAtomically(target, f.second))
            restored.insert(f.first, target);
    }
    if (restored.isEmpty())
        return;

    for (const QString &fileName : fileKeyedSettings()) {
        if (!QFileInfo::exists(configDir + fileName))
            continue;
        std::unique_ptr<QSettings> s = openSettings(fileName);
        const QStringList keys = s->allKeys();
        for (const QString &key : keys) {
            if (!isFileKey(key))
                continue;
            const QString value = s->value(key).toString();
            if (value.isEmpty() || QFileInfo::exists(value))
                continue;
            const auto it = restored.constFind(QFileInfo(value).fileName());
            if (it != restored.constEnd())
                s->setValue(key, it.value());
        }
        s->sync();
        if (s->status() != QSettings::NoError)
            qWarning().noquote() << "Project: cannot update file keys in" << configDir + fileName;
    }
}
